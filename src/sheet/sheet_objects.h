#pragma once
/// The fonts, colours and pen of the sheet, made and released by each repaint.

#include "graphics/gdi.h"
#include "graphics/surface.h"

inline constexpr platform::COLORREF kSheetRed = platform::RGB(255, 0, 0);
inline constexpr platform::COLORREF kSheetBlue = platform::RGB(0, 0, 255);
inline constexpr platform::COLORREF kSheetGreen = platform::RGB(0, 255, 0);
inline constexpr platform::COLORREF kSheetBlack = platform::RGB(0, 0, 0);

/// The cell height of fontBody, page units.
inline constexpr int kBodyCellHeight = 150;

/// The six fonts in the order they are made, then the sketch's pen.
struct SheetObjects {
  platform::HFONT fontTitle = nullptr;
  platform::HFONT fontSignature = nullptr;
  platform::HFONT fontSymbol = nullptr;
  platform::HFONT fontBody = nullptr;
  platform::HFONT fontHeading = nullptr;
  platform::HFONT fontFooter = nullptr;
  platform::HPEN penSketch = nullptr;
};

/// A sheet font: cell height in page units, weight, character set, family
/// and face; everything else at its default.
platform::FontDesc SheetFontDesc(int nHeight, int nWeight, std::uint8_t nCharSet, std::uint8_t nFamily,
                                 const char* pszFace);

SheetObjects CreateSheetObjects(platform::Surface& dc);
/// Releases in the reverse order of creation; none may be selected.
void ReleaseSheetObjects(platform::Surface& dc, const SheetObjects& objects);
