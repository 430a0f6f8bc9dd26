#include "sheet/sheet_svg.h"

#include "dib/dib.h"
#include "formats/svg_surface.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"

std::string RenderSheetSvg(const CKorvaneDoc& doc) {
  CDib dibLogo;
  CDib dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  platform::SvgSurface dc(kSheetWidth, kSheetHeight);
  DrawSheet(dc, doc, dibLogo, dibFormulation);
  return dc.Document();
}
