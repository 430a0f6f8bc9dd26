#pragma once
/// How far a text runs in one of the sheet's fonts, and where its baseline
/// sits, from the faces' tables: the same numbers in every build, with or
/// without the fonts installed.

#include <cstddef>
#include <string_view>

#include "graphics/gdi.h"
#include "text/face_metrics.h"

namespace platform {

/// What a text needs to be placed in a cell, in the cell's units.
struct TextExtent {
  double dWidth = 0.0;   ///< how far the text runs
  double dAscent = 0.0;  ///< from the cell's top to the baseline
  double dEmSize = 0.0;  ///< the em that gives the asked-for height
};

/// The face a font comes out as: the symbol character set, "Arial", and
/// "Script" (or a script family without a name) as the desktop draws them;
/// any other face is measured as the sans serif. The sheet draws nothing
/// bold or italic: weight and slant do not change the measure.
SheetFace FaceOf(const FontDesc& desc);

/// The advances of a text's characters added up, in the face's units. A
/// text is UTF-8, a byte that begins no valid sequence standing for a
/// character of its own; in the symbol face each byte is a character.
long TextAdvance(SheetFace face, std::string_view strText);

/// A text in desc's font: nHeight > 0 is the cell (ascent plus descent),
/// nHeight < 0 the em.
TextExtent MeasureText(const FontDesc& desc, std::string_view strText);

/// The longest beginning of a text whose advance, scaled by nScaleNumerator
/// / nScaleDenominator and truncated, is at most nLimit; it ends between two
/// characters, never inside one.
std::string_view PrefixWithin(SheetFace face, std::string_view strText, long nScaleNumerator, long nScaleDenominator,
                              long nLimit);

}  // namespace platform
