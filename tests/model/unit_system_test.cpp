/*
 * Checks how a plate is converted between US units (feet and inches) and metric (metres and
 * millimetres), first through the free functions and then through the document's SwitchUnits. The
 * free functions convert a whole plate or name the value that would not fit in a float. The
 * document tests build on them: a switch shows converted numbers, yet switching back has to
 * restore the earlier ones bit for bit. Plates are therefore compared by their bits in most
 * places, since a nearly equal float would hide a lost rounding.
 */
#include "model/unit_system.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/document_file.h"
#include "model/korvane_doc.h"

namespace {

// Comparing bits tells -0.0f from 0.0f, which == treats as equal, and catches a difference in the
// last place.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
float FromBits(std::uint32_t n) { return std::bit_cast<float>(n); }

// Expected bits from exact rational arithmetic (the typed value's float
// times 1250/381 or 5/127, rounded once to the nearest float), worked out
// apart from the program.
struct Conversion {
  float fMetric;
  std::uint32_t nUsBits;
};

// 3.048f has to give exactly 10 ft (0x41200000), although the float is not exactly 3.048. The list
// also holds a subnormal, both zeros and 1.03e38 m, whose 3.38e38 ft still fits below the float
// limit of about 3.403e38.
TEST(UnitSystem, MetresBecomeFeetByOneRounding) {
  const Conversion cases[] = {
      {3.05f, 0x41201AE0},  {6.1f, 0x41A01AE0},  {3.048f, 0x41200000}, {6.096f, 0x41A00000},
      {0.3048f, 0x3F800000}, {1.0f, 0x4051F948}, {-4.5f, 0xC16C3871},  {1.0e38f, 0x7F76D2AD},
      {1.03e38f, 0x7F7E3A47}, {1e-40f, 0x0003928F}, {0.0f, 0x00000000}, {-0.0f, 0x80000000},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.fMetric);
    const Plate us = UsPlateOf(Plate{c.fMetric, c.fMetric, 1.0f, 0.8f, 0.3f}, UnitSystem::kMetric);
    EXPECT_EQ(Bits(us.fSideA), c.nUsBits);
    EXPECT_EQ(Bits(us.fSideB), c.nUsBits);
    EXPECT_EQ(UsOverflow(Plate{c.fMetric, c.fMetric, 1.0f, 0.8f, 0.3f}, UnitSystem::kMetric), std::nullopt);
  }
}

// 9.525f lies slightly below 9.525, so it gives 0x3EBFFFFF, one step below 0.375 (0x3EC00000).
// Dividing by 25.4 only shrinks a thickness, so even 3.4e38 mm stays in range.
TEST(UnitSystem, MillimetresBecomeInchesByOneRounding) {
  const Conversion cases[] = {
      {9.5f, 0x3EBF7EFE}, {9.525f, 0x3EBFFFFF}, {25.4f, 0x3F800000},
      {12.7f, 0x3F000000}, {0.001f, 0x3825214D}, {3.4e38f, 0x7D212043},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.fMetric);
    const Plate us = UsPlateOf(Plate{1.0f, 1.0f, c.fMetric, 0.8f, 0.3f}, UnitSystem::kMetric);
    EXPECT_EQ(Bits(us.fThickness), c.nUsBits);
  }
}

// The last two values of a plate have no length unit and pass through a metric conversion
// untouched. A plate already in US units comes back whole from both functions.
TEST(UnitSystem, KAndPoissonAndAUsPlateStayAsTheyAre) {
  const Plate plate{3.05f, 6.1f, 9.5f, 0.8f, 0.3f};
  const Plate metric = UsPlateOf(plate, UnitSystem::kMetric);
  EXPECT_EQ(Bits(metric.fCorrection), Bits(0.8f));
  EXPECT_EQ(Bits(metric.fPoisson), Bits(0.3f));
  EXPECT_TRUE(SameBits(UsPlateOf(plate, UnitSystem::kUs), plate));
  EXPECT_TRUE(SameBits(PlateInUnits(plate, UnitSystem::kUs), plate));
}

TEST(UnitSystem, FeetAndInchesShownInMetric) {
  const struct {
    Plate us;
    float fSideA, fSideB, fThickness;
  } cases[] = {
      {{10.0f, 20.0f, 0.375f, 0.8f, 0.3f}, FromBits(0x4043126F), FromBits(0x40C3126F), FromBits(0x41186666)},
      {{12.0f, 12.0f, 0.5f, 0.8f, 0.3f}, 3.657599925994873f, 3.657599925994873f, 12.699999809265137f},
  };
  for (const auto& c : cases) {
    const Plate metric = PlateInUnits(c.us, UnitSystem::kMetric);
    EXPECT_EQ(Bits(metric.fSideA), Bits(c.fSideA));
    EXPECT_EQ(Bits(metric.fSideB), Bits(c.fSideB));
    EXPECT_EQ(Bits(metric.fThickness), Bits(c.fThickness));
  }
}

// Beyond the float range is refused, not infinite: a side above about
// 1.037e38 m, a thickness above about 1.34e37 in.
TEST(UnitSystem, AConversionBeyondTheFloatRangeIsNamed) {
  // 1.04e38 m is about 3.41e38 ft, past the float limit. The next line shows that a negative side
  // counts by its size, and the one after that a US plate has nothing to convert and so nothing to
  // overflow.
  EXPECT_EQ(UsOverflow(Plate{1.04e38f, 1.0f, 1.0f, 0.8f, 0.3f}, UnitSystem::kMetric), PlateValue::kSideA);
  EXPECT_EQ(UsOverflow(Plate{1.0f, -3.4e38f, 1.0f, 0.8f, 0.3f}, UnitSystem::kMetric), PlateValue::kSideB);
  EXPECT_EQ(UsOverflow(Plate{1.04e38f, 1.04e38f, 1.0f, 0.8f, 0.3f}, UnitSystem::kUs), std::nullopt);
  // Towards metric only the thickness grows: 1.4e37 in is about 3.56e38 mm and is refused, 1.3e37
  // in is about 3.30e38 mm and fits. Sides shrink by 0.3048, so even 3.4e38 ft passes.
  EXPECT_EQ(DisplayOverflow(Plate{1.0f, 1.0f, 1.4e37f, 0.8f, 0.3f}, UnitSystem::kMetric), PlateValue::kThickness);
  EXPECT_EQ(DisplayOverflow(Plate{1.0f, 1.0f, 1.3e37f, 0.8f, 0.3f}, UnitSystem::kMetric), std::nullopt);
  EXPECT_EQ(DisplayOverflow(Plate{3.4e38f, 3.4e38f, 1.0f, 0.8f, 0.3f}, UnitSystem::kMetric), std::nullopt);
}

TEST(UnitSystem, ResultsInMillimetres) {
  EXPECT_EQ(ResultLength(22.0, UnitSystem::kMetric), 558.8);
  EXPECT_EQ(ResultLength(16.0, UnitSystem::kMetric), 406.4);
  EXPECT_EQ(ResultLength(1.1835818570171508, UnitSystem::kUs), 1.1835818570171508);
  // An area scales by the square of the length factor: 25.4 times 25.4 is 645.16.
  EXPECT_EQ(ResultArea(1.0f, UnitSystem::kMetric), 645.16);
  EXPECT_EQ(ResultArea(77.40235137939453f, UnitSystem::kUs), 77.40235137939453);
}

// Switching converts for display; switching back gives the values from
// before, however often.
TEST(UnitSwitch, BackAndForthChangesNoBit) {
  const Plate starts[] = {
      {10.0f, 20.0f, 0.375f, 0.8f, 0.3f},
      {7.0f, 13.3f, 0.1875f, 1.1f, 0.25f},
      {-0.0f, 1e-40f, 1e37f, 0.8f, 0.3f},
  };
  for (const UnitSystem first : {UnitSystem::kUs, UnitSystem::kMetric}) {
    for (const Plate& start : starts) {
      CKorvaneDoc doc;
      doc.m_units = first;
      doc.SetPlate(start);
      const UnitSystem other = first == UnitSystem::kUs ? UnitSystem::kMetric : UnitSystem::kUs;
      for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(doc.SwitchUnits(other), std::nullopt);
        EXPECT_EQ(doc.m_units, other);
        ASSERT_EQ(doc.SwitchUnits(first), std::nullopt);
        EXPECT_EQ(doc.m_units, first);
        // Converting the shown numbers back would fail here: 0.375 in is shown as 9.525f mm, which
        // converts to 0x3EBFFFFF rather than 0.375.
        EXPECT_TRUE(SameBits(doc.GetPlate(), start)) << i;
      }
    }
  }
}

TEST(UnitSwitch, ShowsTheConvertedPlateAndSizesTheSameTube) {
  CKorvaneDoc doc;
  const BraceSizing us = doc.Sizing();
  ASSERT_EQ(doc.SwitchUnits(UnitSystem::kMetric), std::nullopt);
  EXPECT_EQ(Bits(doc.m_fSideA), 0x4043126Fu);  // 3.048 m
  EXPECT_EQ(Bits(doc.m_fThickness), 0x41186666u);  // 9.525 mm
  EXPECT_EQ(doc.m_fCorrection, CKorvaneDoc().m_fCorrection);
  // Exact equality matters because the shown 9.525 mm converts back to slightly less than 0.375
  // in, so sizing from the shown numbers would start from a thinner plate.
  EXPECT_EQ(doc.Sizing().dSingleDiameter, us.dSingleDiameter);
  EXPECT_EQ(doc.Sizing().dPairDiameter, us.dPairDiameter);
}

TEST(UnitSwitch, AnEditedPlateIsConvertedAfresh) {
  CKorvaneDoc doc;
  ASSERT_EQ(doc.SwitchUnits(UnitSystem::kMetric), std::nullopt);
  // The edit replaces the shown plate, so the values from before the first switch no longer apply.
  // The switch to US units has to give the same bits as the conversion tables above, and the
  // switch back has to return exactly what was typed.
  doc.SetPlate(Plate{3.05f, 6.1f, 9.5f, 0.8f, 0.3f});
  ASSERT_EQ(doc.SwitchUnits(UnitSystem::kUs), std::nullopt);
  EXPECT_EQ(Bits(doc.m_fSideA), 0x41201AE0u);
  EXPECT_EQ(Bits(doc.m_fThickness), 0x3EBF7EFEu);
  ASSERT_EQ(doc.SwitchUnits(UnitSystem::kMetric), std::nullopt);
  EXPECT_EQ(doc.m_fSideA, 3.05f);
  EXPECT_EQ(doc.m_fThickness, 9.5f);
}

TEST(UnitSwitch, ABeyondRangeSwitchChangesNothing) {
  CKorvaneDoc doc;
  doc.SetPlate(Plate{10.0f, 20.0f, 1.4e37f, 0.8f, 0.3f});
  // A refused switch returns the value that would overflow and leaves both the units and the plate
  // as they were, not half converted.
  EXPECT_EQ(doc.SwitchUnits(UnitSystem::kMetric), PlateValue::kThickness);
  EXPECT_EQ(doc.m_units, UnitSystem::kUs);
  EXPECT_EQ(doc.m_fThickness, 1.4e37f);
}

TEST(UnitSwitch, IsOneStepOfUndo) {
  CKorvaneDoc doc;
  // The contents have to be taken before the switch, because RecordEdit is handed the state that
  // Undo goes back to.
  const DocumentFileContents before = ContentsOf(doc);
  ASSERT_EQ(doc.SwitchUnits(UnitSystem::kMetric), std::nullopt);
  doc.RecordEdit("Unit System", before);
  doc.SetModifiedFlag(true);
  ASSERT_TRUE(doc.CanUndo());
  EXPECT_EQ(doc.UndoName(), "Unit System");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.m_units, UnitSystem::kUs);
  EXPECT_TRUE(SameBits(doc.GetPlate(), before.plate));
  // The flag was set by hand above, so this shows that Undo clears it on reaching the unmodified
  // contents.
  EXPECT_FALSE(doc.IsModified());
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.m_units, UnitSystem::kMetric);
  // Redone, the switch still goes back to the values from before.
  ASSERT_EQ(doc.SwitchUnits(UnitSystem::kUs), std::nullopt);
  EXPECT_TRUE(SameBits(doc.GetPlate(), before.plate));
}

}  // namespace
