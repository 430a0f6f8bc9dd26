#include "text/symbol_encoding.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::SymbolCharToUnicode;

// A face made from these code points shows each byte's sign under one code
// point of its own: two bytes on one code point would draw one of them wrong.
TEST(SymbolCharToUnicode, GivesEachByteItsSign) {
  const struct {
    unsigned char ch;
    char32_t cp;
  } cases[] = {
      {'f', 0x03C6},  // the sheet's diameter sign, φ
      {'j', 0x03D5},  // the other phi
      {'p', 0x03C0}, {'D', 0x0394}, {'W', 0x03A9}, {'a', 0x03B1},
      {'"', 0x2200}, {'-', 0x2212}, {'`', 0x203E},
      {' ', 0x0020}, {'0', 0x0030}, {'9', 0x0039}, {'(', 0x0028}, {'[', 0x005B},
      {0xB0, 0x00B0}, {0xB4, 0x00D7}, {0xB8, 0x00F7}, {0xD6, 0x221A},
      // Upper-half bytes without a common sign keep a place of their own.
      {0xF7, 0xF0F7}, {0xFF, 0xF0FF}, {0xA0, 0xF0A0},
      {0x0A, 0x000A},
  };
  for (const auto& c : cases) EXPECT_EQ(SymbolCharToUnicode(c.ch), c.cp) << int(c.ch);

  std::set<char32_t> seen;
  for (int nByte = 0x20; nByte <= 0xFF; ++nByte)
    EXPECT_TRUE(seen.insert(SymbolCharToUnicode(static_cast<unsigned char>(nByte))).second) << nByte;
}

TEST(SymbolToUnicode, AgreesWithTheBytesOfTheLowerHalf) {
  EXPECT_EQ(platform::SymbolToUnicode("f"), "\u03C6");
  EXPECT_EQ(platform::SymbolToUnicode("pD 2"), "\u03C0\u0394 2");
}

}  // namespace
