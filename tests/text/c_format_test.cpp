/*
 * Checks that FormatC and FormatTimeC give the C locale's text under a German locale, keep long
 * results whole and print non-finite values plainly.
 */
#include "text/c_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/user_locale.h"

namespace {

TEST(FormatC, IgnoresTheUsersLocale) {
  testutil::UserLocale german("de_DE.UTF-8");
  char szLocal[32];
  std::snprintf(szLocal, sizeof szLocal, "%.3f", 0.375);
  // Without the comma here, the checks below would pass without proving anything.
  ASSERT_STREQ(szLocal, "0,375") << "the German locale is not in effect";

  EXPECT_EQ(platform::FormatC("= %8.3f\"", 0.375), "=    0.375\"");
  EXPECT_EQ(platform::FormatC("Use   %8.0f x %8.3f", 22.0, 1.183582), "Use         22 x    1.184");
  std::tm tm{};
  // Months count from 0 and years from 1900, so 2 and 101 mean March 2001.
  tm.tm_mday = 5;
  tm.tm_mon = 2;
  tm.tm_year = 101;
  EXPECT_EQ(platform::FormatTimeC("%d%b%Y", tm), "05Mar2001");
  tm.tm_mon = 11;
  tm.tm_mday = 22;
  tm.tm_year = 126;
  EXPECT_EQ(platform::FormatTimeC("%d%b%Y", tm), "22Dec2026");

  std::snprintf(szLocal, sizeof szLocal, "%.1f", 2.5);
  EXPECT_STREQ(szLocal, "2,5") << "formatting must not change the thread's locale";
}

TEST(FormatC, LongTextsAreWhole) {
  const std::string strLong(1000, 'x');
  EXPECT_EQ(platform::FormatC("%s|%d", strLong.c_str(), 7), strLong + "|7");
  // 1e300 has 301 digits before the point, far beyond the eight places asked for; a width is a
  // minimum.
  EXPECT_EQ(platform::FormatC("%8.0f", 1e300).size(), 301u);
}

TEST(FormatC, NonFiniteValuesReadAsTheCLibraryPrintsThem) {
  EXPECT_EQ(platform::FormatC("%8.3f", std::numeric_limits<double>::quiet_NaN()), "     nan");
  EXPECT_EQ(platform::FormatC("%8.0f", -std::numeric_limits<double>::infinity()), "    -inf");
}

}  // namespace
