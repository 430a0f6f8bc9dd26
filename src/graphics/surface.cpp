/*
 * Keeps the drawing state that back ends such as PainterSurface read back while they draw, and
 * cleans texts for display. Setters swap the new value in and hand back the old one, so a caller
 * can restore it later. The output calls only update the position or work out a result.
 */
#include "graphics/surface.h"

#include <utility>

#include "text/utf8.h"

namespace platform {

Surface::Surface()
    : m_hFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))),
      m_hPen(static_cast<HPEN>(GetStockObject(BLACK_PEN))),
      m_hBrush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) {}

HFONT Surface::CreateFont(const FontDesc& desc) { return CreateFontIndirect(desc); }

// The qualifier is needed: a bare CreatePen would find this member and call itself without end.
HPEN Surface::CreatePen(int nStyle, int nWidth, COLORREF color) { return platform::CreatePen(nStyle, nWidth, color); }

bool Surface::DeleteObject(HGDIOBJ hObject) {
  // A selected object stays alive because the surface still points to it; select another in its
  // place first.
  if (IsSelected(hObject)) return false;
  return platform::DeleteObject(hObject);
}

HFONT Surface::SelectObject(HFONT hFont) {
  // Null leaves the selection alone, since back ends use the current font without a null test.
  if (hFont == nullptr) return nullptr;
  return std::exchange(m_hFont, hFont);
}

HPEN Surface::SelectObject(HPEN hPen) {
  if (hPen == nullptr) return nullptr;
  return std::exchange(m_hPen, hPen);
}

HBRUSH Surface::SelectStockObject(int nIndex) {
  HGDIOBJ hObject = GetStockObject(nIndex);
  // The kind is tested before the cast, as an index like BLACK_PEN yields a pen.
  if (hObject == nullptr || hObject->GetKind() != GdiObject::Kind::Brush) return nullptr;
  return std::exchange(m_hBrush, static_cast<HBRUSH>(hObject));
}

COLORREF Surface::SetTextColor(COLORREF color) { return std::exchange(m_textColor, color); }

HPALETTE Surface::SelectPalette(HPALETTE hPalette, bool /*bForceBackground*/) {
  return std::exchange(m_hPalette, hPalette);
}

unsigned Surface::RealizePalette() { return 0; }

int Surface::SetStretchBltMode(int nMode) { return std::exchange(m_nStretchMode, nMode); }

bool Surface::TextOut(int /*x*/, int /*y*/, std::string_view /*strText*/) { return true; }

void Surface::BeginTag(std::string_view /*strRole*/, std::string_view /*strAlt*/, int /*nOrder*/) {}

void Surface::EndTag() {}

POINT Surface::MoveTo(int x, int y) { return std::exchange(m_position, POINT{x, y}); }

bool Surface::LineTo(int x, int y) {
  // The old start point is lost here, so an override must read it before calling the base.
  m_position = POINT{x, y};
  return true;
}

bool Surface::Rectangle(int, int, int, int) { return true; }

bool Surface::Polygon(std::span<const POINT> points) { return points.size() >= 2; }

int Surface::StretchDIBits(int, int, int, int, int, int, int, int cySrc, const void* pBits,
                           const BITMAPINFOHEADER* pInfo, unsigned, std::uint32_t) {
  if (pBits == nullptr || pInfo == nullptr) return 0;
  // A mirrored source counts by its size: -40 gives 40 lines.
  return cySrc < 0 ? -cySrc : cySrc;
}

bool Surface::IsSelected(HGDIOBJ hObject) const {
  return hObject != nullptr && (hObject == m_hFont || hObject == m_hPen || hObject == m_hBrush || hObject == m_hPalette);
}

std::string ShownText(std::string_view strUtf8) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string strShown;
  strShown.reserve(strUtf8.size());
  while (!strUtf8.empty()) {
    const Utf8Sequence ch = DecodeUtf8(strUtf8);
    if (ch.nLength == 0 || ch.cp == 0xFFFE || ch.cp == 0xFFFF) {
      strShown += kReplacement;
    } else if (ch.cp < 0x20 || (ch.cp >= 0x7F && ch.cp < 0xA0)) {
      strShown += ' ';
    } else {
      strShown.append(strUtf8.substr(0, ch.nLength));
    }
    // A bad byte is skipped singly, so the loop always advances and decoding resumes at the next
    // byte.
    strUtf8.remove_prefix(ch.nLength == 0 ? 1 : ch.nLength);
  }
  return strShown;
}

}  // namespace platform
