#include "model/brace_sizing.h"

#include <cmath>
#include <limits>

// Every line below is one IEEE double operation, in the order the results
// have always been computed in; -ffp-contract=off keeps it that way.

float NarrowToFloat(double dValue) {
  static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
  // Halfway between FLT_MAX and 2^128: from here on, round-to-nearest gives infinity.
  constexpr double dOverflow = 0x1.ffffffp127;
  if (std::isnan(dValue)) return std::numeric_limits<float>::quiet_NaN();
  if (dValue >= dOverflow) return std::numeric_limits<float>::infinity();
  if (dValue <= -dOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(dValue);
}

std::optional<std::int32_t> TruncateToInt32(double dValue) {
  // Both bounds are exact doubles; NaN fails both comparisons.
  if (dValue > -2147483649.0 && dValue < 2147483648.0) return static_cast<std::int32_t>(dValue);
  return std::nullopt;
}

RoundTube SizeRoundTube(double dArea) {
  const double dPi = s_fPi;
  double s = dArea * 20.0;
  s = s / dPi;
  s = std::sqrt(s);

  double v = s + 0.9;
  v = v * 0.5;
  // Areas that give no diameter give D = 0.
  const std::int32_t n = TruncateToInt32(v).value_or(0);

  // n + n in 64 bits: twice a 32-bit value always fits, and a double holds it exactly.
  const double dDiameter = static_cast<double>(std::int64_t{n} + std::int64_t{n});

  const double dSquare = dDiameter * dDiameter;
  double dSolid = dArea * 4.0;
  dSolid = dSolid / dPi;
  double dRoot = dSquare - dSolid;
  dRoot = std::sqrt(dRoot);
  dRoot = dRoot * 0.5;
  const double dHalf = dDiameter * 0.5;
  return {dDiameter, dHalf - dRoot};
}

BraceSizing ComputeBraceSizing(float a, float b, float tp, float k, float nu) {
  const double da = a;
  const double db = b;
  const double dSumSquares = da * da + db * db;
  const double L = std::sqrt(dSumSquares);

  double X = L * static_cast<double>(k);
  X = X * L;
  X = X * L;
  X = X * static_cast<double>(tp);
  X = X * 0.5;
  X = X / (static_cast<double>(nu) + 1.0);
  X = X / da;
  X = X / db;
  X = X * 12.0;

  BraceSizing result{};
  result.fArea = NarrowToFloat(X);
  const RoundTube single = SizeRoundTube(result.fArea);
  const RoundTube pair = SizeRoundTube(static_cast<double>(result.fArea) * 0.5);
  result.dSingleDiameter = single.dDiameter;
  result.dSingleWall = single.dWall;
  result.dPairDiameter = pair.dDiameter;
  result.dPairWall = pair.dWall;
  return result;
}

BraceSizing SizingOf(const Plate& plate) {
  return ComputeBraceSizing(plate.fSideA, plate.fSideB, plate.fThickness, plate.fCorrection, plate.fPoisson);
}

bool SameBits(const Plate& x, const Plate& y) {
  const auto Bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return Bits(x.fSideA) == Bits(y.fSideA) && Bits(x.fSideB) == Bits(y.fSideB) &&
         Bits(x.fThickness) == Bits(y.fThickness) && Bits(x.fCorrection) == Bits(y.fCorrection) &&
         Bits(x.fPoisson) == Bits(y.fPoisson);
}
