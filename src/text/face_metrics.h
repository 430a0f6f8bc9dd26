#pragma once
/// The sheet's faces as numbers: each character's advance width and the
/// face's ascent and descent, taken from the fonts the sheet is drawn with,
/// so that the core knows how far a text runs without the fonts at hand.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

/// The faces the sheet's fonts come out as: "Arial" is Liberation Sans,
/// "Script" is Z003, the symbol character set is Standard Symbols PS.
enum class SheetFace { Sans, Script, Symbol };

struct GlyphAdvance {
  char32_t ch;  ///< a code point; for the symbol face, the byte drawn
  std::uint16_t nAdvance;
};

/// One face in its own units (nUnitsPerEm to the em).
struct FaceMetrics {
  std::string_view strFamily;
  int nUnitsPerEm;
  int nAscent;   ///< above the baseline, as a cell's height counts it
  int nDescent;  ///< below it
  int nDigitAdvance;
  std::span<const GlyphAdvance> advances;  ///< by ch, ascending
};

const FaceMetrics& MetricsOf(SheetFace face);

/// The advance of ch in the face's units. A character the face's table
/// does not have counts as wide as a digit, or as an em from the Chinese,
/// Japanese and Korean blocks on, where signs are as wide as they are high.
int AdvanceOf(const FaceMetrics& metrics, char32_t ch);

/// Whether the face's table has ch: whether the page's subset of the face
/// draws it.
bool FaceHas(const FaceMetrics& metrics, char32_t ch);

}  // namespace platform
