#include "app/batch_command.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/batch_progress.h"
#include "app/command_line.h"
#include "app/sheet_export.h"
#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "files/atomic_file.h"
#include "files/file_reading.h"
#include "formats/pdf_outline.h"
#include "files/qt/descriptor_device.h"
#include "sheet/summary_page.h"

// A run reads the schedule once to check it whole, writes nothing when it
// is bad, and then reads it again for each output, which streams into its
// staged file: memory does not grow with the schedule. The outputs are put
// in place together at the end.

namespace {

bool IsStandardStream(const std::filesystem::path& path) { return path == kStandardStream; }

// How a message names an output.
std::string Quoted(const std::filesystem::path& path) {
  return IsStandardStream(path) ? std::string("standard output") : "\"" + path.string() + "\"";
}

// A signal that would end the run while the outputs are staged or put in
// place waits until they are cleaned up or in place. Any thread may take the
// signal, so it is caught, not blocked.
class DeferredSignals {
 public:
  DeferredSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = [](int nSignal) { s_nPending.store(nSignal); };
      sigemptyset(&action.sa_mask);
      ::sigaction(kSignals[i], &action, &m_previous[i]);
    }
  }
  ~DeferredSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
    if (const int nSignal = s_nPending.exchange(0); nSignal != 0) std::raise(nSignal);
  }
  /// Whether a signal is waiting to end the run.
  static bool Pending() { return s_nPending.load() != 0; }
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  static inline std::atomic<int> s_nPending{0};
  struct sigaction m_previous[std::size(kSignals)] {};
};

// The outputs in order, the package first; or why one cannot be written.
// Nothing the run reads may be one of its outputs, nor one output the
// other; standard input and output are no file of their own.
std::string CheckOutputs(const CommandLineRequest& request, std::vector<std::filesystem::path>& outputs) {
  if (request.output) outputs.push_back(*request.output);
  if (request.results) outputs.push_back(*request.results);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::filesystem::path& output = outputs[i];
    if (IsStandardStream(output)) continue;
    if (!IsStandardStream(request.panels) && platform::NameTheSameFile(output, request.panels))
      return Quoted(output) + " is the schedule itself; name another file";
    if (request.document && platform::NameTheSameFile(output, *request.document))
      return Quoted(output) + " is the document FILE itself; name another file";
    if (i > 0 && platform::NameTheSameFile(output, outputs[0])) return "--export and --results name the same file";
    if (std::string strProblem = platform::OutputProblem(output); !strProblem.empty())
      return "could not write " + Quoted(output) + ": " + strProblem;
  }
  return {};
}

// The schedule as the run reads it, as often as it needs to.
struct Schedule {
  platform::RereadableFile file{kMaxScheduleBytes};
  std::string strName;      // as a problem's place names it
  std::string strReadName;  // as "Could not read" names it
  DocumentFileContents base;
  std::size_t nPanels = 0;
};

std::string OpenSchedule(const std::filesystem::path& panels, Schedule& schedule) {
  const bool bStandardInput = IsStandardStream(panels);
  schedule.strName = bStandardInput ? std::string("standard input") : panels.string();
  schedule.strReadName = bStandardInput ? schedule.strName : "\"" + panels.string() + "\"";
  // A schedule from a pipe is kept in a temporary file, to be read again.
  const std::string strReason = bStandardInput ? schedule.file.OpenStandardInput() : schedule.file.Open(panels);
  if (!strReason.empty()) return "Could not read " + schedule.strReadName + ": " + strReason + ".";
  return {};
}

// Reads the schedule from its start, giving each panel to onPanel, which
// returns the reason it cannot go on, or nothing, and the rows at the end of
// a whole pass to onEnd. Returns the first problem: reading, a bad row (the
// file changed since it was checked), or onPanel's.
template <typename OnPanel, typename OnEnd>
std::string ForEachPanel(Schedule& schedule, OnPanel onPanel, OnEnd onEnd) {
  schedule.file.Rewind();
  PanelRows rows(schedule.file, schedule.strName, schedule.base);
  std::string strStopped;
  while (strStopped.empty() && rows.Next()) strStopped = onPanel(rows);
  if (!schedule.file.Error().empty())
    return "Could not read " + schedule.strReadName + ": " + schedule.file.Error() + ".";
  if (!strStopped.empty()) return strStopped;
  if (!rows.Problem().empty()) return rows.Problem();
  onEnd(rows);
  return {};
}

template <typename OnPanel>
std::string ForEachPanel(Schedule& schedule, OnPanel onPanel) {
  return ForEachPanel(schedule, onPanel, [](const PanelRows&) {});
}

// Spreadsheets save the rows below a table as rows of empty cells.
void SaySkippedRows(const Schedule& schedule, const PanelRows& rows) {
  const std::string strNote = SkippedRowsNote(rows, schedule.strName);
  if (!strNote.empty()) std::fprintf(stderr, "korvane: %s\n", strNote.c_str());
}

// The first pass: every row checked, nothing kept but the count, so that a
// bad schedule stops the run before any file is made.
std::string CheckSchedule(Schedule& schedule, bool bQuiet) {
  return ForEachPanel(
      schedule, [](const PanelRows&) { return std::string(); },
      [&](const PanelRows& rows) {
        schedule.nPanels = rows.PanelCount();
        if (!bQuiet) SaySkippedRows(schedule, rows);
      });
}

// What stops a pass over the rows once a signal is waiting.
constexpr const char* kInterrupted = "interrupted";

// Why staging an output stopped: the schedule could not be read, or the
// output could not be written.
struct StageProblem {
  std::string strReadProblem;
  std::string strWriteReason;
};

// Splits what a pass over the rows returned into its kind.
StageProblem FromPass(const std::string& strProblem, const std::string& strWriteReason) {
  if (!strWriteReason.empty()) return {{}, strWriteReason};
  return {strProblem, {}};
}

// The PDF package: one page a panel, drawn into the staged file as the rows
// are read.
// The summary pages, a page of lines at a time from a pass over the rows,
// with the title block of the document FILE or the defaults.
std::string AddSummaryPages(Schedule& schedule, const CKorvaneDoc& doc, SheetPdfWriter& writer,
                            const platform::DescriptorDevice& device) {
  const std::size_t nPageCount = SummaryPageCount(schedule.nPanels);
  std::size_t nPage = 0;
  std::vector<SummaryLine> lines;
  lines.reserve(kSummaryLinesPerPage);
  const std::string strProblem = ForEachPanel(schedule, [&](const PanelRows& rows) -> std::string {
    lines.push_back(
        {PanelName(rows), rows.GetPlate(), rows.Sizing(), SummaryPanelPage(schedule.nPanels, rows.PanelCount() - 1)});
    if (lines.size() == SummaryLinesOfPage(schedule.nPanels, nPage).nCount) {
      writer.AddSummaryPage(doc, lines, nPage++, nPageCount);
      lines.clear();
    }
    if (DeferredSignals::Pending()) return kInterrupted;
    return device.Error();
  });
  if (!strProblem.empty()) return strProblem;
  // A schedule without panels still has its page, which says so.
  if (nPage == 0) writer.AddSummaryPage(doc, lines, nPage, nPageCount);
  return {};
}

// The package's outline: the summary, then each panel's sheet by its name,
// appended to the finished PDF as an incremental update.
StageProblem AddOutline(Schedule& schedule, int fd) {
  platform::PdfOutlineWriter outline(fd);
  if (std::string strReason = outline.Open(); !strReason.empty()) return {{}, "the outline: " + strReason};
  std::string strWriteReason = outline.Add("Summary", 0);
  const std::size_t nFirstSheet = SummaryPageCount(schedule.nPanels);
  const std::string strProblem = ForEachPanel(schedule, [&](const PanelRows& rows) -> std::string {
    if (strWriteReason.empty()) strWriteReason = outline.Add(PanelName(rows), nFirstSheet + rows.PanelCount() - 1);
    if (DeferredSignals::Pending()) return kInterrupted;
    return strWriteReason;
  });
  if (strWriteReason.empty()) strWriteReason = outline.Finish();
  return FromPass(strProblem, strWriteReason);
}

StageProblem StagePackage(Schedule& schedule, CKorvaneDoc& doc, platform::StagedFile& staged,
                          BatchProgress& progress, bool bSummary) {
  if (std::string strReason = staged.StartStaging(); !strReason.empty()) return {{}, strReason};
  platform::DescriptorDevice device(staged.Descriptor());
  SheetPdfWriter writer(device);
  if (bSummary) {
    const std::string strProblem = AddSummaryPages(schedule, doc, writer, device);
    if (!device.Error().empty() || !strProblem.empty()) return FromPass(strProblem, device.Error());
  }
  const std::string strProblem = ForEachPanel(schedule, [&](const PanelRows& rows) -> std::string {
    rows.ApplyTo(doc);
    writer.AddSheet(doc);
    progress.Update(rows.PanelCount());
    if (DeferredSignals::Pending()) return kInterrupted;
    return device.Error();
  });
  if (!device.Error().empty() || !strProblem.empty()) return FromPass(strProblem, device.Error());
  writer.Finish();
  if (std::string strReason = device.Flush(); !strReason.empty()) return {{}, strReason};
  if (bSummary) {
    const StageProblem problem = AddOutline(schedule, staged.Descriptor());
    if (!problem.strReadProblem.empty() || !problem.strWriteReason.empty()) return problem;
  }
  return {{}, staged.FinishStaging()};
}

// The results table, written into the staged file a piece at a time.
StageProblem StageResults(Schedule& schedule, platform::StagedFile& staged) {
  if (std::string strReason = staged.StartStaging(); !strReason.empty()) return {{}, strReason};
  constexpr std::size_t kPieceBytes = 256 * 1024;
  std::string strPiece;
  std::string strWriteReason;
  const std::string strProblem = ForEachPanel(schedule, [&](const PanelRows& rows) -> std::string {
    if (rows.PanelCount() == 1) AppendResultsHeader(strPiece, rows);
    AppendResultsRow(strPiece, rows);
    if (strPiece.size() >= kPieceBytes) {
      strWriteReason = platform::WriteAll(staged.Descriptor(), strPiece);
      strPiece.clear();
    }
    if (DeferredSignals::Pending()) return kInterrupted;
    return strWriteReason;
  });
  if (!strWriteReason.empty() || !strProblem.empty()) return FromPass(strProblem, strWriteReason);
  if (std::string strReason = platform::WriteAll(staged.Descriptor(), strPiece); !strReason.empty())
    return {{}, strReason};
  return {{}, staged.FinishStaging()};
}

// Puts every staged output in place, or none.
std::string CommitOutputs(const std::vector<std::filesystem::path>& outputs, std::vector<platform::StagedFile>& staged) {
  const platform::CommitFailure failure = platform::CommitStagedFiles(staged);
  if (failure.strReason.empty()) return {};
  std::string strMessage = "could not write " + Quoted(outputs[failure.nFile]) + ": " + failure.strReason;
  if (outputs.size() > 1 && failure.notReverted.empty()) strMessage += "; neither file was changed";
  for (const std::size_t nKept : failure.notReverted)
    strMessage += "; " + Quoted(outputs[nKept]) + " was written all the same and could not be put back";
  return strMessage;
}

}  // namespace

int RunBatchCommand(const CommandLineRequest& request) {
  // Each page takes and gives back the same few hundred kilobytes. Left to
  // itself the allocator hands them to the system after every page and
  // takes them again, which costs a seventh of the run; what it keeps
  // instead does not grow with the schedule.
  ::mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  ::mallopt(M_TOP_PAD, 16 * 1024 * 1024);
  std::vector<std::filesystem::path> outputs;
  if (std::string strProblem = CheckOutputs(request, outputs); !strProblem.empty()) return Fail(strProblem);

  CKorvaneDoc doc;
  if (request.document) {
    const platform::FileStatus status = doc.OnOpenDocument(*request.document);
    if (!status.Ok()) return Fail(status.strError);
  }
  Schedule schedule;
  // Taken before the first sheet changes doc.
  schedule.base = ContentsOf(doc);
  if (std::string strProblem = OpenSchedule(request.panels, schedule); !strProblem.empty()) return Fail(strProblem);
  if (std::string strProblem = CheckSchedule(schedule, request.bQuiet); !strProblem.empty()) return Fail(strProblem);

  // A signal waits until the staged files are cleaned up or put in place: a
  // file half renamed would be worse than either state. Declared first so
  // that it ends the run only after the staged files are gone.
  const DeferredSignals deferred;
  std::vector<platform::StagedFile> staged;
  for (const std::filesystem::path& output : outputs) {
    if (IsStandardStream(output)) {
      staged.emplace_back(platform::StandardOutput{});
    } else {
      staged.emplace_back(output);
    }
  }
  BatchProgress progress(request.bQuiet ? nullptr : stderr, ::isatty(STDERR_FILENO) == 1, schedule.nPanels);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const bool bPackage = request.output && i == 0;
    const StageProblem problem = bPackage ? StagePackage(schedule, doc, staged[i], progress, request.bSummary)
                                          : StageResults(schedule, staged[i]);
    if (DeferredSignals::Pending()) return 2;
    if (!problem.strReadProblem.empty()) return Fail(problem.strReadProblem);
    if (!problem.strWriteReason.empty())
      return Fail("could not write " + Quoted(outputs[i]) + ": " + problem.strWriteReason +
                  (outputs.size() > 1 ? "; neither file was changed" : ""));
  }
  progress.Finish();

  if (std::string strProblem = CommitOutputs(outputs, staged); !strProblem.empty()) return Fail(strProblem);
  return 0;
}
