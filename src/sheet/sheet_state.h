#pragma once
/// The values a repaint shares with the rest of the program.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "graphics/gdi.h"

/// Sheet texts are formatted into this just before they are drawn.
extern std::string s_strScratch;
/// The input block's row: 0 until the first repaint, then 8. The double-click
/// hit test reads it.
extern std::int32_t s_nBlockRow;
/// The plate rectangle of the last repaint, in page units (y up); all zeros
/// before the first repaint and where the sketch has no coordinates.
extern platform::RECT s_rcSketch;

/// Where the title block's date comes from.
using SheetClock = std::function<std::time_t()>;
/// Replaces the clock (tests, a fixed date for files that must come out the
/// same); an empty one restores the system's. With bUtc the date is the
/// day in UTC, moved by nUtcOffset seconds (a time zone the machine running
/// the core does not know, as in a browser), else the local day.
void SetSheetClock(SheetClock clock, bool bUtc = false, std::int32_t nUtcOffset = 0);
/// The time the next date is formatted from.
std::time_t SheetNow();
/// The day and time of SheetNow() the sheet shows.
std::tm SheetDate();
