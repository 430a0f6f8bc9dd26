#include "app/batch_command.h"

#include <QByteArray>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/batch_progress.h"
#include "app/command_line.h"
#include "app/sheet_export.h"
#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "platform/atomic_file.h"
#include "platform/file_reading.h"

namespace {

int Fail(const std::string& strMessage) {
  std::fprintf(stderr, "korvane: %s\n", strMessage.c_str());
  return 2;
}

bool IsStandardStream(const std::filesystem::path& path) { return path == kStandardStream; }

// How a message names an output.
std::string Quoted(const std::filesystem::path& path) {
  return IsStandardStream(path) ? std::string("standard output") : "\"" + path.string() + "\"";
}

// A signal that would end the run while the outputs are put in place waits
// until they are: a file half renamed would be worse than either state. Any
// thread may take the signal, so it is caught, not blocked.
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
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  static inline std::atomic<int> s_nPending{0};
  struct sigaction m_previous[std::size(kSignals)] {};
};

}  // namespace

int RunBatchCommand(const CommandLineRequest& request) {
  // Nothing the run reads may be one of its outputs, nor one output the
  // other; standard input and output are no file of their own.
  const std::filesystem::path& panels = request.panels;
  const std::optional<std::filesystem::path>& document = request.document;
  std::vector<std::filesystem::path> outputs;
  if (request.output) outputs.push_back(*request.output);
  if (request.results) outputs.push_back(*request.results);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::filesystem::path& output = outputs[i];
    if (IsStandardStream(output)) continue;
    if (!IsStandardStream(panels) && platform::NameTheSameFile(output, panels))
      return Fail(Quoted(output) + " is the schedule itself; name another file");
    if (document && platform::NameTheSameFile(output, *document))
      return Fail(Quoted(output) + " is the document FILE itself; name another file");
    if (i > 0 && platform::NameTheSameFile(output, outputs[0]))
      return Fail(std::string("--export and --results name the same file"));
    if (std::string strProblem = platform::OutputProblem(output); !strProblem.empty())
      return Fail("could not write " + Quoted(output) + ": " + strProblem);
  }

  CKorvaneDoc doc;
  if (document) {
    const platform::FileStatus status = doc.OnOpenDocument(*document);
    if (!status.Ok()) return Fail(status.strError);
  }
  PanelSchedule schedule;
  std::string strPanelsName = panels.string();
  if (IsStandardStream(panels)) {
    strPanelsName = "standard input";
    std::string strBytes;
    if (std::string strReason = platform::ReadStandardInput(kMaxScheduleBytes, strBytes); !strReason.empty())
      return Fail("Could not read standard input: " + strReason + ".");
    if (std::string strProblem = ReadPanelSchedule(strBytes, strPanelsName, doc, schedule); !strProblem.empty())
      return Fail(strProblem);
  } else if (std::string strProblem = LoadPanelSchedule(panels, doc, schedule); !strProblem.empty()) {
    return Fail(strProblem);
  }
  // Spreadsheets save the rows below a table as rows of empty cells.
  if (const std::size_t nSkipped = schedule.Table().m_nSkippedRecords; nSkipped > 0 && !request.bQuiet) {
    const std::string strWhere = strPanelsName + " line " + std::to_string(schedule.Table().m_nFirstSkippedLine);
    if (nSkipped == 1) {
      std::fprintf(stderr, "korvane: %s: skipped a row whose cells are all empty\n", strWhere.c_str());
    } else {
      std::fprintf(stderr, "korvane: %s: skipped %zu rows whose cells are all empty, the first here\n",
                   strWhere.c_str(), nSkipped);
    }
  }

  // Everything is made in memory first; only then do the files change.
  const bool bPackage = request.output.has_value();
  const bool bResults = request.results.has_value();
  BatchProgress progress(request.bQuiet ? nullptr : stderr, ::isatty(STDERR_FILENO) == 1,
                         schedule.PanelCount());
  std::vector<std::string> contents;
  if (bPackage) {
    SheetPdfWriter writer;
    for (std::size_t i = 0; i < schedule.PanelCount(); ++i) {
      ApplyContents(schedule.PanelContents(i), doc);
      writer.AddSheet(doc);
      progress.Update(i + 1);
    }
    const QByteArray bytes = writer.Finish();
    contents.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  if (bResults) contents.push_back(WriteResultsCsv(schedule));
  progress.Finish();

  // Declared first so that a deferred signal ends the run only after the
  // staged files have cleaned up.
  const DeferredSignals deferred;
  std::vector<platform::StagedFile> staged;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (IsStandardStream(outputs[i])) {
      staged.emplace_back(platform::StandardOutput{});
    } else {
      staged.emplace_back(outputs[i]);
    }
    if (std::string strReason = staged.back().Stage(contents[i]); !strReason.empty())
      return Fail("could not write " + Quoted(outputs[i]) + ": " + strReason +
                  (outputs.size() > 1 ? "; neither file was changed" : ""));
  }
  const platform::CommitFailure failure = platform::CommitStagedFiles(staged);
  if (!failure.strReason.empty()) {
    std::string strMessage = "could not write " + Quoted(outputs[failure.nFile]) + ": " + failure.strReason;
    if (outputs.size() > 1 && failure.notReverted.empty()) strMessage += "; neither file was changed";
    for (const std::size_t nKept : failure.notReverted)
      strMessage += "; " + Quoted(outputs[nKept]) + " was written all the same and could not be put back";
    return Fail(strMessage);
  }
  return 0;
}
