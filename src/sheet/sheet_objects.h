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

/// Where each part of the sheet comes in the reading order a tagged PDF
/// keeps (the drawing order differs: the logo covers the company lines).
inline constexpr int kTitleBlockOrder = 10;
inline constexpr int kLogoOrder = 20;
inline constexpr int kInputOrder = 30;
inline constexpr int kResultsOrder = 40;
inline constexpr int kFormulationOrder = 50;
inline constexpr int kSketchOrder = 60;
inline constexpr int kFooterOrder = 70;
/// What the formulation figure shows, for a reader that cannot see it.
inline constexpr const char* kFormulationText =
    "Formulation: the brace as stiff in shear as the plate, L = \u221A(a\u00B2 + b\u00B2) and "
    "A = 12 \u00B7 k \u00B7 tp \u00B7 L\u00B3 / (2 (1 + \u03BD) \u00B7 a \u00B7 b)";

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
