#pragma once
/// A schedule worked through in the browser: checked whole first, as the
/// command line does, then its results table and summary lines made a few
/// thousand rows at a time, so that the page can show how far it is.

#include <cstddef>
#include <string>

#include "files/file_reading.h"
#include "model/document_file.h"
#include "model/panel_schedule.h"

class ScheduleRun {
 public:
  /// strName names the schedule in the messages, as the user picked it;
  /// base gives the texts a row leaves blank.
  ScheduleRun(std::string strBytes, std::string strName, const DocumentFileContents& base);

  /// Reads every row: an empty string, or the schedule's first problem
  /// with its line ("panels.csv line 7, column thickness: '3/8' is not a
  /// number"). Nothing else works before it has passed.
  const std::string& Check();
  std::size_t PanelCount() const { return m_nPanels; }
  /// The note the command line prints about rows of empty cells it passed
  /// over ("panels.csv line 9: skipped 3 rows whose cells are all empty,
  /// the first here"), or empty.
  const std::string& SkippedNote() const { return m_strSkipped; }

  /// The next piece of the results table, up to nRows rows (the header with
  /// the first), byte for byte as --results writes it.
  std::string Step(std::size_t nRows);
  /// Rows done so far.
  std::size_t Done() const { return m_results.PanelCount(); }
  /// The summary lines of the rows done since the last call, as JSON: an
  /// array of the table's texts for each (the captions first, once).
  std::string TakeSummary();

 private:
  // The schedule's bytes, read from the start as often as needed.
  class Source final : public platform::ByteSource {
   public:
    explicit Source(const std::string& strBytes) : m_bytes(strBytes) {}
    std::size_t Read(char* pBuffer, std::size_t nCount) override;

   private:
    std::string_view m_bytes;
  };

  std::string m_strBytes;
  std::string m_strName;
  DocumentFileContents m_base;
  std::string m_strProblem;
  std::string m_strSkipped;
  std::size_t m_nPanels = 0;
  bool m_bChecked = false;
  Source m_resultsSource{m_strBytes};
  PanelRows m_results{m_resultsSource, m_strName, m_base};
  std::string m_strSummary;
  bool m_bCaptionsGiven = false;
};
