/*
 * Adds up character advances from the face tables to get a text's width, and turns a font's height
 * into the em that scales that width and the baseline. MeasureText picks the face with FaceOf and
 * sums with TextAdvance; PrefixWithin steps through the same characters, so measuring and cutting
 * agree on where each one ends.
 */
#include "graphics/text_measure.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace platform {
namespace {

// The next character at str[i]: its code point (its byte in the symbol
// face) and its length in bytes.
std::size_t NextCharacter(SheetFace face, std::string_view str, std::size_t i, char32_t& ch) {
  // The length returned is never 0, so a loop that adds it to i ends even on malformed UTF-8; i
  // must lie inside str.
  if (face == SheetFace::Symbol) {
    ch = static_cast<unsigned char>(str[i]);
    return 1;
  }
  const Utf8Sequence character = DecodeUtf8(str.substr(i));
  if (character.nLength == 0) {
    ch = static_cast<unsigned char>(str[i]);
    return 1;
  }
  ch = character.cp;
  return character.nLength;
}

bool SameFace(const std::string& strName, std::string_view strFace) {
  if (strName.size() != strFace.size()) return false;
  for (std::size_t i = 0; i < strName.size(); ++i) {
    const auto Lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (Lower(strName[i]) != Lower(strFace[i])) return false;
  }
  return true;
}

}  // namespace

SheetFace FaceOf(const FontDesc& desc) {
  // Tested before the name, so a font in the symbol character set stays Symbol even when it is
  // called "Script".
  if (desc.nCharSet == SYMBOL_CHARSET) return SheetFace::Symbol;
  if (SameFace(desc.strFaceName, "Script")) return SheetFace::Script;
  // The mask drops the pitch in the low bits, which must not affect the family match.
  if (desc.strFaceName.empty() && (desc.nPitchAndFamily & 0xF0) == FF_SCRIPT) return SheetFace::Script;
  return SheetFace::Sans;
}

long TextAdvance(SheetFace face, std::string_view strText) {
  const FaceMetrics& metrics = MetricsOf(face);
  // The advances of the ASCII bytes, looked up once: nearly every text a
  // page measures is made of them.
  static const auto kAscii = [] {
    std::array<std::array<std::uint16_t, 128>, 3> table{};
    for (const SheetFace f : {SheetFace::Sans, SheetFace::Script, SheetFace::Symbol})
      for (char32_t c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(f)][c] = static_cast<std::uint16_t>(AdvanceOf(MetricsOf(f), c));
    return table;
  }();
  const auto& ascii = kAscii[static_cast<std::size_t>(face)];
  long nAdvance = 0;
  char32_t ch = 0;
  for (std::size_t i = 0; i < strText.size();) {
    const auto byte = static_cast<unsigned char>(strText[i]);
    // A byte below 128 is a whole character both in UTF-8 and in the symbol face, so it needs no
    // decoding.
    if (byte < 128) {
      nAdvance += ascii[byte];
      ++i;
      continue;
    }
    i += NextCharacter(face, strText, i, ch);
    nAdvance += AdvanceOf(metrics, ch);
  }
  return nAdvance;
}

TextExtent MeasureText(const FontDesc& desc, std::string_view strText) {
  const SheetFace face = FaceOf(desc);
  const FaceMetrics& metrics = MetricsOf(face);
  const double dUnitsPerEm = metrics.nUnitsPerEm;
  // With ascent 900, descent 300 and 1000 units per em, say, height 12 gives an em of 12 * 1000 /
  // 1200 = 10; height -12 gives 12 directly.
  const double dEm = desc.nHeight > 0 ? desc.nHeight * dUnitsPerEm / (metrics.nAscent + metrics.nDescent)
                                      : -static_cast<double>(desc.nHeight);
  return TextExtent{static_cast<double>(TextAdvance(face, strText)) * dEm / dUnitsPerEm,
                    metrics.nAscent * dEm / dUnitsPerEm, dEm};
}

std::string_view PrefixWithin(SheetFace face, std::string_view strText, long nScaleNumerator, long nScaleDenominator,
                              long nLimit) {
  const FaceMetrics& metrics = MetricsOf(face);
  long nAdvance = 0;
  std::size_t i = 0;
  char32_t ch = 0;
  while (i < strText.size()) {
    const std::size_t nLength = NextCharacter(face, strText, i, ch);
    nAdvance += AdvanceOf(metrics, ch);
    // Tested before i moves on, so the character that overruns is left out: with advances of 500,
    // scale 12/1000 and limit 11, the first gives 6, the second 12, and one character is returned.
    if (static_cast<long>(static_cast<double>(nAdvance) * nScaleNumerator / nScaleDenominator) > nLimit) break;
    i += nLength;
  }
  return strText.substr(0, i);
}

}  // namespace platform
