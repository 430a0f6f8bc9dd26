#pragma once
/// The equivalent diagonal brace of a plate panel in shear, and the round
/// tube that gives its area.

#include <bit>
#include <cstdint>
#include <optional>

/// Single-precision pi as the calculation has always used it: one unit in
/// the last place below the float nearest to pi. Changing it changes results.
inline constexpr float s_fPi = std::bit_cast<float>(std::uint32_t{0x40490FDA});

/// The five values of a plate panel: what the sizing takes, and what the
/// document, its file, a schedule's row and the summary keep.
struct Plate {
  float fSideA = 0.0f;       ///< panel side a, feet
  float fSideB = 0.0f;       ///< panel side b, feet
  float fThickness = 0.0f;   ///< plate thickness tp, inches
  float fCorrection = 0.0f;  ///< correction factor k
  float fPoisson = 0.0f;     ///< Poisson's ratio nu
};

/// Whether every value has the same bits: -0 is not 0, and a NaN kept is
/// no change.
bool SameBits(const Plate& x, const Plate& y);

/// What the results block prints: the brace area and a tube for the single
/// diagonal and for each member of an X pair.
struct BraceSizing {
  float fArea;             ///< equivalent brace area A, in², rounded once to float
  double dSingleDiameter;  ///< outside diameter for the single diagonal, in (even)
  double dSingleWall;      ///< wall thickness for the single diagonal, in
  double dPairDiameter;    ///< outside diameter for each X member, in (even)
  double dPairWall;        ///< wall thickness for each X member, in
};

/// A round tube: outside diameter and wall thickness, in inches.
struct RoundTube {
  double dDiameter;
  double dWall;
};

/// Sizes the tube for one member's area (in²). Never fails: areas that give
/// no diameter (not a number, infinite, beyond the 32-bit range) give D = 0.
RoundTube SizeRoundTube(double dArea);

/// Sides a, b in feet, thickness tp in inches, correction factor k, Poisson's
/// ratio nu. Pure IEEE arithmetic: any input gives a result, possibly
/// infinite or not a number.
BraceSizing ComputeBraceSizing(float a, float b, float tp, float k, float nu);

/// The sizing of a plate, as ComputeBraceSizing gives it.
BraceSizing SizingOf(const Plate& plate);

/// Rounds a double to the nearest float (ties to even); values beyond the
/// float range become infinities, without the undefined conversion.
float NarrowToFloat(double dValue);

/// Truncates toward zero to a 32-bit integer: nothing when the value is not
/// a number or has no 32-bit value, never the undefined conversion. Every
/// double-to-int32 of the sizing and the sheet goes through it.
std::optional<std::int32_t> TruncateToInt32(double dValue);
