#pragma once
/// A schedule's PDF package made in the browser a few rows at a time, from
/// a schedule read whole without a problem: the same passes as the command
/// line's (the summary's, then the sheets'), the file's bytes handed to the
/// sink as they are written, so that the module holds none of the package
/// but the writer's buffer.

#include <cstddef>
#include <optional>
#include <string>

#include "formats/pdf_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "browser/schedule_run.h"
#include "sheet/schedule_package.h"

class PackageRun {
 public:
  /// schedule and sink must outlive the run. The date is the sheet clock's
  /// when the run begins.
  PackageRun(const ScheduleRun& schedule, bool bSummary, platform::PdfSink& sink);
  PackageRun(const PackageRun&) = delete;
  PackageRun& operator=(const PackageRun&) = delete;

  /// Up to nRows more rows of the pass the run is in (the rest of the file
  /// at the end).
  void Step(std::size_t nRows);
  bool Finished() const { return m_bFinished; }
  /// Once finished: empty, or why the package could not be made.
  const std::string& Problem() const { return m_strProblem; }
  /// How far the passes are, as a fraction.
  double Progress() const;

 private:
  void StartPass();
  void EndPass();

  const ScheduleRun& m_schedule;
  CKorvaneDoc m_doc;
  std::optional<SchedulePackage> m_package;
  bool m_bSummaryPass;
  std::optional<ScheduleRun::Source> m_source;
  std::optional<PanelRows> m_rows;
  std::size_t m_nRowsDone = 0;
  bool m_bFinished = false;
  std::string m_strProblem;
};
