/*
 * Converts symbol-font bytes to Unicode, either a single byte or a whole text. Both routes use the
 * same two tables, where 0 means no mapping, but differ in what follows a 0: the single-byte route
 * still gives a code point for each byte, while the text route copies the byte through unchanged.
 */
#include "text/symbol_encoding.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace platform {
namespace {

// The standard symbol encoding from 0x20 to 0x7E (0 = as ASCII).
constexpr std::array<char32_t, 95> kLower = {
    0,      0,      0x2200, 0,      0x2203, 0,      0,      0x220B, 0,      0,      0x2217, 0,      0,      0x2212,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0,      0x2234, 0,      0x22A5, 0,      0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0,      0,      0,      0x223C,
};

// The upper half's common mathematical signs.
char32_t Upper(unsigned char ch) {
  switch (ch) {
    case 0xA1: return 0x03D2;
    case 0xA2: return 0x2032;
    case 0xA3: return 0x2264;
    case 0xA4: return 0x2044;
    case 0xA5: return 0x221E;
    case 0xB0: return 0x00B0;
    case 0xB1: return 0x00B1;
    case 0xB2: return 0x2033;
    case 0xB3: return 0x2265;
    case 0xB4: return 0x00D7;
    case 0xB5: return 0x221D;
    case 0xB6: return 0x2202;
    case 0xB7: return 0x2022;
    case 0xB8: return 0x00F7;
    case 0xB9: return 0x2260;
    case 0xBA: return 0x2261;
    case 0xBB: return 0x2248;
    case 0xC5: return 0x2295;
    case 0xC6: return 0x2205;
    case 0xC7: return 0x2229;
    case 0xC8: return 0x222A;
    case 0xD0: return 0x2220;
    case 0xD1: return 0x2207;
    case 0xD6: return 0x221A;
    case 0xD7: return 0x22C5;
    case 0xE5: return 0x2211;
    case 0xF2: return 0x222B;
    default: return 0;
  }
}

// Writes three bytes at most, so cp must lie below 0x10000, as all values in both tables do. For
// example, 0x03C6 takes the two-byte branch and becomes CF 86.
void AppendUtf8(std::string& str, char32_t cp) {
  if (cp < 0x80) {
    str += static_cast<char>(cp);
  } else if (cp < 0x800) {
    str += static_cast<char>(0xC0 | (cp >> 6));
    str += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    str += static_cast<char>(0xE0 | (cp >> 12));
    str += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    str += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t SymbolCharToUnicode(unsigned char ch) {
  if (ch >= 0x20 && ch <= 0x7E) return kLower[ch - 0x20] != 0 ? kLower[ch - 0x20] : ch;
  if (ch < 0x80) return ch;
  const char32_t upper = Upper(ch);
  // An unmapped 0xE0, for example, becomes U+F0E0, so two different unmapped bytes never share a
  // code point.
  return upper != 0 ? upper : 0xF000 + ch;
}

std::string SymbolToUnicode(std::string_view strText) {
  std::string str;
  for (std::size_t i = 0; i < strText.size(); ++i) {
    const auto ch = static_cast<unsigned char>(strText[i]);
    char32_t cp = 0;
    if (ch >= 0x20 && ch <= 0x7E) {
      cp = kLower[ch - 0x20];
    } else if (const Utf8Sequence character = DecodeUtf8(strText.substr(i));
               character.cp >= 0xA0 && character.cp <= 0xFF) {
      // A UTF-8 text's U+00A0..U+00FF stand for the bytes of the upper half.
      if (const char32_t upper = Upper(static_cast<unsigned char>(character.cp)); upper != 0) {
        AppendUtf8(str, upper);
        // The loop's own increment passes the last byte, so one less is added here: C3 A5 decodes
        // to U+00E5 with length 2, is written as U+2211, and i moves on by one before the
        // increment.
        i += character.nLength - 1;
        continue;
      }
    }
    // Still 0 for an ASCII byte the set keeps, a control byte, or a character without a mapping. A
    // longer character is copied one byte per round: its continuation bytes decode to nothing on
    // their own, so they also end up here.
    if (cp == 0) {
      str += strText[i];
    } else {
      AppendUtf8(str, cp);
    }
  }
  return str;
}

}  // namespace platform
