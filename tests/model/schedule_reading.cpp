/*
 * Drains a schedule through PanelRows into one ScheduleRead, with the overloads that take bytes
 * wrapping them in a TextSource and ending in the same loop.
 */
#include "tests/model/schedule_reading.h"

#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "tests/files/text_source.h"

namespace testutil {

ScheduleRead ReadSchedule(platform::ByteSource& source, std::string_view strFileName,
                          const DocumentFileContents& base) {
  ScheduleRead read;
  PanelRows rows(source, strFileName, base);
  CKorvaneDoc sheet;
  while (rows.Next()) {
    // The count is 1 only at the first panel, so the header goes in once, and no panels leaves
    // strResults empty.
    if (rows.PanelCount() == 1) AppendResultsHeader(read.strResults, rows);
    AppendResultsRow(read.strResults, rows);
    rows.ApplyTo(sheet);
    // Taken after ApplyTo, since the next row reuses the same sheet.
    read.panels.push_back(ContentsOf(sheet));
    read.lines.push_back(rows.Row().FieldLine(0));
  }
  read.strProblem = rows.Problem();
  return read;
}

ScheduleRead ReadSchedule(std::string_view bytes, const DocumentFileContents& base) {
  TextSource source(bytes);
  return ReadSchedule(source, "PANELS.csv", base);
}

ScheduleRead ReadSchedule(std::string_view bytes) { return ReadSchedule(bytes, ContentsOf(CKorvaneDoc())); }

}  // namespace testutil
