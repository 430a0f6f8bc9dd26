#include "model/unit_system.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

// n / d rounded once to the nearest float. n and d are exact doubles. The
// double quotient rounds first; where that lands exactly halfway between two
// floats the exact remainder, which fma gives without rounding, tells the
// way the exact quotient lies.
float QuotientToFloat(double n, double d) {
  const double q = n / d;
  const float f = NarrowToFloat(q);
  if (!std::isfinite(q) || static_cast<double>(f) == q) return f;
  const float fOther = std::nextafter(f, static_cast<double>(f) < q ? std::numeric_limits<float>::infinity()
                                                                     : -std::numeric_limits<float>::infinity());
  if (std::isinf(fOther) || (static_cast<double>(f) + static_cast<double>(fOther)) * 0.5 != q) return f;
  const double r = std::fma(-q, d, n);
  if (r == 0.0) return f;
  // The exact quotient lies beyond q on the side of r's sign.
  const bool bAbove = (r > 0.0) == (d > 0.0);
  const float fLow = std::fmin(f, fOther);
  const float fHigh = std::fmax(f, fOther);
  return bAbove ? fHigh : fLow;
}

// A metre is 1250/381 feet and a millimetre 5/127 inches; a float times
// 1250 or 5 is exact in double, so each conversion is one exact quotient
// rounded once.
float MetresToFeet(float fMetres) { return QuotientToFloat(static_cast<double>(fMetres) * 1250.0, 381.0); }
float MillimetresToInches(float fMm) { return QuotientToFloat(static_cast<double>(fMm) * 5.0, 127.0); }
// A foot is 381/1250 m and an inch 127/5 mm.
float FeetToMetres(float fFeet) { return QuotientToFloat(static_cast<double>(fFeet) * 381.0, 1250.0); }
float InchesToMillimetres(float fInches) { return QuotientToFloat(static_cast<double>(fInches) * 127.0, 5.0); }

using Converter = float (*)(float);

constexpr float Plate::*kLengths[] = {&Plate::fSideA, &Plate::fSideB, &Plate::fThickness};
constexpr PlateValue kLengthNames[] = {PlateValue::kSideA, PlateValue::kSideB, PlateValue::kThickness};

Plate Converted(const Plate& plate, Converter side, Converter thickness) {
  Plate result = plate;
  result.fSideA = side(plate.fSideA);
  result.fSideB = side(plate.fSideB);
  result.fThickness = thickness(plate.fThickness);
  return result;
}

std::optional<PlateValue> Overflow(const Plate& from, const Plate& to) {
  for (std::size_t i = 0; i < std::size(kLengths); ++i)
    if (std::isinf(to.*kLengths[i]) && !std::isinf(from.*kLengths[i])) return kLengthNames[i];
  return std::nullopt;
}

}  // namespace

std::string_view SideUnit(UnitSystem units) { return units == UnitSystem::kMetric ? "m" : "feet"; }

std::string_view ThicknessUnit(UnitSystem units) { return units == UnitSystem::kMetric ? "mm" : "inches"; }

Plate UsPlateOf(const Plate& plate, UnitSystem units) {
  return units == UnitSystem::kUs ? plate : Converted(plate, MetresToFeet, MillimetresToInches);
}

std::optional<PlateValue> UsOverflow(const Plate& plate, UnitSystem units) {
  return Overflow(plate, UsPlateOf(plate, units));
}

Plate PlateInUnits(const Plate& us, UnitSystem units) {
  return units == UnitSystem::kUs ? us : Converted(us, FeetToMetres, InchesToMillimetres);
}

std::optional<PlateValue> DisplayOverflow(const Plate& us, UnitSystem units) {
  return Overflow(us, PlateInUnits(us, units));
}

// Times 254 then divided by 10, and 64516 then 100: an even diameter times
// 254 and a float area times 64516 are exact, so the diameters and the area
// are the doubles nearest the true millimetres (34 in gives 863.6, where
// 34 * 25.4 in double gives 863.5999999999999).
double ResultLength(double dInches, UnitSystem units) {
  if (units == UnitSystem::kUs) return dInches;
  const double dTimes254 = dInches * 254.0;
  return dTimes254 / 10.0;
}

double ResultArea(float fSquareInches, UnitSystem units) {
  const double dArea = fSquareInches;
  if (units == UnitSystem::kUs) return dArea;
  const double dTimes64516 = dArea * 64516.0;
  return dTimes64516 / 100.0;
}

std::string SwitchRefusal(PlateValue which, UnitSystem units) {
  const bool bMetric = units == UnitSystem::kMetric;
  const char* pszValue = which == PlateValue::kSideA   ? "Side a"
                         : which == PlateValue::kSideB ? "Side b"
                                                       : "The thickness";
  const char* pszUnit = which == PlateValue::kThickness ? (bMetric ? "millimetres" : "inches")
                                                        : (bMetric ? "metres" : "feet");
  return std::string(pszValue) + " is too large for Korvane in " + pszUnit;
}
