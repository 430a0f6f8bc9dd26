/*
 * Checks the sizing of round tubes from a panel's sides, thickness and factors: ComputeBraceSizing
 * yields an area, then a diameter and wall for a single tube and for one of a pair. Tabulated
 * examples fix ordinary results, and bit comparisons fix where rounding to float happens. Further
 * tests take the formulas to zero, negative, infinite and NaN input. A grid of panels checks
 * symmetry and recomputes the area from each tube with a real wall. The last test covers the two
 * narrowing helpers.
 */
#include "model/brace_sizing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Given as bits so that the inputs are fixed exactly: these are the floats nearest to 0.8 and 0.3.
constexpr float k08 = std::bit_cast<float>(std::uint32_t{0x3F4CCCCD});
constexpr float k03 = std::bit_cast<float>(std::uint32_t{0x3E99999A});
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal bits, or both not a number.
bool Same(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y) || (std::isnan(x) && std::isnan(y)); }

struct WorkedExample {
  float a, b, tp, k, nu;
  double dArea;
  // A NaN in dSingleT stands for both walls; the test then doesn't read dPairT.
  double dSingleD, dSingleT, dPairD, dPairT;
};

// Lets a failing parameter be printed by its inputs instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const WorkedExample& ex) {
  return os << "a=" << ex.a << " b=" << ex.b << " tp=" << ex.tp << " k=" << ex.k << " nu=" << ex.nu;
}

class WorkedExamples : public testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, GiveTheTabulatedTubes) {
  const WorkedExample& ex = GetParam();
  const BraceSizing r = ComputeBraceSizing(ex.a, ex.b, ex.tp, ex.k, ex.nu);
  // The table has six decimals, so half a unit of the last one is allowed, scaled up for areas
  // above 1. Diameters are whole even numbers and are compared exactly.
  EXPECT_NEAR(r.fArea, ex.dArea, 5e-7 * std::max(1.0, ex.dArea));
  EXPECT_EQ(r.dSingleDiameter, ex.dSingleD);
  EXPECT_EQ(r.dPairDiameter, ex.dPairD);
  if (std::isnan(ex.dSingleT)) {
    EXPECT_TRUE(std::isnan(r.dSingleWall));
    EXPECT_TRUE(std::isnan(r.dPairWall));
  } else {
    EXPECT_NEAR(r.dSingleWall, ex.dSingleT, 5e-7);
    EXPECT_NEAR(r.dPairWall, ex.dPairT, 5e-7);
  }
}

// For the first row, sqrt(20 * 77.402351 / pi) is about 22.2; adding 0.9 gives 23.1, and the
// largest even number not above it is 22. Half the area gives 15.7 + 0.9 = 16.6, hence 16. The
// last row reaches only 0.8 + 0.9 = 1.7, so its diameter is 0 and no real wall exists.
INSTANTIATE_TEST_SUITE_P(
    BraceSizing, WorkedExamples,
    testing::Values(WorkedExample{10, 20, 0.375f, k08, k03, 77.402351, 22, 1.183582, 16, 0.811048},
                    WorkedExample{20, 10, 0.375f, k08, k03, 77.402351, 22, 1.183582, 16, 0.811048},
                    WorkedExample{-10, -20, 0.375f, k08, k03, 77.402351, 22, 1.183582, 16, 0.811048},
                    WorkedExample{10, 10, 0.25f, 1.0f, k03, 32.635696, 14, 0.786166, 10, 0.549622},
                    WorkedExample{12, 12, 0.5f, k08, k03, 62.660542, 20, 1.052680, 14, 0.752819},
                    WorkedExample{4, 8, 0.1875f, k08, k03, 15.480471, 10, 0.519775, 6, 0.443399},
                    WorkedExample{30, 12, 0.5f, k08, k03, 172.988068, 34, 1.705027, 24, 1.207962},
                    WorkedExample{2, 2, 0.05f, k08, k03, 1.044342, 2, 0.182947, 2, 0.086880},
                    WorkedExample{10, 20, 0, k08, k03, 0, 0, 0, 0, 0},
                    WorkedExample{1, 1, 0.01f, k08, k03, 0.104434, 0, kNaN, 0, kNaN}));

TEST(BraceSizing, DefaultsRoundTheAreaOnceToTheSameBits) {
  const BraceSizing r = ComputeBraceSizing(10, 20, 0.375f, k08, k03);
  // Compared by bits, because rounding an intermediate result as well could shift the last one
  // unnoticed.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r.fArea), 0x429ACE01u);
  EXPECT_EQ(r.fArea, 77.40235137939453f);
  // The pair's area is halved in double, not rounded again to float.
  const RoundTube pair = SizeRoundTube(static_cast<double>(r.fArea) * 0.5);
  EXPECT_EQ(pair.dWall, r.dPairWall);
}

TEST(BraceSizing, PiIsOneUlpBelowTheNearestFloat) {
  // The value is about 3.1415925 where the nearest float is 3.1415927. Expected values in this
  // file are computed with s_fPi, so a more accurate constant would break the exact comparisons.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s_fPi), 0x40490FDAu);
  EXPECT_EQ(std::nextafter(s_fPi, 4.0f), static_cast<float>(M_PI));
}

TEST(BraceSizing, DegenerateInputsFollowIeeeArithmetic) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float a, b, tp, k, nu;
    float fArea;  // NaN for not a number
  };
  const std::vector<Case> cases = {
      {0, 20, 0.375f, k08, k03, inf},    // one side zero
      {10, 0, 0.375f, k08, k03, inf},
      {10, 20, 0.375f, k08, -1.0f, inf}, // nu = -1
      {0, 0, 0.375f, k08, k03, std::numeric_limits<float>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " nu=" << c.nu);
    const BraceSizing r = ComputeBraceSizing(c.a, c.b, c.tp, c.k, c.nu);
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(c.fArea)) {
      EXPECT_TRUE(std::isnan(r.fArea));
    } else {
      EXPECT_EQ(r.fArea, c.fArea);
    }
    // No diameter can be had for such an area: no tube, and no real wall.
    EXPECT_EQ(r.dSingleDiameter, 0.0);
    EXPECT_EQ(r.dPairDiameter, 0.0);
    EXPECT_TRUE(std::isnan(r.dSingleWall));
    EXPECT_TRUE(std::isnan(r.dPairWall));
  }
}

TEST(BraceSizing, NegativeAreasGiveNoTube) {
  // A negative k, tp, nu below -1, or exactly one negative side.
  const std::vector<std::vector<float>> inputs = {
      {10, 20, 0.375f, -k08, k03}, {10, 20, -0.375f, k08, k03}, {10, 20, 0.375f, k08, -2.0f}, {-10, 20, 0.375f, k08, k03}};
  for (const auto& in : inputs) {
    const BraceSizing r = ComputeBraceSizing(in[0], in[1], in[2], in[3], in[4]);
    // Stops the test if the area isn't negative, since the square root below needs that. One
    // negative side is enough for it, while two cancel out, as in the worked example with -10 and
    // -20.
    ASSERT_LT(r.fArea, 0.0f);
    EXPECT_EQ(r.dSingleDiameter, 0.0);
    EXPECT_EQ(r.dPairDiameter, 0.0);
    // With D = 0 the wall formula gives the negative half of a real root.
    const double dExpected = 0.0 - std::sqrt(0.0 - r.fArea * 4.0 / s_fPi) * 0.5;
    // Compared exactly, so an algebraically equal rearrangement of the expression could fail in
    // the last bit.
    EXPECT_EQ(r.dSingleWall, dExpected);
  }
}

TEST(SizeRoundTube, DiameterStepsAtTheDocumentedAreas) {
  struct Step {
    double dBelow, dAbove;
    double dDiameterBelow;
  };
  // A diameter of 2n starts where sqrt(20Q/pi) + 0.9 reaches 2n, so at Q = (2n - 0.9)^2 * pi / 20.
  // For n = 1 that is 1.21 * pi / 20 = 0.190066, between the first two values.
  const std::vector<Step> steps = {
      {0.190065, 0.190067, 0}, {1.509534, 1.509536, 2}, {4.085640, 4.085642, 4},
      {7.918383, 7.918385, 6}, {13.007763, 13.007765, 8},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dBelow);
    EXPECT_EQ(SizeRoundTube(step.dBelow).dDiameter, step.dDiameterBelow);
    EXPECT_EQ(SizeRoundTube(step.dAbove).dDiameter, step.dDiameterBelow + 2);
  }
}

TEST(SizeRoundTube, ZeroAreaIsNoTubeAndNoWall) {
  const RoundTube tube = SizeRoundTube(0.0);
  EXPECT_EQ(tube.dDiameter, 0.0);
  // The root of zero is real, so the wall is 0 here, whereas a small positive area with no
  // diameter gives NaN.
  EXPECT_EQ(tube.dWall, 0.0);
}

TEST(SizeRoundTube, DiametersBeyondThe32BitRangeBecomeZero) {
  // (s + 0.9) / 2 just under 2^31: the largest n, whose double D has no int32 value.
  const double s = 4294967294.0;
  // Solves s = sqrt(20Q/pi) for Q. Half of s + 0.9 is 2147483647.45, which truncates to the
  // largest int32; doubling that has to happen in double.
  const double dLargest = s * s * static_cast<double>(s_fPi) / 20.0;
  EXPECT_EQ(SizeRoundTube(dLargest).dDiameter, 4294967294.0);
  // Here s is about 8e9, whose half no longer fits in 32 bits.
  EXPECT_EQ(SizeRoundTube(1e19).dDiameter, 0.0);
  EXPECT_EQ(SizeRoundTube(std::numeric_limits<double>::infinity()).dDiameter, 0.0);
  EXPECT_EQ(SizeRoundTube(kNaN).dDiameter, 0.0);
  EXPECT_EQ(SizeRoundTube(-1.0).dDiameter, 0.0);
}

TEST(BraceSizing, InvariantsOverAGridOfPanels) {
  const std::vector<float> sides = {0.5f, 1, 2.5f, 4, 7.25f, 10, 12, 16.5f, 20, 33, 60, 120};
  const std::vector<float> thicknesses = {0.0625f, 0.1875f, 0.25f, 0.375f, 0.5f, 1.25f};
  const std::vector<float> ks = {0.67f, k08, 1.0f, 1.1f};
  const std::vector<float> nus = {0.0f, 0.25f, k03, 0.49f};
  for (float a : sides)
    for (float b : sides)
      for (float tp : thicknesses)
        for (float k : ks)
          for (float nu : nus) {
            const BraceSizing r = ComputeBraceSizing(a, b, tp, k, nu);
            const BraceSizing swapped = ComputeBraceSizing(b, a, tp, k, nu);
            const BraceSizing negated = ComputeBraceSizing(-a, -b, tp, k, nu);
            // Swapping the sides or negating both must not change a single bit, so the formula has
            // to treat a and b alike.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(r.fArea), std::bit_cast<std::uint32_t>(swapped.fArea));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(r.fArea), std::bit_cast<std::uint32_t>(negated.fArea));
            // Small panels in the grid have no tube and a NaN wall, which plain equality would
            // reject.
            ASSERT_TRUE(Same(r.dSingleWall, swapped.dSingleWall));
            ASSERT_TRUE(Same(r.dPairWall, negated.dPairWall));
            ASSERT_TRUE(Same(r.dSingleDiameter, negated.dSingleDiameter));
            for (const auto& [dArea, D, t] : {std::tuple{double(r.fArea), r.dSingleDiameter, r.dSingleWall},
                                               std::tuple{double(r.fArea) * 0.5, r.dPairDiameter, r.dPairWall}}) {
              ASSERT_GE(D, 0.0);
              ASSERT_EQ(std::fmod(D, 2.0), 0.0);
              // D is the largest even number not above sqrt(20Q/pi) + 0.9.
              const double s = std::sqrt(dArea * 20.0 / s_fPi);
              ASSERT_LE(D, s + 0.9);
              ASSERT_GT(D + 2.0, s + 0.9);
              if (!std::isnan(t)) {
                // The ring's area must give back the input: for D = 22 and t = 1.183582, pi * t *
                // (D - t) is 77.402. A NaN wall is left out, as it goes with D = 0.
                ASSERT_NEAR(s_fPi * t * (D - t), dArea, 1e-9 * dArea) << a << " " << b << " " << tp;
                // D - t satisfies the area equation just as well as t, so this bound is what picks
                // the smaller root.
                ASSERT_LE(t, D / 2);
              }
            }
          }
}

TEST(NarrowToFloat, RoundsToNearestAndOverflowsToInfinity) {
  EXPECT_EQ(NarrowToFloat(77.40235351091002), 77.40235137939453f);
  EXPECT_EQ(NarrowToFloat(3.4028234663852886e38), std::numeric_limits<float>::max());
  // Lies just below the midpoint between the largest float and 2^128, so it rounds down. The next
  // value is the midpoint itself, and the tie goes to even, which is infinity.
  EXPECT_EQ(NarrowToFloat(0x1.fffffefffffffp127), std::numeric_limits<float>::max());
  EXPECT_EQ(NarrowToFloat(0x1.ffffffp127), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NarrowToFloat(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(NarrowToFloat(kNaN)));
  EXPECT_EQ(TruncateToInt32(-1999.5), -1999);
  EXPECT_EQ(TruncateToInt32(2147483647.9), 2147483647);
  // The fraction is dropped before the range matters, so values down to just above -2147483649
  // still fit. The subtraction is needed because 2147483648 is not an int.
  EXPECT_EQ(TruncateToInt32(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(TruncateToInt32(2147483648.0), std::nullopt);
  EXPECT_EQ(TruncateToInt32(-2147483649.0), std::nullopt);
  EXPECT_EQ(TruncateToInt32(kNaN), std::nullopt);
  EXPECT_EQ(TruncateToInt32(HUGE_VAL), std::nullopt);
}

}  // namespace
