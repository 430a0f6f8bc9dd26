#include "text/symbol_encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SymbolToUnicode, MapsEachByteTheSetShowsDifferently) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"f", "\xCF\x86"},                 // phi
      {"p", "\xCF\x80"},                 // pi
      {"D", "\xCE\x94"},                 // Delta
      {"a b", "\xCE\xB1 \xCE\xB2"},      // a space stays a space
      {"12.5", "12.5"},
      {"\xC2\xB3", "\xE2\x89\xA5"},      // U+00B3 stands for byte 0xB3: greater-or-equal
      {"\xC3\x97", "\xE2\x8B\x85"},      // byte 0xD7: the dot operator
      {"\xC2\xA0", "\xC2\xA0"},          // byte 0xA0 shows nothing of its own
      // A lead byte without its continuation is no character of the upper
      // half: the byte after it is not taken with it.
      {"\xC3\x05", "\xC3\x05"},
      {"\xC3" "f", "\xC3\xCF\x86"},
  };
  for (const auto& [strText, strShown] : texts) {
    SCOPED_TRACE(testing::PrintToString(strText));
    EXPECT_EQ(platform::SymbolToUnicode(strText), strShown);
  }
}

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
  for (const auto& c : cases) EXPECT_EQ(platform::SymbolCharToUnicode(c.ch), c.cp) << int(c.ch);

  std::set<char32_t> seen;
  for (int nByte = 0x20; nByte <= 0xFF; ++nByte)
    EXPECT_TRUE(seen.insert(platform::SymbolCharToUnicode(static_cast<unsigned char>(nByte))).second) << nByte;
}

}  // namespace
