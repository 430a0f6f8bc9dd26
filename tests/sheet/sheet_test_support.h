#pragma once
// A recorded repaint of the sheet, at a fixed date.

#include <ctime>

#include "dib/dib.h"
#include "model/korvane_doc.h"
#include "graphics/recording_surface.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"

namespace testutil {

// Noon, so that the day is the same in every time zone's reading.
inline std::time_t LocalNoon(int nYear, int nMonth, int nDay) {
  std::tm tm{};
  tm.tm_year = nYear - 1900;
  tm.tm_mon = nMonth - 1;
  tm.tm_mday = nDay;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

struct RecordedSheet {
  explicit RecordedSheet(const CKorvaneDoc& doc, std::time_t now = LocalNoon(2001, 3, 5)) {
    SetSheetClock([now] { return now; });
    AttachSheetPictures(dibLogo, dibFormulation);
    DrawSheet(dc, doc, dibLogo, dibFormulation);
    SetSheetClock({});
  }
  CDib dibLogo;
  CDib dibFormulation;
  platform::RecordingSurface dc;
};

}  // namespace testutil
