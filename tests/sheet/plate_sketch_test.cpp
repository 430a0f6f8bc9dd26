/*
 * Checks the plate sketch both as numbers from ComputeSketchLayout and as the calls recorded while
 * the whole sheet is drawn. Exact values are compared, because single precision results are cut to
 * whole page units and a small change in rounding can shift an edge. Drawing through RecordedSheet
 * also sets the global sketch rectangle and scratch text, which two of the tests read afterwards.
 */
#include "sheet/plate_sketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/sheet/sheet_test_support.h"

namespace {

using platform::POINT;
using platform::RECT;
using Kind = platform::RecordedCall::Kind;

// For a = 10 and b = 20 the calls must match in kind, order and coordinates. Two selections, the
// pen and the white brush, come first, which is why the shapes start at nStart + 2. A LineTo is
// recorded with both of its ends, so it also shows where the MoveTo before it left the pen.
TEST(PlateSketch, DefaultsGiveTheWorkedExampleExactly) {
  CKorvaneDoc doc;
  const testutil::RecordedSheet sheet{doc};
  const auto& all = sheet.dc.Calls();
  // The sketch is everything after the pen is selected, up to the final selections.
  std::size_t nStart = 0;
  while (nStart < all.size() && all[nStart].kind != Kind::SelectPen) ++nStart;
  ASSERT_LT(nStart, all.size());
  EXPECT_EQ(all[nStart].nPen, 7);
  EXPECT_EQ(all[nStart + 1].kind, Kind::SelectStockObject);
  EXPECT_EQ(all[nStart + 1].args, std::vector<std::int32_t>{platform::WHITE_BRUSH});

  struct Step {
    Kind kind;
    std::vector<std::int32_t> args;
    std::vector<POINT> points;
  };
  const std::vector<Step> expected = {
      {Kind::Rectangle, {4816, -2000, 6483, -2832}, {}},
      {Kind::MoveTo, {7033, -1999}, {}},
      {Kind::LineTo, {7033, -2832}, {{7033, -1999}, {7033, -2832}}},
      {Kind::MoveTo, {7033, -1999}, {}},
      {Kind::LineTo, {6833, -1999}, {{7033, -1999}, {6833, -1999}}},
      {Kind::MoveTo, {7033, -2832}, {}},
      {Kind::LineTo, {6833, -2832}, {{7033, -2832}, {6833, -2832}}},
      {Kind::Polygon, {}, {{7033, -1999}, {7003, -2099}, {7063, -2099}}},
      {Kind::Polygon, {}, {{7033, -2832}, {7003, -2732}, {7063, -2732}}},
      {Kind::TextOut, {6683, -2316}, {}},
      {Kind::MoveTo, {4816, -3132}, {}},
      {Kind::LineTo, {6483, -3132}, {{4816, -3132}, {6483, -3132}}},
      {Kind::MoveTo, {4816, -3132}, {}},
      {Kind::LineTo, {4816, -2932}, {{4816, -3132}, {4816, -2932}}},
      {Kind::MoveTo, {6483, -3132}, {}},
      {Kind::LineTo, {6483, -2932}, {{6483, -3132}, {6483, -2932}}},
      {Kind::Polygon, {}, {{4816, -3132}, {4916, -3162}, {4916, -3102}}},
      {Kind::Polygon, {}, {{6483, -3132}, {6383, -3162}, {6383, -3102}}},
      {Kind::TextOut, {5450, -3082}, {}},
      {Kind::TextOut, {5550, -2366}, {}},
  };
  ASSERT_GE(all.size(), nStart + 2 + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& call = all[nStart + 2 + i];
    SCOPED_TRACE(i);
    EXPECT_EQ(call.kind, expected[i].kind);
    EXPECT_EQ(call.args, expected[i].args);
    EXPECT_EQ(call.points, expected[i].points);
    EXPECT_EQ(call.penColor, platform::RGB(0, 0, 255));
    EXPECT_EQ(call.nPenWidth, 1);
    EXPECT_TRUE(call.bStockWhiteBrush);
    if (call.kind == Kind::TextOut) {
      EXPECT_EQ(call.font.nHeight, 150);  // fontBody, black
    }
  }
  EXPECT_EQ(all[nStart + 2 + expected.size()].kind, Kind::SelectFont) << "the sketch is the last step";
}

// The scale is 1666 / 20 as a float, which widens to 83.30000305; a double 83.3 would fail. Half
// the height is 10 * 83.3 / 2 = 416.5, and the centre -2000 - 416.5 is cut toward zero to -2416.
// The dimension line starts from that cut centre, so its upper end is -1999 while the plate's top
// stays at -2000.
TEST(PlateSketch, ScaleIsSinglePrecision) {
  const SketchLayout layout = ComputeSketchLayout(10, 20);
  EXPECT_EQ(static_cast<double>(layout.fScale), 83.30000305175781);
  EXPECT_EQ(layout.nX0, 5650);
  EXPECT_EQ(layout.nY0, -2416);
  EXPECT_EQ(layout.dHalfWidth, 833.0000305175781);
  EXPECT_EQ(layout.dHalfHeight, 416.50001525878906);
}

struct SketchCase {
  const char* pszName;
  float a, b;
  double dScale;
  RECT rcPlate;
  std::int32_t xa, ya1, ya2, yb;
  POINT ptLabelA, ptLabelB, ptLabelThickness;
};

// GoogleTest finds this function through the type's namespace and prints the case name instead of
// the bytes of the struct.
void PrintTo(const SketchCase& c, std::ostream* os) { *os << c.pszName; }

class SketchCases : public testing::TestWithParam<SketchCase> {};

TEST_P(SketchCases, FollowTheFormulas) {
  const SketchCase& c = GetParam();
  const SketchLayout layout = ComputeSketchLayout(c.a, c.b);
  EXPECT_EQ(static_cast<double>(layout.fScale), c.dScale);
  ASSERT_TRUE(layout.shapes.has_value());
  EXPECT_EQ(layout.shapes->rcPlate, c.rcPlate);
  EXPECT_EQ(layout.shapes->xa, c.xa);
  EXPECT_EQ(layout.shapes->ya1, c.ya1);
  EXPECT_EQ(layout.shapes->ya2, c.ya2);
  EXPECT_EQ(layout.shapes->yb, c.yb);
  EXPECT_EQ(layout.ptLabelA, c.ptLabelA);
  EXPECT_EQ(layout.ptLabelB, c.ptLabelB);
  EXPECT_EQ(layout.ptLabelThickness, c.ptLabelThickness);
}

// The scales fit the smaller of 1666 / a and 1666 / b. A zero side gives an infinite quotient, so
// the other side decides: 1666 / 20 = 83.3. For a = -10 the smaller is -166.6; half the width is
// then 20 * -166.6 / 2 = -1666, which puts left at 5650 + 1666 = 7316 and right at 3983. Case
// names become part of the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    PlateSketch, SketchCases,
    testing::Values(
        SketchCase{"Defaults", 10, 20, 83.30000305175781, {4816, -2000, 6483, -2832}, 7033, -1999, -2832, -3132,
                   {6683, -2316}, {5450, -3082}, {5550, -2366}},
        SketchCase{"SidesExchanged", 20, 10, 83.30000305175781, {5233, -2000, 6066, -3666}, 6616, -1999, -3666, -3966,
                   {6266, -2733}, {5450, -3916}, {5550, -2783}},
        SketchCase{"Square", 10, 10, 166.60000610351562, {4816, -2000, 6483, -3666}, 7033, -1999, -3666, -3966,
                   {6683, -2733}, {5450, -3916}, {5550, -2783}},
        SketchCase{"SideAZero", 0, 20, 83.30000305175781, {4816, -2000, 6483, -2000}, 7033, -2000, -2000, -2300,
                   {6683, -1900}, {5450, -2250}, {5550, -1950}},
        SketchCase{"SideBZero", 10, 0, 166.60000610351562, {5650, -2000, 5650, -3666}, 6200, -1999, -3666, -3966,
                   {5850, -2733}, {5450, -3916}, {5550, -2783}},
        SketchCase{"SideANegative", -10, 20, -166.60000610351562, {7316, -2000, 3983, -3666}, 4533, -1999, -3666,
                   -3966, {4183, -2733}, {5450, -3916}, {5550, -2783}}),
    [](const testing::TestParamInfo<SketchCase>& param) { return std::string(param.param.pszName); });

// The second point of an arrowhead lies 100 units behind its tip and so shows which way it faces:
// from a tip at -2000, one goes to -2100 and the other to -1900.
TEST(PlateSketch, ZeroSidesPutBothArrowheadTipsOnOnePoint) {
  const SketchLayout aZero = ComputeSketchLayout(0, 20);
  ASSERT_TRUE(aZero.shapes);
  EXPECT_EQ(aZero.shapes->arrowheads[0][0], (POINT{7033, -2000}));
  EXPECT_EQ(aZero.shapes->arrowheads[1][0], (POINT{7033, -2000}));
  EXPECT_EQ(aZero.shapes->arrowheads[0][1], (POINT{7003, -2100}));  // pointing up
  EXPECT_EQ(aZero.shapes->arrowheads[1][1], (POINT{7003, -1900}));  // pointing down
  const SketchLayout bZero = ComputeSketchLayout(10, 0);
  ASSERT_TRUE(bZero.shapes);
  EXPECT_EQ(bZero.shapes->arrowheads[2][0], (POINT{5650, -3966}));
  EXPECT_EQ(bZero.shapes->arrowheads[3][0], (POINT{5650, -3966}));
  EXPECT_EQ(bZero.shapes->arrowheads[2][1], (POINT{5750, -3996}));  // pointing left
  EXPECT_EQ(bZero.shapes->arrowheads[3][1], (POINT{5550, -3996}));  // pointing right
}

TEST(PlateSketch, DegeneratePlatesLeaveTheShapesOutAndTheRepaintCompletes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a, b;
  };
  // 0 with 0 leads to infinity times zero, -1e-30 to coordinates too large for 32 bits, and -1e-38
  // to a quotient that overflows a float.
  for (const Case& c : {Case{0, 0}, Case{-1e-30f, 20}, Case{10, -1e-38f}, Case{nan, 20}, Case{10, inf},
                        Case{-inf, inf}, Case{1e-45f, 0}}) {
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
    CKorvaneDoc doc;
    doc.m_fSideA = c.a;
    doc.m_fSideB = c.b;
    // Filled with other values, so that the empty rectangle checked below must come from this
    // repaint.
    s_rcSketch = RECT{1, 2, 3, 4};
    const testutil::RecordedSheet sheet{doc};
    EXPECT_EQ(s_rcSketch, RECT{});
    EXPECT_TRUE(sheet.dc.CallsOf(Kind::Rectangle).empty());
    EXPECT_TRUE(sheet.dc.CallsOf(Kind::Polygon).empty());
    EXPECT_EQ(sheet.dc.Calls().back().kind, Kind::DeleteObject);
  }
}

TEST(PlateSketch, TinySidesStillDrawAtFullScale) {
  // Tiny but ordinary sides scale up to the same drawing as large ones.
  const SketchLayout tiny = ComputeSketchLayout(1e-3f, 2e-3f);
  ASSERT_TRUE(tiny.shapes);
  EXPECT_EQ(tiny.shapes->rcPlate.top, -2000);
  // 1666 / 0.002 = 833000, and 833000 * 0.002 is 1666 again; each edge is cut on its own, so the
  // width may be one unit off.
  EXPECT_NEAR(tiny.shapes->rcPlate.right - tiny.shapes->rcPlate.left, 1666, 1);
}

TEST(PlateSketch, ThicknessLabelHasThreeDecimals) {
  CKorvaneDoc doc;
  doc.m_fThickness = 0.25f;
  const testutil::RecordedSheet sheet{doc};
  EXPECT_EQ(sheet.dc.CallsOf(Kind::TextOut).back().strText, "tp= 0.250\"");
  EXPECT_EQ(s_strScratch, "tp= 0.250\"");
}

}  // namespace
