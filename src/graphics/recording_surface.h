#pragma once
/// A surface that draws nothing and keeps every call, with its arguments and
/// the state in force, so that tests can read a repaint back.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace platform {

/// One call on the surface. Objects are named by the order of their creation
/// on this surface (1, 2, ...; 0 for stock and foreign objects), since a
/// repaint deletes them before a test looks.
struct RecordedCall {
  enum class Kind {
    CreateFont,
    CreatePen,
    DeleteObject,
    SelectFont,
    SelectPen,
    SelectStockObject,
    SetTextColor,
    SelectPalette,
    RealizePalette,
    SetStretchBltMode,
    TextOut,
    MoveTo,
    LineTo,
    Rectangle,
    Polygon,
    StretchDIBits,
  };
  Kind kind;
  std::vector<std::int32_t> args;  ///< the call's numbers, in order
  std::vector<POINT> points;       ///< Polygon's points; LineTo's from and to
  std::string strText;             ///< TextOut's text
  int nObject = 0;                 ///< the object created, deleted or selected
  bool bResult = true;             ///< what the call returned, for those that say

  // The state in force once the call is made.
  int nFont = 0;
  FontDesc font;
  int nPen = 0;
  int nPenStyle = PS_SOLID;
  int nPenWidth = 0;
  COLORREF penColor = 0;
  bool bStockWhiteBrush = true;
  COLORREF textColor = 0;
  POINT position;
};

class RecordingSurface : public Surface {
 public:
  using Kind = RecordedCall::Kind;

  HFONT CreateFont(const FontDesc& desc) override;
  HPEN CreatePen(int nStyle, int nWidth, COLORREF color) override;
  bool DeleteObject(HGDIOBJ hObject) override;
  HFONT SelectObject(HFONT hFont) override;
  HPEN SelectObject(HPEN hPen) override;
  HBRUSH SelectStockObject(int nIndex) override;
  COLORREF SetTextColor(COLORREF color) override;
  HPALETTE SelectPalette(HPALETTE hPalette, bool bForceBackground) override;
  unsigned RealizePalette() override;
  int SetStretchBltMode(int nMode) override;
  bool TextOut(int x, int y, std::string_view strText) override;
  POINT MoveTo(int x, int y) override;
  bool LineTo(int x, int y) override;
  bool Rectangle(int nLeft, int nTop, int nRight, int nBottom) override;
  bool Polygon(std::span<const POINT> points) override;
  int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                    const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) override;

  RecordingSurface() { m_calls.reserve(128); }

  const std::vector<RecordedCall>& Calls() const { return m_calls; }
  /// The calls of one kind, in order.
  std::vector<RecordedCall> CallsOf(Kind kind) const;
  void Clear() { m_calls.clear(); }
  /// The name of an object of this surface (0 for stock or unknown ones).
  int NameOf(HGDIOBJ hObject) const;

 private:
  RecordedCall& Record(Kind kind);

  std::vector<RecordedCall> m_calls;
  // A repaint makes a handful of objects: a flat table beats a map here.
  std::vector<std::pair<const GdiObject*, int>> m_names;
  int m_nNextName = 1;
};

}  // namespace platform
