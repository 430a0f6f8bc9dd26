#pragma once
/// The sheet's three faces as a PDF embeds them: TrueType programs made
/// when Korvane is built, with the glyph of each character they draw, so
/// that every build writes the same bytes whatever fonts the machine has.

#include <cstdint>
#include <span>
#include <string_view>

#include "text/face_metrics.h"

namespace platform {

struct PdfFaceChar {
  char32_t ch;  ///< a code point; for the symbol face, the byte drawn
  std::uint16_t nGlyph;
};

struct PdfFace {
  std::string_view strPostScriptName;
  std::span<const unsigned char> program;  ///< the TrueType file
  int nUnitsPerEm;
  int nAscent;  ///< as a cell's height counts it (the face's Windows metrics)
  int nDescent;
  /// What the font descriptor says: the higher of the face's two ascents
  /// and the shallower of its descents, which is where readers put a
  /// word's box.
  int nBoxAscent;
  int nBoxDescent;
  int nCapHeight;
  int box[4];  ///< every glyph's outline lies within: left, bottom, right, top
  int nItalicAngle;
  int nFlags;                            ///< the font descriptor's flags
  std::span<const PdfFaceChar> chars;    ///< by ch, ascending
  std::span<const std::uint16_t> advances;  ///< by glyph

  /// The glyph of ch, or 0 (the face's box for a missing character).
  std::uint16_t GlyphOf(char32_t ch) const;
};

const PdfFace& PdfFaceOf(SheetFace face);

}  // namespace platform
