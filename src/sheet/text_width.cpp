#include "sheet/text_width.h"

#include <array>
#include <cstdint>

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

// The length of the UTF-8 sequence that begins at str[i], or 1 for a byte
// that begins none (it then stands for one character of its own).
std::size_t SequenceLength(std::string_view str, std::size_t i) {
  const auto lead = static_cast<unsigned char>(str[i]);
  std::size_t nLength = 1;
  if (lead >= 0xC2 && lead <= 0xDF) nLength = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) nLength = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) nLength = 4;
  if (i + nLength > str.size()) return 1;
  for (std::size_t k = 1; k < nLength; ++k)
    if ((static_cast<unsigned char>(str[i + k]) & 0xC0) != 0x80) return 1;
  return nLength;
}

char32_t CodePoint(std::string_view str, std::size_t i, std::size_t nLength) {
  const auto lead = static_cast<unsigned char>(str[i]);
  if (nLength == 1) return lead;
  char32_t ch = lead & (0x7F >> nLength);
  for (std::size_t k = 1; k < nLength; ++k) ch = (ch << 6) | (static_cast<unsigned char>(str[i + k]) & 0x3F);
  return ch;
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
    const std::size_t nLength = SequenceLength(strUtf8, i);
    nEms += Advance(CodePoint(strUtf8, i, nLength));
    i += nLength;
  }
  return EmsToUnits(nEms, nCellHeight);
}

std::string_view ArialPrefixWithin(int nCellHeight, std::string_view strUtf8, int nWidth) {
  long nEms = 0;
  std::size_t i = 0;
  while (i < strUtf8.size()) {
    const std::size_t nLength = SequenceLength(strUtf8, i);
    nEms += Advance(CodePoint(strUtf8, i, nLength));
    if (EmsToUnits(nEms, nCellHeight) > nWidth) break;
    i += nLength;
  }
  return strUtf8.substr(0, i);
}
