#include "app/batch_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/batch_progress.h"
#include "app/command_line.h"
#include "app/held_signals.h"
#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "files/atomic_file.h"
#include "files/output_lock.h"
#include "files/size_limit.h"
#include "files/file_reading.h"
#include "files/file_descriptor.h"
#include "sheet/schedule_package.h"
#include "text/utf8.h"

// A run reads the schedule once to check it whole, writing the results
// table into its staged file on the way, and then again for the package:
// memory does not grow with the schedule. The outputs are put in place
// together at the end, and not at all when the schedule is bad.

namespace {

bool IsStandardStream(const std::filesystem::path& path) { return path == kStandardStream; }

// How a message names an output.
std::string Quoted(const std::filesystem::path& path) {
  return IsStandardStream(path) ? std::string("standard output") : platform::QuotedName(path.native());
}

// The outputs that are files of their own: standard output is none, and
// takes no lock.
std::vector<std::filesystem::path> LockedFiles(const std::vector<std::filesystem::path>& outputs) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& output : outputs)
    if (!IsStandardStream(output)) files.push_back(output);
  return files;
}

// Every file the run was given by name: its clean-up leaves them alone.
std::vector<std::filesystem::path> NamedFiles(const CommandLineRequest& request,
                                              const std::vector<std::filesystem::path>& outputs) {
  std::vector<std::filesystem::path> named = LockedFiles(outputs);
  if (!IsStandardStream(request.panels)) named.push_back(request.panels);
  if (request.document) named.push_back(*request.document);
  return named;
}

// The outputs in order, the package first; or why one cannot be written.
// Nothing the run reads may be one of its outputs, nor one output the
// other; standard input and output are no file of their own.
std::string CheckOutputs(const CommandLineRequest& request, std::vector<std::filesystem::path>& outputs) {
  if (request.output) outputs.push_back(*request.output);
  if (request.results) outputs.push_back(*request.results);
  // Standard input and output are compared by the files they are, if any.
  const auto Named = [](const std::filesystem::path& path, const char* pszDescriptor) {
    return IsStandardStream(path) ? std::filesystem::path(pszDescriptor) : path;
  };
  const std::filesystem::path panels = Named(request.panels, "/proc/self/fd/0");
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::filesystem::path output = Named(outputs[i], "/proc/self/fd/1");
    if (platform::NameTheSameFile(output, panels))
      return Quoted(outputs[i]) + " is the schedule itself" +
             (IsStandardStream(request.panels) ? " (standard input)" : "") + "; name another file";
    if (request.document && platform::NameTheSameFile(output, *request.document))
      return Quoted(outputs[i]) + " is the document FILE itself; name another file";
    if (IsStandardStream(outputs[i])) {
      // Closed when the run began: there is /dev/null for reading.
      const int nFlags = ::fcntl(STDOUT_FILENO, F_GETFL);
      if (nFlags < 0 || (nFlags & O_ACCMODE) == O_RDONLY)
        return "could not write standard output: " + platform::ErrnoText(nFlags < 0 ? errno : EBADF);
      continue;
    }
    if (i > 0 && platform::NameTheSameFile(output, outputs[0])) return "--export and --results name the same file";
    if (std::string strProblem = platform::OutputProblem(output); !strProblem.empty())
      return "could not write " + Quoted(outputs[i]) + ": " + strProblem;
  }
  return LockNameProblem(LockedFiles(outputs), NamedFiles(request, outputs));
}

// The schedule as the run reads it, as often as it needs to.
struct Schedule {
  platform::RereadableFile file{kMaxScheduleBytes};
  std::string strName;      // as a problem's place names it
  std::string strReadName;  // as "Could not read" names it
  DocumentFileContents base;
  std::size_t nPanels = 0;
  std::optional<std::uint64_t> digest;  // of the bytes the check read
};

// A schedule edited while the run reads it again and again would give
// outputs of different rows, even when every row still reads.
std::string ChangedProblem(const Schedule& schedule) {
  return schedule.strReadName + " changed while Korvane read it; nothing was written";
}

std::string OpenSchedule(const std::filesystem::path& panels, Schedule& schedule) {
  const bool bStandardInput = IsStandardStream(panels);
  schedule.strName = bStandardInput ? std::string("standard input") : platform::EscapedText(panels.native());
  schedule.strReadName = bStandardInput ? schedule.strName : platform::QuotedName(panels.native());
  // A schedule from a pipe is kept in a temporary file, to be read again.
  const std::string strReason = bStandardInput ? schedule.file.OpenStandardInput() : schedule.file.Open(panels);
  if (!strReason.empty()) return platform::CouldNotReadMessage(schedule.strReadName, strReason);
  return {};
}

// Reads the schedule from its start, giving each panel to onPanel, which
// returns the reason it cannot go on, or nothing, and the rows at the end of
// a whole pass to onEnd. Returns the first problem: reading, onPanel's, a
// bad row, or once the schedule is checked, the file no longer being what
// was checked.
template <typename OnPanel, typename OnEnd>
std::string ForEachPanel(Schedule& schedule, OnPanel onPanel, OnEnd onEnd) {
  schedule.file.Rewind();
  PanelRows rows(schedule.file, schedule.strName, schedule.base);
  std::string strStopped;
  while (strStopped.empty() && rows.Next()) strStopped = onPanel(rows);
  if (!schedule.file.Error().empty())
    return platform::CouldNotReadMessage(schedule.strReadName, schedule.file.Error());
  if (!strStopped.empty()) return strStopped;
  // Once checked, a row that no longer reads is a change too.
  if (schedule.digest && (!rows.Problem().empty() || schedule.file.Digest() != *schedule.digest))
    return ChangedProblem(schedule);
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

// What stops a pass over the rows once a signal is waiting.
constexpr const char* kInterrupted = "interrupted";

// The results table, written into its staged file a piece at a time as the
// rows are read.
class ResultsStage {
 public:
  explicit ResultsStage(platform::StagedFile& staged) : m_staged(staged), m_strWriteReason(staged.StartStaging()) {}

  void Add(const PanelRows& rows) {
    if (!m_strWriteReason.empty()) return;
    AppendResults(m_strPiece, rows);
    if (m_strPiece.size() >= kPieceBytes) {
      m_strWriteReason = platform::WriteAll(m_staged.Descriptor(), m_strPiece);
      m_strPiece.clear();
    }
  }
  /// The rest of the table, on the disk; empty, or why it could not be written.
  std::string Finish() {
    if (m_strWriteReason.empty()) m_strWriteReason = platform::WriteAll(m_staged.Descriptor(), m_strPiece);
    if (m_strWriteReason.empty()) m_strWriteReason = m_staged.FinishStaging();
    return m_strWriteReason;
  }

 private:
  static constexpr std::size_t kPieceBytes = 256 * 1024;
  platform::StagedFile& m_staged;
  std::string m_strPiece;
  std::string m_strWriteReason;
};

// The first pass: every row checked, nothing kept but the count, so that a
// bad schedule stops the run before any file is put in place. The results
// table needs nothing but each row: pResults, if given, takes them as they
// come.
std::string CheckSchedule(Schedule& schedule, bool bQuiet, ResultsStage* pResults) {
  return ForEachPanel(
      schedule,
      [&](const PanelRows& rows) -> std::string {
        if (pResults) pResults->Add(rows);
        if (HeldSignals::Pending()) return kInterrupted;
        return {};
      },
      [&](const PanelRows& rows) {
        schedule.nPanels = rows.PanelCount();
        schedule.digest = schedule.file.Digest();
        if (!bQuiet) SaySkippedRows(schedule, rows);
      });
}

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

// The package's bytes, into its staged file as the pages are written.
class StagedSink final : public platform::PdfSink {
 public:
  explicit StagedSink(int fd) : m_fd(fd) {}
  std::string Write(std::string_view bytes) override { return platform::WriteAll(m_fd, bytes); }

 private:
  int m_fd;
};

// The PDF package: the summary, if asked for, from one pass over the rows,
// then one page a panel from another, written into the staged file as the
// rows are read.
StageProblem StagePackage(Schedule& schedule, CKorvaneDoc& doc, platform::StagedFile& staged,
                          BatchProgress& progress, bool bSummary) {
  if (std::string strReason = staged.StartStaging(); !strReason.empty()) return {{}, strReason};
  StagedSink sink(staged.Descriptor());
  SchedulePackage package(sink, doc, schedule.nPanels, bSummary);
  if (bSummary) {
    const std::string strProblem = ForEachPanel(schedule, [&](const PanelRows& rows) -> std::string {
      package.AddSummaryRow(rows);
      if (HeldSignals::Pending()) return kInterrupted;
      return package.Error();
    });
    if (strProblem.empty()) package.EndSummary();
    if (!package.Error().empty() || !strProblem.empty()) return FromPass(strProblem, package.Error());
  }
  const std::string strProblem = ForEachPanel(schedule, [&](const PanelRows& rows) -> std::string {
    package.AddSheet(rows, doc);
    progress.Update(rows.PanelCount());
    if (HeldSignals::Pending()) return kInterrupted;
    return package.Error();
  });
  if (!package.Error().empty() || !strProblem.empty()) return FromPass(strProblem, package.Error());
  if (std::string strReason = package.Finish(); !strReason.empty()) return {{}, strReason};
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

// Each page takes and gives back the same few hundred kilobytes. Left to
// itself the allocator hands them to the system after every page and takes
// them again, which costs a seventh of the run; what it keeps instead does
// not grow with the schedule.
void KeepPagesMemory() {
  ::mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  ::mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

// Another run writing the same outputs waits its turn, from the check,
// which writes the results, to the commit; then what a run that did not
// finish left beside them goes. The reason it could not lock; empty also
// when a signal came while it waited.
std::string LockOutputs(const CommandLineRequest& request, const std::vector<std::filesystem::path>& outputs,
                        platform::OutputLocks& locks) {
  const auto Waiting = [&](const std::filesystem::path& path, long nProcess) {
    if (!request.bQuiet) SayWaiting(path, nProcess);
  };
  const std::vector<std::filesystem::path> files = LockedFiles(outputs);
  if (std::string strReason = locks.Lock(files, Waiting); !strReason.empty()) {
    if (HeldSignals::Pending()) return {};
    return strReason;
  }
  const std::vector<std::filesystem::path> named = NamedFiles(request, outputs);
  for (const std::filesystem::path& output : files) {
    const std::vector<std::filesystem::path> removed = platform::RemoveLeftovers(output, named);
    if (!request.bQuiet) SayLeftoversRemoved(output, removed);
  }
  return {};
}

std::vector<platform::StagedFile> StagedFiles(const std::vector<std::filesystem::path>& outputs) {
  std::vector<platform::StagedFile> staged;
  for (const std::filesystem::path& output : outputs) {
    if (IsStandardStream(output)) {
      staged.emplace_back(platform::StandardOutput{});
    } else {
      staged.emplace_back(output);
    }
  }
  return staged;
}

int FailWriting(const std::vector<std::filesystem::path>& outputs, const std::vector<platform::StagedFile>& staged,
                std::size_t i, const std::string& strReason) {
  const std::string strNeither = outputs.size() > 1 ? "; neither file was changed" : "";
  // Contents for a device or standard output wait in the temporary folder,
  // whose trouble (a full disk) is not the output's.
  if (!staged[i].SpoolFolder().empty())
    return Fail("could not keep what goes to " + Quoted(outputs[i]) + " in the temporary folder " +
                staged[i].SpoolFolder() + ": " + strReason + strNeither);
  return Fail("could not write " + Quoted(outputs[i]) + ": " + strReason + strNeither);
}

// The document FILE, or the defaults, and the schedule opened for its passes.
std::string OpenInputs(const CommandLineRequest& request, CKorvaneDoc& doc, Schedule& schedule) {
  if (request.document) {
    const platform::FileStatus status = doc.OnOpenDocument(*request.document);
    if (!status.Ok()) return status.strError;
  }
  // Taken before the first sheet changes doc.
  schedule.base = ContentsOf(doc);
  return OpenSchedule(request.panels, schedule);
}

}  // namespace

int RunBatchCommand(const CommandLineRequest& request) {
  KeepPagesMemory();
  std::vector<std::filesystem::path> outputs;
  if (std::string strProblem = CheckOutputs(request, outputs); !strProblem.empty()) return Fail(strProblem);
  CKorvaneDoc doc;
  Schedule schedule;
  if (std::string strProblem = OpenInputs(request, doc, schedule); !strProblem.empty()) return Fail(strProblem);

  // A signal waits until the staged files are cleaned up or put in place: a
  // file half renamed would be worse than either state. Declared first so
  // that it ends the run only after the staged files are gone.
  const HeldSignals held;
  platform::OutputLocks locks;
  const std::string strLockProblem = LockOutputs(request, outputs, locks);
  if (HeldSignals::Pending()) return kUsageExitCode;
  if (!strLockProblem.empty()) return Fail("could not lock the outputs: " + strLockProblem);
  std::vector<platform::StagedFile> staged = StagedFiles(outputs);
  std::optional<ResultsStage> results;
  if (request.results) results.emplace(staged.back());
  const std::string strScheduleProblem = CheckSchedule(schedule, request.bQuiet, results ? &*results : nullptr);
  if (HeldSignals::Pending()) return kUsageExitCode;
  if (!strScheduleProblem.empty()) return Fail(strScheduleProblem);
  if (results)
    if (std::string strReason = results->Finish(); !strReason.empty())
      return FailWriting(outputs, staged, outputs.size() - 1, strReason);

  BatchProgress progress(request.bQuiet ? nullptr : stderr, ::isatty(STDERR_FILENO) == 1, schedule.nPanels);
  if (request.output) {
    const StageProblem problem = StagePackage(schedule, doc, staged.front(), progress, request.bSummary);
    if (HeldSignals::Pending()) return kUsageExitCode;
    if (!problem.strReadProblem.empty()) return Fail(problem.strReadProblem);
    if (!problem.strWriteReason.empty()) return FailWriting(outputs, staged, 0, problem.strWriteReason);
  }
  // A signal while the results alone were flushed: nothing goes in place.
  if (HeldSignals::Pending()) return kUsageExitCode;
  progress.Finish();

  const std::string strProblem = CommitOutputs(outputs, staged);
  if (HeldSignals::Pending()) return kUsageExitCode;
  if (!strProblem.empty()) return Fail(strProblem);
  return 0;
}
