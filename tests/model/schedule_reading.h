#pragma once
// A schedule read whole the way the batch reads it, row by row through
// PanelRows, and the results table the batch's writer makes of it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_reading.h"
#include "model/document_file.h"

namespace testutil {

struct ScheduleRead {
  /// Empty, or the first problem, as PanelRows gives it.
  std::string strProblem;
  /// Each panel's sheet, up to the problem.
  std::vector<DocumentFileContents> panels;
  /// The line each panel's row starts on.
  std::vector<std::size_t> lines;
  /// The results table of those panels, written a row at a time.
  std::string strResults;
};

ScheduleRead ReadSchedule(platform::ByteSource& source, std::string_view strFileName,
                          const DocumentFileContents& base);
/// A schedule's bytes named PANELS.csv, the defaults as its base.
ScheduleRead ReadSchedule(std::string_view bytes);
ScheduleRead ReadSchedule(std::string_view bytes, const DocumentFileContents& base);

}  // namespace testutil
