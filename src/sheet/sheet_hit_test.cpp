#include "sheet/sheet_hit_test.h"

#include <cstdint>

#include "model/brace_sizing.h"
#include "res/resource_ids.h"

using namespace platform;

namespace {

// The row is 8 after any repaint; anything else still gives a rectangle, never
// an overflow.
std::int32_t RowOffset(std::int32_t nBlockRow, std::int64_t nFromRow) {
  // Worked out in 64 bits, where 200 times any 32-bit row fits.
  const std::int64_t n = -200 * std::int64_t{nBlockRow} - nFromRow;
  return TruncateToInt32(static_cast<double>(n)).value_or(n < 0 ? INT32_MIN : INT32_MAX);
}

}  // namespace

RECT TitleBlockHitRect() { return RECT{750, 500, 7500, -1500}; }

// Row 8 gives a top of -200 * 8 - 500 = -2100 and a bottom of -2700.
RECT InputBlockHitRect(std::int32_t nBlockRow) {
  return RECT{1050, RowOffset(nBlockRow, 500), 4000, RowOffset(nBlockRow, 1100)};
}

bool HitsProjectInfo(const PageMapping& mapping, POINT ptClient) {
  return PtInRect(mapping.LPtoDP(TitleBlockHitRect()), ptClient);
}

bool HitsPlateInput(const PageMapping& mapping, POINT ptClient, std::int32_t nBlockRow, const RECT& rcSketch) {
  return PtInRect(mapping.LPtoDP(InputBlockHitRect(nBlockRow)), ptClient) ||
         PtInRect(mapping.LPtoDP(rcSketch), ptClient);
}

RECT SheetRegionRect(SheetRegion region, std::int32_t nBlockRow, const RECT& rcSketch) {
  switch (region) {
    case SheetRegion::TitleBlock:
      return RECT{750, -500, 7500, -1500};
    case SheetRegion::InputRows:
      return InputBlockHitRect(nBlockRow);
    case SheetRegion::Results:
      // The lines start under the input rows' values and run to about x
      // 4000; the frame leaves room for a diameter or a thickness wider
      // than usual.
      return RECT{1050, RowOffset(nBlockRow, 1700), 4500, RowOffset(nBlockRow, 2050)};
    case SheetRegion::PlateSketch:
      return rcSketch;
  }
  return {};
}

int SheetEditAt(const platform::PageMapping& mapping, platform::POINT ptClient, std::int32_t nBlockRow,
                const platform::RECT& rcSketch, int nAfterDialog) {
  if (nAfterDialog == 0 && HitsProjectInfo(mapping, ptClient)) return IDD_PROJECT_INFO;
  if (nAfterDialog != IDD_PLATE_INPUT && HitsPlateInput(mapping, ptClient, nBlockRow, rcSketch))
    return IDD_PLATE_INPUT;
  return 0;
}
