#pragma once
/// The two unit systems a document or a schedule is entered in, and the one
/// conversion between them: the sizing always works on the plate in feet and
/// inches, and a metric plate is converted into it once.

#include <optional>
#include <string>
#include <string_view>

#include "model/brace_sizing.h"

enum class UnitSystem {
  kUs,      ///< sides in feet, thickness in inches
  kMetric,  ///< sides in metres, thickness in millimetres
};

/// The exact factors the conversion and the metric results use.
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kSquareMillimetresPerSquareInch = 645.16;

/// "m" and "mm", or "feet" and "inches": the unit of a side and of the
/// thickness.
std::string_view SideUnit(UnitSystem units);
std::string_view ThicknessUnit(UnitSystem units);

/// Which plate value a conversion could not give in single precision.
enum class PlateValue { kSideA, kSideB, kThickness };

/// The US plate a metric one stands for: each side in metres divided by
/// 0.3048, the thickness in millimetres by 25.4, each quotient taken exactly
/// and rounded once to single precision (to nearest, ties to even); k and nu
/// as they are. A US plate is itself. A value whose conversion is beyond the
/// float range becomes infinite: UsOverflow says so first.
Plate UsPlateOf(const Plate& plate, UnitSystem units);
std::optional<PlateValue> UsOverflow(const Plate& plate, UnitSystem units);

/// The plate of `us` in `units`, as a switch of the unit system shows it:
/// feet times 0.3048, inches times 25.4, each product taken exactly and
/// rounded once. DisplayOverflow names a value beyond the float range.
Plate PlateInUnits(const Plate& us, UnitSystem units);
std::optional<PlateValue> DisplayOverflow(const Plate& us, UnitSystem units);

/// Why a switch to `units` is refused: "Side a is too large for Korvane in
/// feet", "The thickness is too large for Korvane in millimetres".
std::string SwitchRefusal(PlateValue which, UnitSystem units);

/// A result's length (inches) in the units of the system: for metric times
/// 254, then divided by 10 (mm), each step in double precision; else as it
/// is. An area (in²) likewise times 64516, then divided by 100 (mm²).
double ResultLength(double dInches, UnitSystem units);
double ResultArea(float fSquareInches, UnitSystem units);
