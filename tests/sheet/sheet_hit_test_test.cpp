#include "sheet/sheet_hit_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "sheet/plate_sketch.h"
#include "tests/sheet/sheet_test_support.h"

namespace {

using platform::PageMapping;
using platform::POINT;
using platform::RECT;

// Unscrolled at 96 dpi, where a page unit is a thousandth of an inch: x 750 maps to pixel 72, and
// y -1500 to pixel 144 counted downwards.
constexpr PageMapping kScreen96{96.0, 96.0, 0, 0};

// The plate rectangle a repaint of these sides stores.
RECT SketchOf(float a, float b) {
  CKorvaneDoc doc;
  doc.m_fSideA = a;
  doc.m_fSideB = b;
  // The repaint runs while this object is built, so the sides must be set before it and the global
  // read after it.
  const testutil::RecordedSheet sheet{doc};
  return s_rcSketch;
}

POINT Device(const PageMapping& mapping, int x, int y) { return mapping.LPtoDP(POINT{x, y}); }
// Halves in page units and maps afterwards, which also works for a reversed rectangle. The default
// plate gives x (4816 + 6483) / 2 = 5649, the half dropped, and y (-2000 - 2832) / 2 = -2416.
POINT CentreOf(const PageMapping& mapping, const RECT& rc) {
  return Device(mapping, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}
// Steps in pixels, because one page unit is less than a tenth of a pixel at 96 dpi and would often
// stay on the same pixel.
POINT Offset(POINT pt, int dx, int dy) { return POINT{pt.x + dx, pt.y + dy}; }

// One point and the state it is judged against. Row and sketch travel with the case instead of
// being read from the globals, so the state before a first repaint can be tested after SketchOf
// has already repainted. The answers are two flags because both can be true at once. The table
// fills the members by position, so their order matters.
struct HitCase {
  std::string strName;
  PageMapping mapping;
  POINT ptClient;
  std::int32_t nBlockRow;
  RECT rcSketch;
  bool bProjectInfo;
  bool bPlateInput;
};

TEST(SheetHitTest, RectanglesInPageUnits) {
  EXPECT_EQ(TitleBlockHitRect(), (RECT{750, 500, 7500, -1500}));
  // Row 8 puts the top at -500 - 8 * 200 = -2100, and the band is 600 high.
  EXPECT_EQ(InputBlockHitRect(8), (RECT{1050, -2100, 4000, -2700}));
  // Before any repaint the row is 0: the band lies inside the title block's.
  EXPECT_EQ(InputBlockHitRect(0), (RECT{1050, -500, 4000, -1100}));
}

TEST(SheetHitTest, RowsFarOutsideTheSheetStillGiveARectangle) {
  // 200 times this row does not fit in 32 bits: the edge has to stop at the limit instead of
  // wrapping round to the other sign.
  EXPECT_EQ(InputBlockHitRect(INT32_MAX).top, INT32_MIN);
  EXPECT_EQ(InputBlockHitRect(INT32_MIN).bottom, INT32_MAX);
}

TEST(SheetHitTest, WhichEditADoubleClickOpens) {
  const RECT rcDefault = SketchOf(10.0f, 20.0f);
  // Many cases below are placed by these edges, so the test stops here if the plate has moved.
  ASSERT_EQ(rcDefault, (RECT{4816, -2000, 6483, -2832}));
  const RECT rcSideAZero = SketchOf(0.0f, 20.0f);
  const RECT rcSideANegative = SketchOf(-10.0f, 20.0f);
  // The thickness row is about 226 pixels down the page, below the title band's end at 144.
  // Scrolled by these offsets it appears inside that band's pixels, so a hit test that ignored the
  // scroll would open the wrong edit.
  const PageMapping scrolled{96.0, 96.0, 120, 150};
  const PageMapping fine{144.0, 144.0, 0, 0};
  const PageMapping& s = kScreen96;

  // Left and top edges belong to a rectangle, right and bottom edges do not. For the title band at
  // 96 dpi, x 72 hits and 71 misses, while 719 hits and 720 misses. At 144 dpi its bottom edge is
  // 1500 * 144 / 1000 = 216, so 215 is the last row that hits.
  const std::vector<HitCase> cases = {
      // The title block's band and the margin above it.
      {"title band", s, Device(s, 4000, -1000), 8, rcDefault, true, false},
      {"client line", s, Device(s, 2500, -650), 8, rcDefault, true, false},
      {"margin above the band", s, Device(s, 4000, -100), 8, rcDefault, true, false},
      {"page's top edge", s, POINT{400, 0}, 8, rcDefault, true, false},
      {"band's left edge", s, Device(s, 750, -1000), 8, rcDefault, true, false},
      {"left of the band", s, Offset(Device(s, 750, -1000), -1, 0), 8, rcDefault, false, false},
      {"last column of the band", s, Offset(Device(s, 7500, -1000), -1, 0), 8, rcDefault, true, false},
      {"band's right edge", s, Device(s, 7500, -1000), 8, rcDefault, false, false},
      {"last row of the band", s, Offset(Device(s, 4000, -1500), 0, -1), 8, rcDefault, true, false},
      {"band's bottom edge", s, Device(s, 4000, -1500), 8, rcDefault, false, false},
      {"Input: heading", s, Device(s, 1000, -1750), 8, rcDefault, false, false},
      // The three input rows.
      {"plate size row", s, Device(s, 1500, -2150), 8, rcDefault, false, true},
      {"thickness row", s, Device(s, 2800, -2350), 8, rcDefault, false, true},
      {"k and Poisson row", s, Device(s, 3900, -2600), 8, rcDefault, false, true},
      {"rows' top edge", s, Device(s, 2000, -2100), 8, rcDefault, false, true},
      {"above the rows", s, Offset(Device(s, 2000, -2100), 0, -1), 8, rcDefault, false, false},
      {"rows' bottom edge", s, Device(s, 2000, -2700), 8, rcDefault, false, false},
      {"rows' left edge", s, Device(s, 1050, -2300), 8, rcDefault, false, true},
      {"left of the rows", s, Offset(Device(s, 1050, -2300), -1, 0), 8, rcDefault, false, false},
      {"rows' right edge", s, Device(s, 4000, -2300), 8, rcDefault, false, false},
      // The drawn plate and what stands around it.
      {"inside the plate", s, Device(s, 5650, -2416), 8, rcDefault, false, true},
      {"thickness label in the plate", s, Device(s, 5600, -2400), 8, rcDefault, false, true},
      {"plate's top-left corner", s, Device(s, 4816, -2000), 8, rcDefault, false, true},
      {"plate's right edge", s, Device(s, 6483, -2400), 8, rcDefault, false, false},
      {"plate's bottom edge", s, Device(s, 5650, -2832), 8, rcDefault, false, false},
      {"dimension line a", s, Device(s, 7033, -2400), 8, rcDefault, false, false},
      {"label a", s, Device(s, 6720, -2340), 8, rcDefault, false, false},
      {"dimension line b", s, Device(s, 5650, -3132), 8, rcDefault, false, false},
      {"label b", s, Device(s, 5500, -3110), 8, rcDefault, false, false},
      {"results", s, Device(s, 2000, -3350), 8, rcDefault, false, false},
      {"formulation figure", s, Device(s, 2500, -6000), 8, rcDefault, false, false},
      // The same page positions after scrolling; the unscrolled reading of
      // the first point would be the title block.
      {"scrolled: thickness row", scrolled, Device(scrolled, 2800, -2350), 8, rcDefault, false, true},
      {"scrolled: plate", scrolled, Device(scrolled, 5650, -2416), 8, rcDefault, false, true},
      {"scrolled: title band", scrolled, Device(scrolled, 4000, -1000), 8, rcDefault, true, false},
      {"scrolled: results", scrolled, Device(scrolled, 2000, -3350), 8, rcDefault, false, false},
      {"unscrolled reading", s, Device(scrolled, 2800, -2350), 8, rcDefault, true, false},
      // Another resolution: the same page positions.
      {"144 dpi: thickness row", fine, Device(fine, 2800, -2350), 8, rcDefault, false, true},
      {"144 dpi: band's bottom edge", fine, POINT{500, 216}, 8, rcDefault, false, false},
      {"144 dpi: last row of the band", fine, POINT{500, 215}, 8, rcDefault, true, false},
      // A side of zero draws the plate as a line, a negative side reversed:
      // neither opens anything, the rows still do.
      {"side a zero: on the drawn line", s, CentreOf(s, rcSideAZero), 8, rcSideAZero, false, false},
      {"side a zero: rows", s, Device(s, 2800, -2350), 8, rcSideAZero, false, true},
      {"side a negative: drawn plate", s, CentreOf(s, rcSideANegative), 8, rcSideANegative, false, false},
      {"side a negative: rows", s, Device(s, 2800, -2350), 8, rcSideANegative, false, true},
      // Before the first repaint: no sketch, and the rows' band inside the title block.
      {"no repaint: sketch area", s, Device(s, 5650, -2416), 0, RECT{}, false, false},
      {"no repaint: input rows", s, Device(s, 2800, -2350), 0, RECT{}, false, false},
      {"no repaint: band of row 0", s, Device(s, 2000, -800), 0, RECT{}, true, true},
      {"no repaint: title band", s, Device(s, 5000, -800), 0, RECT{}, true, false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.strName);
    EXPECT_EQ(HitsProjectInfo(c.mapping, c.ptClient), c.bProjectInfo);
    EXPECT_EQ(HitsPlateInput(c.mapping, c.ptClient, c.nBlockRow, c.rcSketch), c.bPlateInput);
  }
}

TEST(SheetHitTest, SketchOfADegenerateSideIsEmptyOrReversed) {
  // Side b runs across the sketch and side a down it, so a zero a takes away the height and leaves
  // the width.
  const RECT rcZero = kScreen96.LPtoDP(SketchOf(0.0f, 20.0f));
  EXPECT_EQ(rcZero.top, rcZero.bottom);
  EXPECT_LT(rcZero.left, rcZero.right);
  // A negative a swaps left and right but keeps the vertical order. Top is the smaller number here
  // because pixels count downwards; in page units it is the larger.
  const RECT rcNegative = kScreen96.LPtoDP(SketchOf(-10.0f, 20.0f));
  EXPECT_GT(rcNegative.left, rcNegative.right);
  EXPECT_LT(rcNegative.top, rcNegative.bottom);
}

}  // namespace

namespace {

// Enter on a part of the sheet opens what a double-click in its middle opens
// (the results, which a double-click leaves alone, open the plate they come
// from), and the frame the screen shows goes round what the part draws.
TEST(SheetRegions, OpenWhatADoubleClickOnThemOpens) {
  const RECT rcSketch = SketchOf(10.0f, 20.0f);
  const struct {
    SheetRegion region;
    RECT rcPage;
    bool bProjectInfo;  // what Enter opens: Project Information, or Plate Input
    bool bDoubleClickOpens;
  } cases[] = {
      {SheetRegion::TitleBlock, RECT{750, -500, 7500, -1500}, true, true},
      {SheetRegion::InputRows, RECT{1050, -2100, 4000, -2700}, false, true},
      // Lines at y -3300 and -3500, each 150 high.
      {SheetRegion::Results, RECT{1050, -3300, 4500, -3650}, false, false},
      {SheetRegion::PlateSketch, rcSketch, false, true},
  };
  ASSERT_EQ(std::size(cases), kSheetRegions.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(kSheetRegions[i], c.region) << i;
    EXPECT_EQ(SheetRegionRect(c.region, 8, rcSketch), c.rcPage) << i;
    EXPECT_EQ(OpensProjectInfo(c.region), c.bProjectInfo) << i;
    const POINT ptCentre = CentreOf(kScreen96, c.rcPage);
    EXPECT_EQ(HitsProjectInfo(kScreen96, ptCentre), c.bDoubleClickOpens && c.bProjectInfo) << i;
    EXPECT_EQ(HitsPlateInput(kScreen96, ptCentre, 8, rcSketch), c.bDoubleClickOpens && !c.bProjectInfo) << i;
  }
}

}  // namespace

TEST(SheetHitTest, ADoubleClickOpensProjectInformationThenPlateInput) {
  const RECT rcDefault = SketchOf(10.0f, 20.0f);
  const PageMapping& s = kScreen96;
  struct EditCase {
    const char* pszName;
    POINT ptClient;
    std::int32_t nBlockRow;
    RECT rcSketch;
    std::vector<int> dialogs;
  };
  const std::vector<EditCase> cases = {
      {"title band", Device(s, 4000, -1000), 8, rcDefault, {IDD_PROJECT_INFO}},
      {"thickness row", Device(s, 2800, -2350), 8, rcDefault, {IDD_PLATE_INPUT}},
      {"inside the plate", Device(s, 5650, -2416), 8, rcDefault, {IDD_PLATE_INPUT}},
      {"results", Device(s, 2000, -3350), 8, rcDefault, {}},
      // Before the first repaint the rows' band lies inside the title block.
      {"no repaint: band of row 0", Device(s, 2000, -800), 0, RECT{}, {IDD_PROJECT_INFO, IDD_PLATE_INPUT}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    std::vector<int> opened;
    for (int nDialog = 0; opened.size() < 4 && (nDialog = SheetEditAt(s, c.ptClient, c.nBlockRow, c.rcSketch, nDialog));)
      opened.push_back(nDialog);
    EXPECT_EQ(opened, c.dialogs);
  }
}

TEST(SheetHitTest, PlateInputIsAskedAgainOnTheSheetDrawnAfterProjectInformation) {
  // Project Information closed on a sheet whose rows moved away from the point.
  const POINT pt = Device(kScreen96, 2000, -800);
  EXPECT_EQ(SheetEditAt(kScreen96, pt, 0, RECT{}, IDD_PROJECT_INFO), IDD_PLATE_INPUT);
  EXPECT_EQ(SheetEditAt(kScreen96, pt, 8, RECT{}, IDD_PROJECT_INFO), 0);
}
