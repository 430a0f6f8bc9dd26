/*
 * Creates and deletes drawing objects and keeps count of those alive. The count lives in the base
 * class's constructor and destructor, so it follows every object however it is made. Stock objects
 * are made on first use, shared by all callers and refused by DeleteObject, while the Create
 * functions hand out new objects that last until they are deleted.
 */
#include "graphics/gdi.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<std::size_t> s_nLiveObjects{0};

Brush& StockWhiteBrush() {
  // Held by a pointer that is never deleted, so the brush stays usable even while other static
  // objects are destroyed at exit.
  static Brush* const brush = new Brush(RGB(255, 255, 255));
  return *brush;
}
Pen& StockBlackPen() {
  static Pen* const pen = new Pen(PS_SOLID, 0, RGB(0, 0, 0));
  return *pen;
}
Font& StockSystemFont() {
  static Font* const font = [] {
    FontDesc desc;
    desc.nHeight = 16;
    desc.nWeight = FW_BOLD;
    desc.nPitchAndFamily = FF_SWISS;
    desc.strFaceName = "System";
    return new Font(desc);
  }();
  return *font;
}

bool IsStock(HGDIOBJ hObject) {
  // Compares addresses, so a white brush made by a caller is not stock. The check itself makes any
  // stock object not yet there.
  return hObject == &StockWhiteBrush() || hObject == &StockBlackPen() || hObject == &StockSystemFont();
}

}  // namespace

GdiObject::GdiObject(Kind kind) : m_kind(kind) { ++s_nLiveObjects; }
GdiObject::~GdiObject() { --s_nLiveObjects; }

HFONT CreateFontIndirect(const FontDesc& desc) { return new Font(desc); }

HPEN CreatePen(int nStyle, int nWidth, COLORREF color) { return new Pen(nStyle, nWidth, color); }

HPALETTE CreatePalette(std::uint16_t nVersion, std::span<const PALETTEENTRY> entries) {
  // An empty palette is refused with a null handle.
  if (entries.empty()) return nullptr;
  return new Palette(nVersion, std::vector<PALETTEENTRY>(entries.begin(), entries.end()));
}

HGDIOBJ GetStockObject(int nIndex) {
  switch (nIndex) {
    case WHITE_BRUSH:
      return &StockWhiteBrush();
    case BLACK_PEN:
      return &StockBlackPen();
    case SYSTEM_FONT:
      return &StockSystemFont();
    default:
      return nullptr;
  }
}

bool DeleteObject(HGDIOBJ hObject) {
  if (hObject == nullptr || IsStock(hObject)) return false;
  delete hObject;
  return true;
}

std::size_t LiveGdiObjectCount() {
  // The three stock objects are made first, so that they are never counted.
  GetStockObject(WHITE_BRUSH);
  GetStockObject(BLACK_PEN);
  GetStockObject(SYSTEM_FONT);
  // Takes off exactly the three made above; another stock object would have to be added to both
  // places.
  return s_nLiveObjects - 3;
}

}  // namespace platform
