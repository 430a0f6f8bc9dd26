/*
 * Holds the values a repaint leaves for others, and the replaceable clock behind the sheet's date.
 */
#include "sheet/sheet_state.h"

#include <utility>

std::string s_strScratch;
std::int32_t s_nBlockRow = 0;
platform::RECT s_rcSketch{};

namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
SheetClock& Clock() {
  static SheetClock clock;
  return clock;
}

bool& InUtc() {
  static bool bUtc = false;
  return bUtc;
}

}  // namespace

void SetSheetClock(SheetClock clock, bool bUtc) {
  Clock() = std::move(clock);
  InUtc() = bUtc;
}

std::time_t SheetNow() { return Clock() ? Clock()() : std::time(nullptr); }

std::tm SheetDate() {
  const std::time_t now = SheetNow();
  std::tm date{};
  if (InUtc()) {
    gmtime_r(&now, &date);
  } else {
    localtime_r(&now, &date);
  }
  return date;
}
