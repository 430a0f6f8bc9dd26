#pragma once
/// The drawing surface the sheet and the bitmaps draw on: the device-context
/// operations they need, in page units, with the state a device context keeps.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "graphics/gdi.h"

namespace platform {

/// The base keeps the state (selected font, pen, brush and palette, text
/// colour, current position, stretch mode) and draws nothing; back ends
/// override the operations, call the base for the state, and draw or record.
/// Coordinates are the page's logical units; texts are UTF-8.
class Surface {
 public:
  Surface();
  virtual ~Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Objects the repaint creates and releases. They belong to the caller until
  // DeleteObject, which refuses (false) an object that is still selected.
  virtual HFONT CreateFont(const FontDesc& desc);
  virtual HPEN CreatePen(int nStyle, int nWidth, COLORREF color);
  virtual bool DeleteObject(HGDIOBJ hObject);

  // Selection; each returns what was selected before.
  virtual HFONT SelectObject(HFONT hFont);
  virtual HPEN SelectObject(HPEN hPen);
  /// Selects a stock brush (WHITE_BRUSH); returns the brush selected before,
  /// or null for an index that is not a brush.
  virtual HBRUSH SelectStockObject(int nIndex);
  virtual COLORREF SetTextColor(COLORREF color);
  virtual HPALETTE SelectPalette(HPALETTE hPalette, bool bForceBackground);
  /// Maps the selected palette into the device; returns how many entries it
  /// mapped (0 when no palette is selected or the device needs none).
  virtual unsigned RealizePalette();
  /// Returns the previous mode.
  virtual int SetStretchBltMode(int nMode);
  /// Whether TextOut paints the cell white first (so by default). Off says
  /// the text stands on bare page, where a surface may leave the white out;
  /// returns the setting before.
  bool SetTextBacking(bool bBacking) { return std::exchange(m_bTextBacking, bBacking); }

  // Output.
  /// Draws the text with the top-left of its character cell at (x, y), the
  /// cell painted white first; the current position does not move.
  virtual bool TextOut(int x, int y, std::string_view strText);
  /// Returns the previous current position.
  virtual POINT MoveTo(int x, int y);
  /// Draws with the current pen up to, not including, (x, y), which becomes
  /// the current position.
  virtual bool LineTo(int x, int y);
  /// Outline with the current pen, interior with the current brush.
  virtual bool Rectangle(int nLeft, int nTop, int nRight, int nBottom);
  /// A closed, filled polygon through the points in order.
  virtual bool Polygon(std::span<const POINT> points);
  /// Stretches the source rectangle of a packed bitmap (header, colour table
  /// and pixels at pBits) into the destination. Negative extents mirror.
  /// Returns the number of scan lines copied.
  virtual int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                            const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop);

  // Structure, for surfaces that keep it (a tagged PDF); others ignore it.
  /// Opens an element of the document's structure (a role such as "P",
  /// "H2", "Figure", "TD") inside the one open; what is drawn until EndTag
  /// is its content. strAlt describes a figure. Siblings are read in the
  /// order of nOrder, and in drawing order where it is the same. What is
  /// drawn outside every element, or in one of the role "Artifact", is page
  /// furniture.
  virtual void BeginTag(std::string_view strRole, std::string_view strAlt = {}, int nOrder = 0);
  virtual void EndTag();

  // The state in force.
  HFONT GetCurrentFont() const { return m_hFont; }
  HPEN GetCurrentPen() const { return m_hPen; }
  HBRUSH GetCurrentBrush() const { return m_hBrush; }
  HPALETTE GetCurrentPalette() const { return m_hPalette; }
  COLORREF GetTextColor() const { return m_textColor; }
  POINT GetCurrentPosition() const { return m_position; }
  int GetStretchBltMode() const { return m_nStretchMode; }
  bool GetTextBacking() const { return m_bTextBacking; }

  /// Whether the object is selected into this surface now.
  bool IsSelected(HGDIOBJ hObject) const;

 private:
  HFONT m_hFont;
  HPEN m_hPen;
  HBRUSH m_hBrush;
  HPALETTE m_hPalette = nullptr;
  COLORREF m_textColor = RGB(0, 0, 0);
  POINT m_position{};
  int m_nStretchMode = BLACKONWHITE;
  bool m_bTextBacking = true;
};

/// A structure element of the surface's, open for as long as this lives.
class ScopedTag {
 public:
  ScopedTag(Surface& dc, std::string_view strRole, std::string_view strAlt = {}, int nOrder = 0) : m_dc(dc) {
    dc.BeginTag(strRole, strAlt, nOrder);
  }
  ~ScopedTag() { m_dc.EndTag(); }
  ScopedTag(const ScopedTag&) = delete;
  ScopedTag& operator=(const ScopedTag&) = delete;

 private:
  Surface& m_dc;
};

/// A text as every back end draws it: on one line, so that a line break, a
/// tab or another control character from a file shows as a blank; a byte
/// that is not UTF-8, and U+FFFE and U+FFFF, which no face has and no XML
/// file may hold, as the replacement sign U+FFFD.
std::string ShownText(std::string_view strUtf8);

}  // namespace platform
