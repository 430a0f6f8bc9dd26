/*
 * Pins down how the text of dialog fields and its values turn into each other: floats to text and
 * back, character counts and limits in UTF-8, and the wording shown for bad input. The tests are
 * mostly tables of input and expected result, run through free functions. Formatting and accepting
 * numbers are tried with a German user locale, whose decimal comma must not show up in either
 * direction.
 */
#include "framework/data_exchange.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tests/user_locale.h"

namespace {

TEST(FormatFloatText, SixSignificantDigitsWithoutTrailingZeros) {
  testutil::UserLocale german("de_DE.UTF-8");
  // The exponent form starts where six digits no longer reach the units: 123456 stays plain, while
  // 1234567 is rounded to 1.23457e+06. On the small side 1e-5 is already written with an exponent.
  const std::vector<std::pair<float, std::string>> cases = {
      {20.0f, "20"}, {0.25f, "0.25"}, {0.3f, "0.3"}, {0.8f, "0.8"}, {0.375f, "0.375"}, {-3.0f, "-3"},
      {1e6f, "1e+06"}, {123456.0f, "123456"}, {1234567.0f, "1.23457e+06"}, {0.0f, "0"}, {1e-5f, "1e-05"},
  };
  for (const auto& [f, strText] : cases) EXPECT_EQ(platform::FormatFloatText(f), strText);
}

TEST(ParseFloatText, AcceptsOneDecimalNumberBetweenBlanks) {
  testutil::UserLocale german("de_DE.UTF-8");
  // Numbers too small for a float are accepted and become a zero with the sign of the text, while
  // 1e-40 is kept as a denormal. An exponent too long for an int must still be read properly:
  // 0e99999999999 is zero however large the exponent.
  const std::vector<std::pair<std::string, float>> cases = {
      {"20", 20.0f},       {"  0.375 ", 0.375f}, {"\t-3\t", -3.0f},  {"+4", 4.0f},
      {"0", 0.0f},         {".5", 0.5f},         {"5.", 5.0f},       {"1e6", 1e6f},
      {"2.5E-3", 2.5e-3f}, {"1e+06", 1e6f},      {"-0", -0.0f},      {"3.4028235e38", 3.4028235e38f},
      {"1e-40", 1e-40f},   {"1e-50", 0.0f},      {"-1e-99999999999", -0.0f}, {"0e99999999999", 0.0f},
      {"0.1", 0.1f},       {"000012.50", 12.5f},
  };
  for (const auto& [strText, fExpected] : cases) {
    SCOPED_TRACE(strText);
    const std::optional<float> value = platform::ParseFloatText(strText);
    ASSERT_TRUE(value.has_value());
    // Compared as bits because 0.0f == -0.0f is true, which would let a lost minus sign pass.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*value), std::bit_cast<std::uint32_t>(fExpected));
  }
  // The nearest float, read directly: 0.3 is 0x3E99999A like the default.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*platform::ParseFloatText("0.3")), 0x3E99999Au);
}

TEST(ParseFloatText, RefusesEverythingElse) {
  // The limit lies where rounding would reach infinity. 3.40282357e38 is just past the midpoint
  // above the largest float, about 3.40282357e38 cut to 3.402823568e38, and is refused;
  // 3.4028235e38 in the test above still rounds down to that float.
  for (const char* pszText : {"", "   ", "abc", "1.5 ft", "1,5", "0x10", "0x1p3", "inf", "-inf", "infinity", "nan",
                              "NaN", "1e", "1e+", "e5", ".", "-", "+-1", "1..2", "1.2.3", "1 2", "3.40282357e38",
                              "1e39", "-1e39", "1e400", "1e99999999999", "١٢", "1\xC2\xA0", "--1", "1e5.5"}) {
    SCOPED_TRACE(pszText);
    EXPECT_FALSE(platform::ParseFloatText(pszText).has_value());
  }
}

TEST(Utf8, CountsCharactersNotBytes) {
  EXPECT_EQ(platform::CountCharacters(""), 0u);
  EXPECT_EQ(platform::CountCharacters("Kex"), 3u);
  EXPECT_EQ(platform::CountCharacters("Müller"), 6u);
  EXPECT_EQ(platform::CountCharacters("東京🏗"), 3u);
  // A byte that is not valid UTF-8 counts as one character. The literal is split because b is a
  // hex digit and would be taken into the escape.
  EXPECT_EQ(platform::CountCharacters("a\xFF" "b"), 3u);
}

}  // namespace

namespace {

TEST(FitsCharacterLimit, BothSidesOfTheLimitInCharacters) {
  const std::vector<std::tuple<std::string, std::size_t, bool>> cases = {
      {"", 0, true},
      {"a", 0, false},
      {"1234567890123", 13, true},
      {"12345678901234", 13, false},
      {"         Kex ", 13, true},
      {"Müller & Söhne", 14, true},  // 16 bytes
      {"Müller & Söhnex", 14, false},
      {"東京東京東京東京東京東京東", 13, true},  // 39 bytes
      {"東京東京東京東京東京東京東京", 13, false},
      {"🏗🏗🏗🏗🏗🏗🏗🏗🏗🏗🏗🏗🏗", 13, true},  // 52 bytes, 26 UTF-16 units
  };
  for (const auto& [strText, nLimit, bFits] : cases) {
    SCOPED_TRACE(strText);
    EXPECT_EQ(platform::FitsCharacterLimit(strText, nLimit), bFits);
  }
}

TEST(DataExchangeMessages, SayWhatIsWanted) {
  EXPECT_EQ(platform::kEnterNumberMessage, "Please enter a number.");
  EXPECT_EQ(platform::MaxCharsMessage(27), "Enter no more than 27 characters.");
  EXPECT_EQ(platform::MaxCharsMessage(13), "Enter no more than 13 characters.");
  EXPECT_EQ(platform::MaxCharsMessage(1), "Enter no more than 1 character.");
}

TEST(IsBeyondFloatRange, OnlyNumbersTooLargeForAFloat) {
  // True only for a well-formed number whose size is the trouble. 1e-60 merely becomes zero, and
  // "1e39 ft" is no number at all, so neither counts.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"1e39", true},   {" -1e39 ", true}, {"1e400", true},    {"3.5e38", true}, {"3.4e38", false},
      {"1e-60", false}, {"12", false},     {"1e39 ft", false}, {"inf", false},   {"", false},
  };
  for (const auto& [strText, bBeyond] : cases) {
    SCOPED_TRACE(strText);
    EXPECT_EQ(platform::IsBeyondFloatRange(strText), bBeyond);
  }
}

TEST(QuotedValue, ShowsFortyCharactersAndEscapesControls) {
  // The dots stand inside the quotes and only where something was cut. The ë is two bytes but one
  // character, so 37 of the x's fit after "Zoë". C2 9B is valid UTF-8 for a control character and
  // is shown as \x9b; the lone byte E9 is not valid and is shown as itself.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"3/8", "'3/8'"},
      {"", "''"},
      {std::string(40, 'x'), "'" + std::string(40, 'x') + "'"},
      {std::string(41, 'x'), "'" + std::string(40, 'x') + "...'"},
      {"Zoë" + std::string(40, 'x'), "'Zoë" + std::string(37, 'x') + "...'"},
      {"\x1b[2J", "'\\x1b[2J'"},
      {"a\nb\r\x7f", "'a\\x0ab\\x0d\\x7f'"},
      {"\xC2\x9B" "1m", "'\\x9b1m'"},
      {"caf\xE9", "'caf\\xe9'"},
  };
  for (const auto& [strValue, strShown] : cases) {
    SCOPED_TRACE(strValue);
    EXPECT_EQ(platform::QuotedValue(strValue), strShown);
  }
}

}  // namespace
