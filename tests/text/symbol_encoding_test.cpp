#include "text/symbol_encoding.h"

#include <gtest/gtest.h>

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

}  // namespace
