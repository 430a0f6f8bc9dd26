#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Sequence {
  std::string strText;
  char32_t cp;
  std::size_t nLength;  // 0: no character begins the text
};

// Each length at both ends of its range, then every way a sequence is not one.
TEST(Utf8, DecodesTheFirstCharacterOrNone) {
  const std::vector<Sequence> sequences = {
      {"A", U'A', 1},
      {std::string(1, '\0'), 0, 1},
      {"\x7F", 0x7F, 1},
      {"\xC2\x80", 0x80, 2},
      {"\xC3\xAB" "x", 0xEB, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xE6\x9D\xB1", 0x6771, 3},
      {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xEE\x80\x80", 0xE000, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF0\x9F\x8F\x97", 0x1F3D7, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"", 0, 0},
      {"\x80", 0, 0},                // a continuation byte alone
      {"\xFF", 0, 0},
      {"\xC3\x28", 0, 0},            // no continuation
      {"\xC3", 0, 0},                // cut short
      {"\xE2\x82", 0, 0},
      {"\xC0\xAF", 0, 0},            // overlong
      {"\xC1\xBF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0},
      {"\xED\xA0\x80", 0, 0},        // surrogates
      {"\xED\xBF\xBF", 0, 0},
      {"\xF4\x90\x80\x80", 0, 0},    // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0, 0},
      // Lead bytes of the five- and six-byte forms, followed as a four-byte
      // character would be: their low bits would make one in range.
      {"\xF8\x90\x80\x80", 0, 0},
      {"\xFC\x80\x80\x80", 0, 0},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(testing::PrintToString(sequence.strText));
    const platform::Utf8Sequence decoded = platform::DecodeUtf8(sequence.strText);
    EXPECT_EQ(decoded.nLength, sequence.nLength);
    EXPECT_EQ(static_cast<std::uint32_t>(decoded.cp), static_cast<std::uint32_t>(sequence.cp));
  }
}

// What counts, measures and cuts texts steps by: a stray byte is a
// character of its own.
TEST(Utf8, ACharacterIsASequenceOrAStrayByte) {
  EXPECT_EQ(platform::CharacterBytes(""), 0u);
  EXPECT_EQ(platform::CharacterBytes("ab"), 1u);
  EXPECT_EQ(platform::CharacterBytes("\xE6\x9D\xB1x"), 3u);
  EXPECT_EQ(platform::CharacterBytes("\xE6\x9D"), 1u);
  EXPECT_EQ(platform::CharacterBytes("\xFF\xFF"), 1u);
}

TEST(Utf8, AValidTextIsWellFormedThroughout) {
  EXPECT_TRUE(platform::IsValidUtf8(""));
  EXPECT_TRUE(platform::IsValidUtf8("Zoë 東京 🏗"));
  for (const char* pszBad : {"\xFF", "\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "ok\xE2\x82"})
    EXPECT_FALSE(platform::IsValidUtf8(pszBad)) << pszBad;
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
