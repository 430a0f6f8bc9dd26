#pragma once
/// How wide a text of the sheet's "Arial" runs, in page units, from the
/// face's table (graphics/text_measure): enough to right-align numbers and
/// captions in the Qt-free core, where nothing can measure a face.

#include <cstddef>
#include <string_view>

/// The width of strUtf8 in "Arial" with a character cell nCellHeight units
/// high, truncated. Liberation Sans, which stands in for "Arial", has the
/// same advance widths. A character the table does not know counts as wide
/// as a digit, or as an em from the CJK blocks on.
int ArialTextWidth(int nCellHeight, std::string_view strUtf8);

/// The longest beginning of strUtf8 that runs at most nWidth units; it ends
/// between two characters, never inside one. A byte that begins no valid
/// UTF-8 sequence counts as a character of its own.
std::string_view ArialPrefixWithin(int nCellHeight, std::string_view strUtf8, int nWidth);
