/*
 * Holds the values repaints share and the clock behind the sheet's date. SetSheetClock stores its
 * settings in function-local statics, which SheetNow and SheetDate read at each later call.
 */
#include "sheet/sheet_state.h"

#include <utility>

std::string s_strScratch;
std::int32_t s_nBlockRow = 0;
platform::RECT s_rcSketch{};

namespace {

SheetClock& Clock() {
  static SheetClock clock;
  return clock;
}

bool& InUtc() {
  static bool bUtc = false;
  return bUtc;
}

std::int32_t& UtcOffset() {
  static std::int32_t nOffset = 0;
  return nOffset;
}

}  // namespace

void SetSheetClock(SheetClock clock, bool bUtc, std::int32_t nUtcOffset) {
  Clock() = std::move(clock);
  InUtc() = bUtc;
  UtcOffset() = bUtc ? nUtcOffset : 0;
}

std::time_t SheetNow() { return Clock() ? Clock()() : std::time(nullptr); }

std::tm SheetDate() {
  const std::time_t now = SheetNow();
  std::tm date{};
  if (InUtc()) {
    // The shift comes before the split into fields, so 23:30 UTC with 3600 becomes 00:30 the next
    // day.
    const std::time_t shifted = now + UtcOffset();
    gmtime_r(&shifted, &date);
  } else {
    localtime_r(&now, &date);
  }
  return date;
}
