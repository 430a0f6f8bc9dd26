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

}  // namespace

void SetSheetClock(SheetClock clock) { Clock() = std::move(clock); }

std::time_t SheetNow() { return Clock() ? Clock()() : std::time(nullptr); }
