#pragma once
/// A schedule worked through in the browser, a few thousand rows at a time
/// so that the page can show how far it is: each row checked as the command
/// line checks it, and its results line made as it is read, kept only if
/// the whole schedule reads. The summary's lines are kept as values and
/// written out a page at a time, as the page shows them.

#include <cstddef>
#include <string>
#include <vector>

#include "files/file_reading.h"
#include "model/document_file.h"
#include "model/panel_schedule.h"
#include "sheet/summary_page.h"

class ScheduleRun {
 public:
  /// strName is the schedule's file name as the user picked it, which the
  /// messages show as the command line shows a name; base gives the texts a
  /// row leaves blank.
  ScheduleRun(std::string strBytes, std::string strName, const DocumentFileContents& base);

  /// Reads up to nRows more rows and gives their piece of the results table
  /// (the header with the first row), byte for byte as --results writes it.
  std::string Step(std::size_t nRows);
  /// Whether the schedule has been read to its end, or to its first
  /// problem.
  bool Finished() const { return m_bFinished; }
  /// Once finished: empty, or the problem with its line ("panels.csv line
  /// 7, column thickness: '3/8' is not a number"), the results then void.
  /// A schedule over kMaxScheduleBytes is refused unread, as the command
  /// line refuses it.
  const std::string& Problem() const { return m_strTooLarge.empty() ? m_results.Problem() : m_strTooLarge; }
  /// Once finished: the note the command line prints about rows of empty
  /// cells it passed over, or empty.
  const std::string& SkippedNote() const { return m_strSkipped; }
  /// Panels read so far, and how far into the schedule's bytes.
  std::size_t Done() const { return m_results.PanelCount(); }
  std::size_t BytesRead() const { return m_strBytes.size() - m_source.Left(); }
  std::size_t Bytes() const { return m_strBytes.size(); }

  /// The summary's captions and the texts of up to nCount lines from line
  /// nFirst (from 0), as JSON: an array of arrays of texts.
  std::string SummaryTexts(std::size_t nFirst, std::size_t nCount) const;

  /// Bytes read from the start of a text that outlives the source.
  class Source final : public platform::ByteSource {
   public:
    explicit Source(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Read(char* pBuffer, std::size_t nCount) override;
    std::size_t Left() const { return m_bytes.size(); }

   private:
    std::string_view m_bytes;
  };

  /// What another pass over the rows reads them again from: the bytes, the
  /// name the messages give them and the texts a row leaves blank.
  std::string_view ScheduleBytes() const { return m_strBytes; }
  const std::string& Name() const { return m_strName; }
  const DocumentFileContents& Base() const { return m_base; }

 private:

  std::string m_strBytes;
  std::string m_strName;
  DocumentFileContents m_base;
  Source m_source{m_strBytes};
  PanelRows m_results{m_source, m_strName, m_base};
  bool m_bFinished = false;
  std::string m_strTooLarge;
  std::string m_strSkipped;
  std::vector<SummaryLine> m_lines;
};
