#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

namespace {

using Action = StartupCommand::Action;

QStringList Arguments(const std::vector<const char*>& args) {
  QStringList list{QStringLiteral("korvane")};
  for (const char* psz : args) list << QString::fromUtf8(psz);
  return list;
}

std::string Describe(const std::vector<const char*>& args) {
  std::string str = "korvane";
  for (const char* psz : args) str += std::string(" '") + psz + "'";
  return str;
}

TEST(ParseCommandLine, OpensTheWindowWithTheFileGiven) {
  struct Case {
    std::vector<const char*> args;
    const char* pszFile;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"panel.kvn"}, "panel.kvn"},
      {{"/home/eng/jobs/Träger Nord.kvn"}, "/home/eng/jobs/Träger Nord.kvn"},
      {{"--", "-odd-name.kvn"}, "-odd-name.kvn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const StartupCommand command = ParseCommandLine(Arguments(c.args));
    EXPECT_EQ(command.eAction, Action::OpenWindow);
    EXPECT_EQ(command.strFile, QString::fromUtf8(c.pszFile));
    EXPECT_EQ(command.nExitCode, 0);
  }
}

TEST(ParseCommandLine, VersionIsTheVersionRecords) {
  EXPECT_EQ(VersionText(), QStringLiteral("Korvane " KORVANE_PROJECT_VERSION));
  EXPECT_EQ(VersionText(), QStringLiteral("Korvane 1.0.0.1"));
  for (const char* pszOption : {"--version", "-v"}) {
    SCOPED_TRACE(pszOption);
    const StartupCommand command = ParseCommandLine(Arguments({pszOption}));
    EXPECT_EQ(command.eAction, Action::Exit);
    EXPECT_EQ(command.nExitCode, 0);
    EXPECT_EQ(command.strOutput, QStringLiteral("Korvane 1.0.0.1\n"));
  }
}

TEST(ParseCommandLine, HelpListsTheFileTheVersionAndTheExport) {
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {"--help"}, {"-h"}, {"panel.kvn", "--help"}, {"--version", "--help"}}) {
    SCOPED_TRACE(Describe(args));
    const StartupCommand command = ParseCommandLine(Arguments(args));
    EXPECT_EQ(command.eAction, Action::Exit);
    EXPECT_EQ(command.nExitCode, 0);
    const QString& str = command.strOutput;
    // Qt names the program as it was started.
    const QString strUsage = QStringLiteral("Usage: %1 [options] [FILE]\n").arg(QCoreApplication::arguments().front());
    EXPECT_TRUE(str.startsWith(strUsage)) << str.toStdString();
    for (const char* pszText : {"-h, --help", "-v, --version", "--export <OUT>", "--dpi <N>", "--side-a <VALUE>",
                                "--engineer <TEXT>", "A Korvane document to open."})
      EXPECT_TRUE(str.contains(QString::fromUtf8(pszText))) << pszText;
  }
}

TEST(ParseCommandLine, ExportGoesToTheExportCommand) {
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {"--export", "sheet.pdf"},
           {"--export=sheet.png", "--dpi", "300"},
           {"--export", "sheet.svg", "panel.kvn", "--side-a", "12", "--client", "Acme"}}) {
    SCOPED_TRACE(Describe(args));
    EXPECT_EQ(ParseCommandLine(Arguments(args)).eAction, Action::Export);
  }
}

TEST(ParseCommandLine, RefusesWhatItCannotFollow) {
  struct Case {
    std::vector<const char*> args;
    const char* pszMessage;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "Unknown option 'bogus'."},
      {{"-x", "panel.kvn"}, "Unknown option 'x'."},
      {{"--help-all"}, "Unknown option 'help-all'."},
      {{"a.kvn", "b.kvn"}, "only one document can be opened at a time"},
      {{""}, "the document's name is empty"},
      {{"--side-a", "12"}, "--side-a goes with --export"},
      {{"panel.kvn", "--engineer", "K. Ito"}, "--engineer goes with --export"},
      {{"--dpi", "300"}, "--dpi goes with --export"},
      {{"--export"}, "Missing value after '--export'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const StartupCommand command = ParseCommandLine(Arguments(c.args));
    EXPECT_EQ(command.eAction, Action::Exit);
    EXPECT_EQ(command.nExitCode, kUsageExitCode);
    EXPECT_EQ(command.strOutput, QStringLiteral("korvane: %1\nTry 'korvane --help' for the options.\n")
                                     .arg(QString::fromUtf8(c.pszMessage)));
  }
}

TEST(PrintStartupOutput, HelpToStandardOutputErrorsToStandardError) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrintStartupOutput(ParseCommandLine(Arguments({"--version"}))), 0);
  EXPECT_EQ(PrintStartupOutput(ParseCommandLine(Arguments({"--bogus"}))), kUsageExitCode);
  const std::string strOut = testing::internal::GetCapturedStdout();
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(strOut, "Korvane 1.0.0.1\n");
  EXPECT_EQ(strErr, "korvane: Unknown option 'bogus'.\nTry 'korvane --help' for the options.\n");
}

TEST(NeedsNoDisplay, OnlyForTextAndExport) {
  struct Case {
    std::vector<const char*> args;
    bool bNoDisplay;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"panel.kvn"}, false},
      {{"--help"}, true},
      {{"-h"}, true},
      {{"panel.kvn", "--version"}, true},
      {{"-v"}, true},
      {{"--export", "a.pdf"}, true},
      {{"--export=a.pdf"}, true},
      {{"--", "--help"}, false},
      {{"--helpful"}, false},
      {{"--exporter"}, false},
      {{"--batch", "panels.csv", "--export", "package.pdf"}, true},
      {{"--batch=panels.csv"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    std::vector<const char*> argv{"korvane"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(NeedsNoDisplay(static_cast<int>(argv.size()), argv.data()), c.bNoDisplay);
    // A command line that needs no display never opens the window.
    if (c.bNoDisplay) {
      EXPECT_NE(ParseCommandLine(Arguments(c.args)).eAction, Action::OpenWindow);
    }
  }
}

}  // namespace
