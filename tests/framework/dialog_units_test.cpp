/*
 * Checks the integer arithmetic that turns dialog units and point sizes into pixels, rounding to
 * the nearest whole number. The conversions agree with MulDiv on the same numbers: 207 units at a
 * base width of 6 are 207 * 6 / 4 = 310.5, and both give 311.
 */
#include "framework/dialog_units.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  const std::vector<std::tuple<int, int, int, int>> cases = {
      {207, 6, 4, 311},  {145, 13, 8, 236}, {145, 12, 8, 218}, {109, 6, 4, 164}, {7, 12, 8, 11},
      {10, 6, 4, 15},    {1, 1, 2, 1},      {1, 1, 3, 0},      {2, 1, 3, 1},     {-1, 1, 2, -1},
      {-7, 12, 8, -11},  {7, -12, 8, -11},  {7, 12, -8, -11},  {-7, -12, -8, -11}, {0, 5, 7, 0},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs more than 32 bits
  };
  for (const auto& [a, b, c, nExpected] : cases) {
    SCOPED_TRACE(testing::Message() << a << " * " << b << " / " << c);
    EXPECT_EQ(platform::MulDiv(a, b, c), nExpected);
  }
}

TEST(MulDiv, FailsWithMinusOne) {
  // A zero divisor and a result too large for an int both give -1. That is also a proper result,
  // as for -1 * 1 / 2 above, so the value alone does not prove a failure.
  EXPECT_EQ(platform::MulDiv(5, 3, 0), -1);
  EXPECT_EQ(platform::MulDiv(INT_MAX, 2, 1), -1);
  EXPECT_EQ(platform::MulDiv(INT_MIN, 2, 1), -1);
}

TEST(DialogBaseUnits, AverageLetterWidthRoundedAndCellHeight) {
  // {width of the 52 letters, cell height} -> base units
  const std::vector<std::tuple<int, int, platform::DialogBaseUnits>> cases = {
      {333, 12, {6, 12}},  // 6.40
      {312, 13, {6, 13}},  // 6.00
      {285, 13, {5, 13}},  // 5.48
      {286, 13, {6, 13}},  // 5.50
      {363, 15, {7, 15}},  // 6.98
      {0, 0, {0, 0}},
  };
  // The width is divided by 52 and rounded: 285 / 52 = 5.48 gives 5, 286 / 52 = 5.50 gives 6. The
  // height passes through unchanged.
  for (const auto& [nWidth, nHeight, expected] : cases) {
    SCOPED_TRACE(nWidth);
    EXPECT_EQ(platform::DialogBaseUnitsOf(nWidth, nHeight), expected);
  }
  EXPECT_EQ(platform::kDialogBaseLetters.size(), 52u);
}

TEST(DialogUnits, BecomePixelsAtAQuarterAndAnEighthOfTheBaseUnits) {
  const platform::DialogBaseUnits units{6, 13};
  EXPECT_EQ(platform::DialogUnitsToPixelsX(207, units), 311);
  EXPECT_EQ(platform::DialogUnitsToPixelsY(145, units), 236);
  EXPECT_EQ(platform::DialogUnitsToPixelsX(4, units), 6);
  EXPECT_EQ(platform::DialogUnitsToPixelsY(8, units), 13);
}

TEST(FontPixelHeight, PointsAtTheScreensResolution) {
  // A point is 1/72 inch, so the height is points * resolution / 72, here 8 * 96 / 72.
  EXPECT_EQ(platform::FontPixelHeight(8, 96), 11);   // 10.67
  EXPECT_EQ(platform::FontPixelHeight(8, 120), 13);  // 13.33
  EXPECT_EQ(platform::FontPixelHeight(8, 144), 16);
  EXPECT_EQ(platform::FontPixelHeight(9, 96), 12);
}

}  // namespace
