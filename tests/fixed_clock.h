#pragma once
/// The sheet's clock held at noon of 5 March 2001 where the test runs, for
/// the life of a scope.

#include <ctime>

#include "sheet/sheet_state.h"

namespace testutil {

// Noon in the test's own time zone, not at one moment for every zone: the
// sheet shows the local date, and from UTC-12 to UTC+14 no moment falls on
// the same day everywhere.
class FixedClock {
 public:
  FixedClock() {
    std::tm noon{};
    noon.tm_year = 2001 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 5;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t now = std::mktime(&noon);
    SetSheetClock([now] { return now; });
  }
  ~FixedClock() { SetSheetClock({}); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace testutil
