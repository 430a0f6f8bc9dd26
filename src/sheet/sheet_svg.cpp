/*
 * Renders the sheet as SVG text by running the ordinary repaint on an SvgSurface sized to the
 * page, then taking the finished document from it.
 */
#include "sheet/sheet_svg.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "dib/dib.h"
#include "formats/svg_surface.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"

std::string RenderSheetSvg(const CKorvaneDoc& doc) {
  CDib dibLogo;
  CDib dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  platform::SvgSurface dc(kSheetWidth, kSheetHeight);
  // The pictures were packed as PNG when the program was built.
  for (const auto& [pDib, nId] : {std::pair{&dibLogo, IDB_LOGO}, std::pair{&dibFormulation, IDB_FORMULATION}}) {
    // The PNG bytes go in with the picture's own header and bits pointers, so the pictures must be
    // attached before this loop.
    const std::span<const std::uint8_t> png = FindBitmapPng(nId);
    dc.UsePng(pDib->m_pHeader, pDib->m_pBits, {reinterpret_cast<const char*>(png.data()), png.size()});
  }
  DrawSheet(dc, doc, dibLogo, dibFormulation);
  return dc.Document();
}
