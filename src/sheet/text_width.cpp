#include "sheet/text_width.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

using platform::DecodeUtf8;
using platform::Utf8Sequence;

namespace {

// Advance widths of printable ASCII (space to tilde), in thousandths of an em.
constexpr std::array<std::uint16_t, 95> kAsciiAdvance = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : to @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                 // A to M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                 // N to Z
    278, 278, 278, 469, 556, 333,                                                    // [ to `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                 // a to m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                 // n to z
    334, 260, 334, 584,                                                              // { to ~
};
constexpr int kDefaultAdvance = 556;
// The face's cell (ascent plus descent) is 1.117 em: 1854 + 434 of 2048.
constexpr double kCellInEms = (1854.0 + 434.0) / 2048.0;

// The first character of a text and its bytes; a byte that begins no
// well-formed sequence stands for one character of its own.
Utf8Sequence FirstCharacter(std::string_view str) {
  const Utf8Sequence character = DecodeUtf8(str);
  if (character.nLength != 0) return character;
  return {static_cast<unsigned char>(str[0]), 1};
}

int Advance(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return kAsciiAdvance[ch - 0x20];
  switch (ch) {
    case 0xB2: return 333;    // superscript two, as in in²
    case 0x3BD: return 500;   // Greek nu
    case 0x2026: return 1000; // ellipsis
    // Chinese, Japanese and Korean signs are as wide as they are high.
    default: return ch >= 0x2E80 ? 1000 : kDefaultAdvance;
  }
}

int EmsToUnits(long nEms, int nCellHeight) {
  return static_cast<int>(static_cast<double>(nEms) * nCellHeight / (1000.0 * kCellInEms));
}

}  // namespace

int ArialTextWidth(int nCellHeight, std::string_view strUtf8) {
  long nEms = 0;
  for (std::size_t i = 0; i < strUtf8.size();) {
    const Utf8Sequence character = FirstCharacter(strUtf8.substr(i));
    nEms += Advance(character.cp);
    i += character.nLength;
  }
  return EmsToUnits(nEms, nCellHeight);
}

std::string_view ArialPrefixWithin(int nCellHeight, std::string_view strUtf8, int nWidth) {
  long nEms = 0;
  std::size_t i = 0;
  while (i < strUtf8.size()) {
    const Utf8Sequence character = FirstCharacter(strUtf8.substr(i));
    nEms += Advance(character.cp);
    if (EmsToUnits(nEms, nCellHeight) > nWidth) break;
    i += character.nLength;
  }
  return strUtf8.substr(0, i);
}
