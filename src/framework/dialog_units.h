#pragma once
/// Dialog units: a template's positions scale with its face, a quarter of the
/// face's average character width across and an eighth of its height down.

#include <string_view>

namespace platform {

/// The letters whose average width is the horizontal base unit.
inline constexpr std::string_view kDialogBaseLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

/// Pixels per four horizontal and per eight vertical dialog units.
struct DialogBaseUnits {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

/// Base units of a face from the advance of kDialogBaseLetters and the
/// face's cell height (ascent plus descent), in pixels. The average width is
/// rounded to the nearest pixel.
DialogBaseUnits DialogBaseUnitsOf(int nLettersWidth, int nCellHeight);

/// a · b / c rounded to the nearest integer, halves away from zero, without
/// overflow; -1 when c is 0 or the result does not fit.
int MulDiv(int a, int b, int c);

/// A horizontal position or width in dialog units, in pixels.
inline int DialogUnitsToPixelsX(int x, DialogBaseUnits units) { return MulDiv(x, units.cx, 4); }
/// A vertical position or height in dialog units, in pixels.
inline int DialogUnitsToPixelsY(int y, DialogBaseUnits units) { return MulDiv(y, units.cy, 8); }

/// The em height in pixels of a face of nPointSize points on a device of nDpi
/// dots per inch.
inline int FontPixelHeight(int nPointSize, int nDpi) { return MulDiv(nPointSize, nDpi, 72); }

}  // namespace platform
