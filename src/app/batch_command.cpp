#include "app/batch_command.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QFileInfo>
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
#include "app/sheet_export.h"
#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "platform/atomic_file.h"

namespace {

// The single sheet's values: in a batch they come from the schedule.
constexpr const char* kSheetOnlyOptions[] = {"side-a",  "side-b",  "thickness",  "correction", "poisson", "client",
                                             "project", "task",    "project-no", "engineer",   "dpi"};

int Fail(const std::string& strMessage) {
  std::fprintf(stderr, "korvane: %s\n", strMessage.c_str());
  return 2;
}

int Fail(const QString& strMessage) { return Fail(strMessage.toStdString()); }

std::filesystem::path PathOf(const QString& str) { return std::filesystem::path(str.toStdString()); }

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Whether two names lead to one file, also through links, or would once
// written.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
  const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return canonicalA == canonicalB;
}

// Why a file could not be written there, before the run spends its time:
// its folder must exist and take new files, and it must not be a folder
// itself. Writing finds any other reason.
std::string WriteProblem(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "it is a folder";
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::generic_category().message(errno);
  return {};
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

void AddBatchOptions(QCommandLineParser& parser) {
  parser.addOption({QStringLiteral("batch"),
                    QStringLiteral("The schedule: a CSV file with one panel a row; with --export PACKAGE.pdf, one "
                                   "sheet a panel."),
                    QStringLiteral("PANELS")});
  parser.addOption({QStringLiteral("results"), QStringLiteral("With --batch: the schedule with its results to RESULTS."),
                    QStringLiteral("RESULTS")});
  parser.addOption({QStringLiteral("quiet"), QStringLiteral("With --batch: show no progress.")});
}

QStringList BatchOnlyOptionNames() { return {QStringLiteral("results"), QStringLiteral("quiet")}; }

int RunBatchCommand(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes the calculation sheets of a schedule of panels."));
  AddBatchOptions(parser);
  parser.addOption({QStringLiteral("export"), QStringLiteral("Write one sheet a panel to PACKAGE (.pdf)."),
                    QStringLiteral("PACKAGE")});
  // Known, so that they are refused with a reason rather than as unknown.
  for (const char* pszName : kSheetOnlyOptions) {
    QCommandLineOption option(QString::fromLatin1(pszName), QString(), QStringLiteral("VALUE"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A saved Korvane document whose texts the panels fall back to."));
  if (!parser.parse(arguments)) return Fail(parser.errorText());

  for (const char* pszName : kSheetOnlyOptions)
    if (parser.isSet(QString::fromLatin1(pszName)))
      return Fail(QStringLiteral("--%1 does not go with --batch: each panel's values come from the schedule's "
                                 "columns, or from FILE")
                      .arg(QString::fromLatin1(pszName)));
  for (const char* pszName : {"batch", "export", "results"})
    if (parser.values(QString::fromLatin1(pszName)).size() > 1)
      return Fail(QStringLiteral("--%1 can be given only once").arg(QString::fromLatin1(pszName)));
  // "--batch --export X.pdf" takes "--export" as the schedule's name.
  for (const char* pszName : {"batch", "export", "results"}) {
    const QString strName = QString::fromLatin1(pszName);
    if (parser.value(strName).startsWith(QLatin1String("--")))
      return Fail(QStringLiteral("--%1 needs a file name, not '%2'").arg(strName, parser.value(strName)));
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) return Fail(QStringLiteral("only one document can be given as FILE"));

  const QString strPanels = parser.value(QStringLiteral("batch"));
  if (strPanels.isEmpty()) return Fail(QStringLiteral("--batch needs a schedule (a CSV file)"));
  const bool bPackage = parser.isSet(QStringLiteral("export"));
  const bool bResults = parser.isSet(QStringLiteral("results"));
  if (!bPackage && !bResults)
    return Fail(QStringLiteral("--batch needs --export PACKAGE.pdf, --results RESULTS.csv, or both"));
  const QString strPackage = parser.value(QStringLiteral("export"));
  const QString strResults = parser.value(QStringLiteral("results"));
  if (bPackage && strPackage.isEmpty()) return Fail(QStringLiteral("--export needs a file name"));
  if (bResults && strResults.isEmpty()) return Fail(QStringLiteral("--results needs a file name"));
  if (bPackage && QFileInfo(strPackage).suffix().toLower() != QLatin1String("pdf"))
    return Fail(QStringLiteral("%1: a package is a PDF; the file name must end in .pdf").arg(strPackage));

  // Nothing the run reads may be one of its outputs, nor one output the other.
  const std::filesystem::path panels = PathOf(strPanels);
  const std::optional<std::filesystem::path> document =
      positional.isEmpty() ? std::nullopt : std::optional(PathOf(positional.front()));
  std::vector<std::filesystem::path> outputs;
  if (bPackage) outputs.push_back(PathOf(strPackage));
  if (bResults) outputs.push_back(PathOf(strResults));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::filesystem::path& output = outputs[i];
    if (SameFile(output, panels)) return Fail(Quoted(output) + " is the schedule itself; name another file");
    if (document && SameFile(output, *document))
      return Fail(Quoted(output) + " is the document FILE itself; name another file");
    if (i > 0 && SameFile(output, outputs[0])) return Fail(std::string("--export and --results name the same file"));
    if (std::string strProblem = WriteProblem(output); !strProblem.empty())
      return Fail("could not write " + Quoted(output) + ": " + strProblem);
  }

  CKorvaneDoc doc;
  if (document) {
    const platform::FileStatus status = doc.OnOpenDocument(*document);
    if (!status.Ok()) return Fail(status.strError);
  }
  PanelSchedule schedule;
  if (std::string strProblem = LoadPanelSchedule(panels, doc, schedule); !strProblem.empty()) return Fail(strProblem);

  // Everything is made in memory first; only then do the files change.
  BatchProgress progress(parser.isSet(QStringLiteral("quiet")) ? nullptr : stderr, ::isatty(STDERR_FILENO) == 1,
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
    staged.emplace_back(outputs[i]);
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
