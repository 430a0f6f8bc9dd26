#pragma once
/// A schedule's PDF package made in the browser a few rows at a time, from
/// a schedule read whole without a problem: the same passes as the command
/// line's (the summary's, then the sheets'), the file's bytes handed out as
/// each step writes them, so that the module holds no more of the package
/// than one step's pages.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/pdf_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "browser/schedule_run.h"
#include "sheet/schedule_package.h"

class PackageRun {
 public:
  /// schedule must outlive the run. The date is the sheet clock's when the
  /// run begins.
  PackageRun(const ScheduleRun& schedule, bool bSummary);
  PackageRun(const PackageRun&) = delete;
  PackageRun& operator=(const PackageRun&) = delete;

  /// Up to nRows more rows of the pass the run is in; the package's bytes
  /// written since the last step (the whole rest of the file at the end).
  std::string Step(std::size_t nRows);
  bool Finished() const { return m_bFinished; }
  /// Once finished: empty, or why the package could not be made.
  const std::string& Problem() const { return m_strProblem; }
  /// How far the passes are, as a fraction.
  double Progress() const;

 private:
  // The file's bytes since the last step.
  class Pieces final : public platform::PdfSink {
   public:
    std::string Write(std::string_view bytes) override {
      m_str.append(bytes);
      return {};
    }
    std::string Take() { return std::exchange(m_str, {}); }

   private:
    std::string m_str;
  };

  void StartPass();
  void EndPass();

  const ScheduleRun& m_schedule;
  CKorvaneDoc m_doc;
  Pieces m_pieces;
  std::optional<SchedulePackage> m_package;
  bool m_bSummaryPass;
  std::optional<ScheduleRun::Source> m_source;
  std::optional<PanelRows> m_rows;
  std::size_t m_nRowsDone = 0;
  bool m_bFinished = false;
  std::string m_strProblem;
};
