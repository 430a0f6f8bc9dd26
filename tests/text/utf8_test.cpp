#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both sides of each limit of a well-formed sequence.
TEST(DecodeUtf8, ReadsWellFormedSequencesOnly) {
  struct Case {
    std::string strBytes;
    char32_t cp;
    std::size_t nLength;
  };
  const std::vector<Case> cases = {
      {"A", U'A', 1},
      {"\x7F", 0x7F, 1},
      {"\xC2\x80", 0x80, 2},
      {"\xC1\xBF", 0, 0},  // overlong
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\x9F\xBF", 0, 0},  // overlong
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xED\xA0\x80", 0, 0},  // a surrogate
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xE2\x82", 0, 0},          // cut short
      {"\x80", 0, 0},
      {"\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.strBytes));
    const platform::Utf8Char ch = platform::DecodeUtf8(c.strBytes);
    EXPECT_EQ(ch.nLength, c.nLength);
    if (c.nLength > 0) {
      EXPECT_EQ(ch.cp, c.cp);
    }
  }
}

// A name is shown whole, however long, with what could act on a terminal
// escaped; the rest of it, other scripts included, as it is.
TEST(QuotedName, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plans/sheet.pdf", "\"plans/sheet.pdf\""},
      {"Träger Nord.kvn", "\"Träger Nord.kvn\""},
      {"\x1b[31mred.pdf", "\"\\x1b[31mred.pdf\""},
      {"two\nlines.csv", "\"two\\x0alines.csv\""},
      {"\xC2\x9B" "2J.svg", "\"\\x9b2J.svg\""},
      {"caf\xE9.kvn", "\"caf\\xe9.kvn\""},
      {std::string(300, 'n'), "\"" + std::string(300, 'n') + "\""},
  };
  for (const auto& [strName, strShown] : cases) {
    SCOPED_TRACE(strShown);
    EXPECT_EQ(platform::QuotedName(strName), strShown);
  }
}

}  // namespace
