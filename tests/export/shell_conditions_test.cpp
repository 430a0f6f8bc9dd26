// The command line under the shell's real conditions: signals that stop a
// run or were ignored from its start, pipes whose reader has gone, names
// that stand for descriptors, runs killed half way, two runs at once and a
// schedule edited while a run reads it. Each runs the program as a process
// and looks at what it left behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/ordinary_user.h"
#include "tests/export/korvane_process.h"
#include "tests/export/run_korvane.h"
#include "tests/temp_dir.h"

namespace {

using testutil::Ended;
using testutil::Process;
using testutil::ProcessOptions;

using testutil::Entries;

std::string Read(const testutil::TempDir& dir, const std::string& strName) {
  return testutil::TempDir::Read(dir.Path() / strName);
}

// A schedule of nPanels panels marked "P-1", "P-2" ...; a long note makes
// the results as large as a test needs.
std::string Schedule(const std::string& strMark, int nPanels, std::size_t nNoteBytes = 1) {
  std::string str = "mark,side_a,side_b,thickness,correction,poisson,note\n";
  for (int i = 0; i < nPanels; ++i)
    str += strMark + "-" + std::to_string(i + 1) + "," + std::to_string(10 + i) + ",20,0.375,0.8,0.3," +
           std::string(nNoteBytes, 'n') + "\n";
  return str;
}

Process Start(const testutil::TempDir& dir, const std::vector<std::string>& arguments, ProcessOptions options = {}) {
  options.folder = dir.Path();
  return Process(KORVANE_EXECUTABLE, arguments, options);
}

testutil::RunResult RunIn(const testutil::TempDir& dir, const std::vector<std::string>& arguments,
                        testutil::RunOptions options = {}) {
  options.folder = dir.Path();
  return testutil::RunProgram(KORVANE_EXECUTABLE, arguments, options);
}

// A command line as bash takes it, the program as "$0".
testutil::RunResult Bash(const testutil::TempDir& dir, const std::string& strLine, testutil::RunOptions options = {}) {
  options.folder = dir.Path();
  return testutil::RunProgram("/bin/bash", {"-c", strLine, KORVANE_EXECUTABLE}, options);
}

int PageCount(const testutil::TempDir& dir, const std::string& strPdf) {
  const std::string strInfo = testutil::RunProgram("/usr/bin/pdfinfo", {(dir.Path() / strPdf).string()}).strStdout;
  std::smatch match;
  if (!std::regex_search(strInfo, match, std::regex("Pages: +([0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

// A schedule of three panels, and what the last runs wrote to each output
// the tables' runs name.
void WriteScheduleAndLastOutputs(const testutil::TempDir& dir) {
  dir.Write("PANELS.csv", Schedule("P", 3));
  dir.Write("P.pdf", "old package");
  dir.Write("R.csv", "old results");
  dir.Write("sheet.svg", "old sheet");
}

const std::vector<std::string> kBatch{"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "R.csv", "--quiet"};

// A signal while the outputs are staged waits until they are cleaned up,
// then ends the run as it would have; one ignored from the start (nohup, a
// script's background job, which Ctrl-C at the terminal must not stop)
// stays ignored, and the run goes on. The gate holds the program inside its
// first flush to the disk, with a file staged beside its target.
TEST(Signals, HeldWhileStagedAndIgnoredWhenIgnoredFromTheStart) {
  struct Case {
    const char* pszName;
    std::vector<std::string> arguments;
    int nSignal;
    bool bIgnoredFromTheStart;
  };
  const std::vector<std::string> exportSheet{"--export", "sheet.svg"};
  const std::vector<Case> cases = {
      {"batch under nohup", kBatch, SIGHUP, true},
      {"batch as a background job", kBatch, SIGINT, true},
      {"batch stopped", kBatch, SIGTERM, false},
      {"batch interrupted", kBatch, SIGINT, false},
      {"batch hung up", kBatch, SIGHUP, false},
      {"batch quit", kBatch, SIGQUIT, false},
      {"results alone stopped", {"--batch", "PANELS.csv", "--results", "R.csv", "--quiet"}, SIGTERM, false},
      {"export stopped while it flushes", exportSheet, SIGTERM, false},
      {"export hung up while it flushes", exportSheet, SIGHUP, false},
      {"export under nohup", exportSheet, SIGHUP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    WriteScheduleAndLastOutputs(dir);
    ProcessOptions options;
    options.nGateAtFsync = 1;
    if (c.bIgnoredFromTheStart) options.ignoredSignals = {c.nSignal};
    Process run = Start(dir, c.arguments, options);
    ASSERT_TRUE(run.WaitAtGate());
    run.Signal(c.nSignal);
    run.OpenGate();
    const Ended ended = run.Wait();
    EXPECT_EQ(ended.strStderr, "");
    if (c.bIgnoredFromTheStart) {
      EXPECT_EQ(ended.nExitCode, 0);
      const bool bBatch = c.arguments.front() == "--batch";
      EXPECT_TRUE(Read(dir, bBatch ? "P.pdf" : "sheet.svg").starts_with(bBatch ? "%PDF" : "<?xml"));
    } else {
      EXPECT_EQ(ended.nSignal, c.nSignal);
      EXPECT_EQ(Read(dir, "P.pdf"), "old package");
      EXPECT_EQ(Read(dir, "R.csv"), "old results");
      EXPECT_EQ(Read(dir, "sheet.svg"), "old sheet");
    }
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "P.pdf", "R.csv", "sheet.svg"}));
  }
}

// A pipe whose reader has gone is a write error like any other: nothing
// staged is left, and both outputs change or neither.
TEST(ClosedPipes, AreWriteErrors) {
  struct Case {
    const char* pszName;
    std::vector<std::string> arguments;
    std::size_t nStdoutRead;  // read, then the reader goes, as with head -c
    bool bStderrClosed;
    int nExitCode;
    std::string strStderr;
    std::set<std::string> entries;
  };
  const std::set<std::string> kNothingNew{"PANELS.csv", "P.pdf"};
  const std::vector<Case> cases = {
      {"results into head -c 100",
       {"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "-", "--quiet"}, 100, false, 2,
       "korvane: could not write standard output: Broken pipe; neither file was changed\n", kNothingNew},
      {"results through /dev/stdout into a pipe nobody reads",
       {"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "/dev/stdout", "--quiet"}, 0, false, 2,
       "korvane: could not write \"/dev/stdout\": Broken pipe; neither file was changed\n", kNothingNew},
      {"progress into a pipe nobody reads",
       {"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "R.csv"}, 0, true, 0, "",
       {"PANELS.csv", "P.pdf", "R.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    // Results of some 120 KB: more than a pipe holds.
    dir.Write("PANELS.csv", Schedule("P", 3, 40000));
    dir.Write("P.pdf", "old package");
    ProcessOptions options;
    if (c.nStdoutRead == 0 && c.nExitCode != 0) options.eStdout = ProcessOptions::Output::kClosedPipe;
    if (c.bStderrClosed) options.eStderr = ProcessOptions::Output::kClosedPipe;
    Process run = Start(dir, c.arguments, options);
    if (c.nStdoutRead > 0) {
      EXPECT_TRUE(run.ReadStdoutAndClose(c.nStdoutRead).starts_with("mark,side_a"));
    }
    const Ended ended = run.Wait();
    EXPECT_EQ(ended.nExitCode, c.nExitCode);
    EXPECT_EQ(ended.strStderr, c.strStderr);
    EXPECT_EQ(Entries(dir), c.entries);
    EXPECT_EQ(Read(dir, "P.pdf") == "old package", c.nExitCode != 0);
  }
}

// Names that stand for a descriptor are opened as the shell opens them: the
// descriptor they name, written into, never renamed over; what bash makes
// of >(...) too.
TEST(DescriptorNames, AreTheDescriptorsTheyName) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 3));
  ASSERT_EQ(RunIn(dir, {"--batch", "PANELS.csv", "--results", "plain.csv", "--quiet"}).nExitCode, 0);
  const std::string strResults = Read(dir, "plain.csv");
  std::filesystem::remove(dir.Path() / "plain.csv");
  ASSERT_TRUE(strResults.starts_with("mark,"));
  struct Case {
    std::string strLine;
    std::string strWhere;  // the file the results end in; empty: standard output
    std::set<std::string> entries;
    std::string strAhead = {};  // what the file held before, which stays ahead of the results
  };
  const std::vector<Case> cases = {
      {R"("$0" --batch PANELS.csv --results /dev/stdout --quiet)", "", {"PANELS.csv"}},
      {R"("$0" --batch PANELS.csv --results /proc/self/fd/1 --quiet)", "", {"PANELS.csv"}},
      {R"("$0" --batch PANELS.csv --results /proc/thread-self/fd/1 --quiet)", "", {"PANELS.csv"}},
      {R"("$0" --batch PANELS.csv --results /proc/thread-self/fd/1 --quiet | cat > out.csv)", "out.csv",
       {"PANELS.csv", "out.csv"}},
      {R"(echo ahead > out.csv; "$0" --batch PANELS.csv --results /proc/thread-self/fd/1 --quiet >> out.csv)",
       "out.csv", {"PANELS.csv", "out.csv"}, "ahead\n"},
      {R"(echo ahead > out.csv; "$0" --batch PANELS.csv --results /proc/self/fd/1 --quiet >> out.csv)", "out.csv",
       {"PANELS.csv", "out.csv"}, "ahead\n"},
      {R"("$0" --batch PANELS.csv --results /dev/fd/3 --quiet 3>&1 >/dev/null)", "", {"PANELS.csv"}},
      {R"("$0" --batch PANELS.csv --results >(cat > r.csv) --quiet; wait $!)", "r.csv", {"PANELS.csv", "r.csv"}},
      {R"("$0" --batch PANELS.csv --export P.pdf --results /dev/stdout --quiet > out.csv)", "out.csv",
       {"PANELS.csv", "P.pdf", "out.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strLine);
    const testutil::RunResult result = Bash(dir, c.strLine);
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strStderr, "");
    EXPECT_EQ(c.strWhere.empty() ? result.strStdout : Read(dir, c.strWhere), c.strAhead + strResults);
    EXPECT_EQ(Entries(dir), c.entries);
    for (const std::string& strName : c.entries)
      if (strName != "PANELS.csv") std::filesystem::remove(dir.Path() / strName);
  }
}

// A standard stream closed when the run starts (<&-, >&-) is no stream: it
// is not read or written as whatever file takes its number next, and using
// it fails with "Bad file descriptor". Progress that cannot be shown does
// not stop the run.
TEST(DescriptorNames, ClosedStandardStreamsAreNoStreams) {
  struct Case {
    std::string strLine;
    int nExitCode;
    std::string strStderr;
    std::set<std::string> changed;  // outputs that hold something new
  };
  const std::vector<Case> cases = {
      {R"("$0" --batch - --results R.csv --quiet <&-)", 2,
       "korvane: Could not read standard input: Bad file descriptor.\n", {}},
      {R"("$0" --batch PANELS.csv --results /dev/stdout --quiet >&-)", 2,
       "korvane: could not write \"/dev/stdout\": Bad file descriptor\n", {}},
      {R"("$0" --batch PANELS.csv --export P.pdf --results - --quiet >&-)", 2,
       "korvane: could not write standard output: Bad file descriptor\n", {}},
      {R"("$0" --version >&-)", 2, "korvane: could not write standard output: Bad file descriptor\n", {}},
      {R"("$0" --batch PANELS.csv --export P.pdf --results R.csv 2>&-)", 0, "", {"P.pdf", "R.csv"}},
      {R"("$0" --export sheet.svg <&- >&- 2>&-)", 0, "", {"sheet.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strLine);
    testutil::TempDir dir;
    WriteScheduleAndLastOutputs(dir);
    const testutil::RunResult result = Bash(dir, c.strLine);
    EXPECT_EQ(result.nExitCode, c.nExitCode);
    EXPECT_EQ(result.strStderr, c.strStderr);
    for (const char* pszOutput : {"P.pdf", "R.csv", "sheet.svg"})
      EXPECT_EQ(Read(dir, pszOutput).starts_with("old "), !c.changed.contains(pszOutput)) << pszOutput;
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "P.pdf", "R.csv", "sheet.svg"}));
  }
}

// A dot file named ".pdf" ends in .pdf, as the shell's *.pdf takes it: it
// is written as a PDF, a sheet or a package.
TEST(DescriptorNames, ADotFileNamedPdfIsAPdf) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--export", ".pdf"}, std::vector<std::string>{"--batch", "PANELS.csv", "--export", ".pdf", "--quiet"}}) {
    SCOPED_TRACE(arguments.front());
    testutil::TempDir dir;
    dir.Write("PANELS.csv", Schedule("P", 2));
    const testutil::RunResult result = RunIn(dir, arguments);
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strStderr, "");
    EXPECT_TRUE(Read(dir, ".pdf").starts_with("%PDF-"));
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", ".pdf"}));
  }
}

// An output may not be an input, also where standard input or output is
// the file.
TEST(DescriptorNames, AnOutputThatIsAnInputThroughStandardStreamsIsRefused) {
  struct Case {
    std::string strLine;
    std::string strStderr;
  };
  const std::vector<Case> cases = {
      {R"("$0" --batch - --results R.csv < R.csv)",
       "korvane: \"R.csv\" is the schedule itself (standard input); name another file\n"},
      {R"("$0" --batch - --results /dev/stdout < R.csv >> R.csv)",
       "korvane: \"/dev/stdout\" is the schedule itself (standard input); name another file\n"},
      {R"("$0" --batch R.csv --results - >> R.csv)", "korvane: standard output is the schedule itself; name another file\n"},
      {R"("$0" --batch PANELS.csv --results - panel.kvn >> panel.kvn)",
       "korvane: standard output is the document FILE itself; name another file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strLine);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", Schedule("P", 2));
    dir.Write("R.csv", Schedule("R", 2));
    dir.Write("panel.kvn", "");
    const testutil::RunResult result = Bash(dir, c.strLine);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, c.strStderr);
    EXPECT_EQ(Read(dir, "R.csv"), Schedule("R", 2));
    EXPECT_EQ(Read(dir, "panel.kvn"), "");
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "R.csv", "panel.kvn"}));
  }
}

// The one line a run says about what an earlier one left, and the names it
// gives.
std::string ClearedLine(const std::string& strStderr) {
  std::smatch match;
  return std::regex_search(strStderr, match, std::regex("korvane: cleared up [^\n]*\n")) ? match.str() : "";
}

// What the process waits for in the kernel: empty while it runs, "0" where
// the system does not tell (or it just woke), "ended" once it has.
std::string WaitChannel(pid_t pid) {
  const std::string strProcess = "/proc/" + std::to_string(pid);
  std::ifstream stat(strProcess + "/stat");
  std::string strStat;
  std::getline(stat, strStat);
  const std::size_t nState = strStat.rfind(')');
  if (nState == std::string::npos || nState + 2 >= strStat.size()) return "ended";
  const char chState = strStat[nState + 2];
  if (chState == 'Z' || chState == 'X') return "ended";
  if (chState != 'S' && chState != 'D') return "";
  std::ifstream in(strProcess + "/wchan");
  std::string str;
  std::getline(in, str);
  return str;
}

// Whether the system tells what a process waits for: a child that waits
// for a pipe that never gives anything, asked once it sleeps.
bool TellsWaitChannels() {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    char ch;
    [[maybe_unused]] const ssize_t n = ::read(fds[0], &ch, 1);
    ::_exit(0);
  }
  // "0" also comes from a child that woke for a moment between the two
  // looks; one that waits for good shows its wait sooner or later.
  bool bTells = false;
  for (int nZeros = 0; nZeros < 1000;) {
    const std::string strWait = WaitChannel(pid);
    if (strWait == "ended") break;
    if (strWait == "0") ++nZeros;
    if (strWait.empty() || strWait == "0") {
      std::this_thread::yield();
      continue;
    }
    bTells = true;
    break;
  }
  ::close(fds[1]);
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return bTells;
}

// A run killed half way (SIGKILL, or the machine stopped) leaves what it
// had staged; the next run on the same outputs removes it and says so once.
TEST(InterruptedRuns, TheNextRunClearsWhatAKilledOneLeft) {
  struct Case {
    const char* pszName;
    std::vector<std::string> arguments;
    int nGateAtFsync;
    std::regex cleared;
    std::set<std::string> entries;
  };
  const std::vector<std::string> exportSheet{"--export", "sheet.svg"};
  const std::vector<Case> cases = {
      // The results are staged first, while the schedule is checked.
      {"batch killed with the results staged", kBatch, 1,
       std::regex("korvane: cleared up what a run that did not finish left beside \"R.csv\" "
                  "\\(\"\\.R\\.csv\\.[0-9a-f]{8}\\.tmp\"\\)\n"),
       {"PANELS.csv", "P.pdf", "R.csv"}},
      {"export killed with the old sheet kept aside", exportSheet, 2,
       std::regex("korvane: cleared up what a run that did not finish left beside \"sheet.svg\" "
                  "\\(\"\\.sheet\\.svg\\.[0-9a-f]{8}\\.old\"\\)\n"),
       {"PANELS.csv", "P.pdf", "R.csv", "sheet.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    WriteScheduleAndLastOutputs(dir);
    {
      ProcessOptions options;
      options.nGateAtFsync = c.nGateAtFsync;
      Process killed = Start(dir, c.arguments, options);
      ASSERT_TRUE(killed.WaitAtGate());
      killed.Signal(SIGKILL);
      EXPECT_EQ(killed.Wait().nSignal, SIGKILL);
    }
    EXPECT_GT(Entries(dir).size(), 4u);
    std::vector<std::string> arguments = c.arguments;
    std::erase(arguments, "--quiet");
    const testutil::RunResult next = RunIn(dir, arguments);
    EXPECT_EQ(next.nExitCode, 0) << next.strStderr;
    EXPECT_TRUE(std::regex_match(ClearedLine(next.strStderr), c.cleared)) << next.strStderr;
    std::set<std::string> entries = c.entries;
    entries.insert({"PANELS.csv", "P.pdf", "R.csv", "sheet.svg"});
    EXPECT_EQ(Entries(dir), entries);
    EXPECT_EQ(ClearedLine(RunIn(dir, arguments).strStderr), "");
  }
}

// The package is put in place only once the FIFO for the results has its
// reader: a run killed while it waits has not changed it.
TEST(InterruptedRuns, ARunKilledWhileAFifoWaitsForItsReaderChangedNothing) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 3));
  dir.Write("P.pdf", "old package");
  ASSERT_EQ(::mkfifo((dir.Path() / "results").c_str(), 0600), 0);
  const std::vector<std::string> arguments{"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "results"};
  if (!TellsWaitChannels()) GTEST_SKIP() << "the system does not tell what a process waits for";
  {
    Process killed = Start(dir, arguments);
    // The system's name for a FIFO's open that waits for the other end.
    for (std::string strWait; (strWait = WaitChannel(killed.Pid())) != "wait_for_partner";) {
      ASSERT_NE(strWait, "ended");
      std::this_thread::yield();
    }
    EXPECT_EQ(Read(dir, "P.pdf"), "old package");
    killed.Signal(SIGKILL);
    killed.Wait();
  }
  EXPECT_EQ(Read(dir, "P.pdf"), "old package");
  std::string strRead;
  std::thread reader([&] { strRead = Read(dir, "results"); });
  const testutil::RunResult next = RunIn(dir, arguments);
  reader.join();
  EXPECT_EQ(next.nExitCode, 0) << next.strStderr;
  EXPECT_NE(ClearedLine(next.strStderr), "") << next.strStderr;
  EXPECT_TRUE(strRead.starts_with("mark,"));
  EXPECT_TRUE(Read(dir, "P.pdf").starts_with("%PDF"));
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "P.pdf", "results"}));
}

// Two runs writing the same outputs take turns: the second waits for the
// first, says for which, and then writes both, so that the package and the
// results always come from one run.
TEST(SharedOutputs, RunsWritingTheSameFilesTakeTurns) {
  testutil::TempDir dir;
  dir.Write("A.csv", Schedule("A", 2));
  dir.Write("B.csv", Schedule("B", 3));
  ASSERT_EQ(RunIn(dir, {"--batch", "B.csv", "--results", "B-alone.csv", "--quiet"}).nExitCode, 0);
  ProcessOptions gated;
  gated.nGateAtFsync = 1;
  Process first = Start(dir, {"--batch", "A.csv", "--export", "P.pdf", "--results", "R.csv", "--quiet"}, gated);
  ASSERT_TRUE(first.WaitAtGate());
  Process second = Start(dir, {"--batch", "B.csv", "--export", "P.pdf", "--results", "R.csv"});
  const std::string strWaiting =
      "korvane: waiting for the run of korvane (process " + std::to_string(first.Pid()) + ") that is writing \"P.pdf\"\n";
  EXPECT_TRUE(second.ReadStderrUntil(strWaiting));
  first.OpenGate();
  const Ended endedFirst = first.Wait();
  const Ended endedSecond = second.Wait();
  EXPECT_EQ(endedFirst.nExitCode, 0) << endedFirst.strStderr;
  EXPECT_EQ(endedSecond.nExitCode, 0) << endedSecond.strStderr;
  EXPECT_TRUE(endedSecond.strStderr.starts_with(strWaiting)) << endedSecond.strStderr;
  EXPECT_EQ(Read(dir, "R.csv"), Read(dir, "B-alone.csv"));
  EXPECT_EQ(PageCount(dir, "P.pdf"), 3);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"A.csv", "B.csv", "B-alone.csv", "P.pdf", "R.csv"}));
}

// A run stopped while it waits its turn ends by the signal, saying nothing
// of the lock it did not get, and the run it waited for goes on.
TEST(SharedOutputs, ARunStoppedWhileItWaitsItsTurnEndsByTheSignal) {
  testutil::TempDir dir;
  dir.Write("A.csv", Schedule("A", 2));
  dir.Write("B.csv", Schedule("B", 3));
  ProcessOptions gated;
  gated.nGateAtFsync = 1;
  Process first = Start(dir, {"--batch", "A.csv", "--results", "R.csv", "--quiet"}, gated);
  ASSERT_TRUE(first.WaitAtGate());
  Process second = Start(dir, {"--batch", "B.csv", "--results", "R.csv"});
  const std::string strWaiting =
      "korvane: waiting for the run of korvane (process " + std::to_string(first.Pid()) + ") that is writing \"R.csv\"\n";
  ASSERT_TRUE(second.ReadStderrUntil(strWaiting));
  second.Signal(SIGTERM);
  // Let go before the second ends: a signal that came just before it began
  // to wait is seen once it has the lock, with the same end.
  first.OpenGate();
  const Ended endedSecond = second.Wait();
  EXPECT_EQ(endedSecond.nSignal, SIGTERM);
  EXPECT_EQ(endedSecond.strStderr, strWaiting);
  const Ended endedFirst = first.Wait();
  EXPECT_EQ(endedFirst.nExitCode, 0) << endedFirst.strStderr;
  EXPECT_TRUE(Read(dir, "R.csv").find("\nA-2,") != std::string::npos) << Read(dir, "R.csv");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"A.csv", "B.csv", "R.csv"}));
}

// Standard output and the other names of descriptors are no file to take
// turns on: two runs writing into pipes from one folder never wait for
// each other, and no lock is made for them in the folder.
TEST(SharedOutputs, DescriptorsTakeNoLock) {
  for (const char* pszResults : {"-", "/dev/stdout", "/proc/self/fd/1", "/dev/fd/1", "/proc/thread-self/fd/1"}) {
    SCOPED_TRACE(pszResults);
    testutil::TempDir dir;
    dir.Write("A.csv", Schedule("A", 2));
    dir.Write("B.csv", Schedule("B", 3));
    ProcessOptions gated;
    gated.nGateAtFsync = 1;
    Process first = Start(dir, {"--batch", "A.csv", "--export", "A.pdf", "--results", pszResults, "--quiet"}, gated);
    ASSERT_TRUE(first.WaitAtGate());
    EXPECT_EQ(Entries(dir).count(".-.korvane-lock"), 0u);
    Process second = Start(dir, {"--batch", "B.csv", "--results", pszResults});
    const bool bWaited = second.ReadStderrUntil("waiting for");
    EXPECT_FALSE(bWaited);
    if (bWaited) first.OpenGate();
    const Ended endedSecond = second.Wait();
    EXPECT_EQ(endedSecond.nExitCode, 0) << endedSecond.strStderr;
    EXPECT_TRUE(endedSecond.strStdout.find("\nB-3,") != std::string::npos);
    first.OpenGate();
    const Ended endedFirst = first.Wait();
    EXPECT_EQ(endedFirst.nExitCode, 0) << endedFirst.strStderr;
    EXPECT_TRUE(endedFirst.strStdout.find("\nA-2,") != std::string::npos);
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"A.csv", "B.csv", "A.pdf"}));
  }
}

// Every run locks its outputs in one order, whatever order they were
// given in, so that two runs with crossed outputs never wait for each
// other: a second run given them the other way round waits for the first
// file of that order.
TEST(SharedOutputs, EveryRunLocksInOneOrder) {
  struct Case {
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const std::vector<Case> cases = {
      {{"--export", "a.pdf", "--results", "b.pdf"}, {"--export", "b.pdf", "--results", "a.pdf"}},
      {{"--export", "b.pdf", "--results", "a.pdf"}, {"--export", "a.pdf", "--results", "b.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second[1]);
    testutil::TempDir dir;
    dir.Write("A.csv", Schedule("A", 2));
    std::vector<std::string> first{"--batch", "A.csv", "--quiet"}, second{"--batch", "A.csv"};
    first.insert(first.end(), c.first.begin(), c.first.end());
    second.insert(second.end(), c.second.begin(), c.second.end());
    ProcessOptions gated;
    gated.nGateAtFsync = 1;
    Process firstRun = Start(dir, first, gated);
    ASSERT_TRUE(firstRun.WaitAtGate());
    Process secondRun = Start(dir, second);
    const std::string strWaiting = "korvane: waiting for the run of korvane (process " +
                                   std::to_string(firstRun.Pid()) + ") that is writing \"a.pdf\"\n";
    EXPECT_TRUE(secondRun.ReadStderrUntil("that is writing"));
    firstRun.OpenGate();
    EXPECT_EQ(firstRun.Wait().nExitCode, 0);
    const Ended ended = secondRun.Wait();
    EXPECT_EQ(ended.nExitCode, 0) << ended.strStderr;
    EXPECT_TRUE(ended.strStderr.starts_with(strWaiting)) << ended.strStderr;
  }
}

// Nothing the engineer names is removed by the run's own clean-up: not as
// the name of an output's lock, which is refused, nor as one that looks like
// what a killed run left, which is kept.
TEST(SharedOutputs, TheRunsCleanUpRemovesNoFileItWasGiven) {
  struct Case {
    const char* pszName;
    std::map<std::string, std::string> files;  // besides PANELS.csv
    std::vector<std::string> arguments;
    int nExitCode;
    std::string strStderr;
    std::set<std::string> entries;  // besides PANELS.csv and the files
  };
  const std::vector<Case> cases = {
      {"the results named as the package's lock",
       {{"P.pdf", "old package"}},
       {"--batch", "PANELS.csv", "--export", "P.pdf", "--results", ".P.pdf.korvane-lock", "--quiet"}, 2,
       "korvane: \".P.pdf.korvane-lock\" is where Korvane locks \"P.pdf\" while it writes it; name another file\n",
       {}},
      {"the results named as the package's lock, spelt otherwise",
       {{".P.pdf.korvane-lock", "old results"}},
       {"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "./.P.pdf.korvane-lock", "--quiet"}, 2,
       "korvane: \"./.P.pdf.korvane-lock\" is where Korvane locks \"P.pdf\" while it writes it; name another file\n",
       {}},
      {"the schedule named as the package's lock",
       {{".P.pdf.korvane-lock", Schedule("L", 2)}},
       {"--batch", ".P.pdf.korvane-lock", "--export", "P.pdf", "--quiet"}, 2,
       "korvane: \".P.pdf.korvane-lock\" is where Korvane locks \"P.pdf\" while it writes it; name another file\n",
       {}},
      {"the document named as the sheet's lock",
       {{".sheet.svg.korvane-lock", ""}},
       {"--export", "sheet.svg", ".sheet.svg.korvane-lock"}, 2,
       "korvane: \".sheet.svg.korvane-lock\" is where Korvane locks \"sheet.svg\" while it writes it; name another "
       "file\n",
       {}},
      {"the schedule named as a staged package",
       {{".P.pdf.0123abcd.tmp", Schedule("L", 2)}},
       {"--batch", ".P.pdf.0123abcd.tmp", "--export", "P.pdf", "--quiet"}, 0, "", {"P.pdf"}},
      {"the document named as the sheet's old contents",
       {{".sheet.svg.0123abcd.old", ""}},
       {"--export", "sheet.svg", ".sheet.svg.0123abcd.old"}, 0, "", {"sheet.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", Schedule("P", 2));
    std::set<std::string> entries = c.entries;
    entries.insert("PANELS.csv");
    for (const auto& [strName, strContents] : c.files) {
      dir.Write(strName, strContents);
      entries.insert(strName);
    }
    const testutil::RunResult result = RunIn(dir, c.arguments);
    EXPECT_EQ(result.nExitCode, c.nExitCode);
    EXPECT_EQ(result.strStderr, c.strStderr);
    EXPECT_EQ(Entries(dir), entries);
    for (const auto& [strName, strContents] : c.files) EXPECT_EQ(Read(dir, strName), strContents) << strName;
  }
}

// One file under two names, through a second mount of its folder, is
// refused as two outputs that are one file; the run never waits for
// itself. The mount is made in a mount namespace of the run's own.
TEST(SharedOutputs, OneFileUnderTwoMountsIsRefused) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 2));
  std::filesystem::create_directory(dir.Path() / "a");
  std::filesystem::create_directory(dir.Path() / "b");
  // Not in every sandbox (a chroot, a container that forbids it).
  if (Bash(dir, "unshare -rm mount --bind a b").nExitCode != 0) GTEST_SKIP() << "no folder may be mounted twice here";
  struct Case {
    const char* pszName;
    std::string strExisting;  // in a/, before the run
  };
  for (const Case& c : {Case{"a new file", ""}, Case{"a file that is there", "new.pdf"}}) {
    SCOPED_TRACE(c.pszName);
    if (!c.strExisting.empty()) dir.Write("a/" + c.strExisting, "old");
    ProcessOptions options;
    options.folder = dir.Path();
    Process run("/bin/bash",
                {"-c",
                 R"(exec unshare -rm bash -c 'mount --bind a b && exec "$0" --batch PANELS.csv --export a/new.pdf )"
                 R"(--results b/new.pdf' "$0")",
                 KORVANE_EXECUTABLE},
                options);
    // Waiting for itself, it would wait for ever.
    const bool bWaited = run.ReadStderrUntil("waiting for");
    EXPECT_FALSE(bWaited);
    if (bWaited) run.Signal(SIGKILL);
    const Ended ended = run.Wait();
    EXPECT_EQ(ended.nExitCode, 2);
    EXPECT_EQ(ended.strStderr, "korvane: --export and --results name the same file\n");
    EXPECT_EQ(std::filesystem::is_empty(dir.Path() / "a"), c.strExisting.empty());
  }
}

// A schedule edited between the run's first and last pass would give a
// package of the old rows and results of the new: the run stops, and
// nothing is written.
TEST(ChangedSchedule, AnyChangeBetweenThePassesStopsTheRun) {
  struct Case {
    const char* pszName;
    std::string strEdited;
  };
  const std::string strSchedule = Schedule("P", 3);
  std::string strValue = strSchedule;
  strValue.replace(strValue.find(",10,"), 4, ",11,");
  std::string strInvalid = strSchedule;
  strInvalid.replace(strInvalid.find("0.375"), 5, "3/8");
  const std::vector<Case> cases = {
      {"a value edited", strValue},
      {"a row added", strSchedule + "P-4,13,20,0.375,0.8,0.3,n\n"},
      {"a row removed", Schedule("P", 2)},
      {"a value made unreadable", strInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", strSchedule);
    dir.Write("P.pdf", "old package");
    dir.Write("R.csv", "old results");
    ProcessOptions options;
    options.nGateAtFsync = 1;
    Process run = Start(dir, kBatch, options);
    ASSERT_TRUE(run.WaitAtGate());
    // Edited in place, as a spreadsheet that saves over the file does.
    std::ofstream(dir.Path() / "PANELS.csv", std::ios::binary | std::ios::trunc) << c.strEdited;
    run.OpenGate();
    const Ended ended = run.Wait();
    EXPECT_EQ(ended.nExitCode, 2);
    EXPECT_EQ(ended.strStderr, "korvane: \"PANELS.csv\" changed while Korvane read it; nothing was written\n");
    EXPECT_EQ(Read(dir, "P.pdf"), "old package");
    EXPECT_EQ(Read(dir, "R.csv"), "old results");
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "P.pdf", "R.csv"}));
  }
}

// A file replaced keeps its owner and group, as `>` would leave them, where
// the user may give them: root may, for any file.
TEST(ReplacedFiles, KeepTheirOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  struct Case {
    std::vector<std::string> arguments;
    const char* pszOutput;
  };
  for (const Case& c : {Case{{"--export", "sheet.svg"}, "sheet.svg"}, Case{kBatch, "P.pdf"}, Case{kBatch, "R.csv"}}) {
    SCOPED_TRACE(c.pszOutput);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", Schedule("P", 2));
    for (const char* pszName : {"sheet.svg", "P.pdf", "R.csv"}) {
      const auto path = dir.Write(pszName, "old");
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    }
    ASSERT_EQ(RunIn(dir, c.arguments).nExitCode, 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir.Path() / c.pszOutput).c_str(), &st), 0);
    EXPECT_NE(Read(dir, c.pszOutput), "old");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// A group other than the process's own that the user may give a file:
// any, for root; else one of the user's other groups, if there is one.
std::optional<gid_t> AnotherGroupOfTheUser() {
  if (::geteuid() == 0) return 65534;
  gid_t groups[256];
  const int nGroups = ::getgroups(256, groups);
  for (int i = 0; i < nGroups; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return std::nullopt;
}

// In a folder with the set-group-ID bit a new file takes the folder's
// group; a file replaced keeps its own all the same, as after `>`, also
// when its owner and group are the user's own.
TEST(ReplacedFiles, KeepTheirGroupInAFolderWithTheSetGroupIdBit) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  const std::optional<gid_t> folderGroup = AnotherGroupOfTheUser();
  if (!folderGroup) GTEST_SKIP() << "the user has no other group to give the folder";
  for (const auto& [arguments, pszOutput] : {std::pair{std::vector<std::string>{"--export", "sheet.svg"}, "sheet.svg"},
                                             std::pair{kBatch, "P.pdf"}, std::pair{kBatch, "R.csv"}}) {
    SCOPED_TRACE(pszOutput);
    testutil::TempDir dir;
    ASSERT_EQ(::chown(dir.Path().c_str(), static_cast<uid_t>(-1), *folderGroup), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 02770), 0);
    WriteScheduleAndLastOutputs(dir);
    const auto output = dir.Path() / pszOutput;
    ASSERT_EQ(::chown(output.c_str(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(RunIn(dir, arguments).nExitCode, 0);
    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_FALSE(Read(dir, pszOutput).starts_with("old "));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_gid, ::getegid());
  }
}

// What waits in the temporary folder until the end (the schedule from a
// pipe, the contents for standard output) runs out of room there: the
// message names that folder, not the output. A file size limit stands in
// for a full disk.
TEST(TemporaryFolder, AFullOneIsNamedAsTheTrouble) {
  const std::string strTemporary = std::filesystem::temp_directory_path().string() + "/";
  struct Case {
    std::string strLine;
    std::string strStderr;
  };
  const std::vector<Case> cases = {
      {R"(ulimit -f 16; trap '' XFSZ; "$0" --batch PANELS.csv --results - --quiet)",
       "korvane: could not keep what goes to standard output in the temporary folder " + strTemporary +
           ": File too large\n"},
      {R"(ulimit -f 16; trap '' XFSZ; cat PANELS.csv | "$0" --batch - --results R.csv --quiet)",
       "korvane: Could not read standard input: it could not be kept in the temporary folder " + strTemporary +
           ": File too large.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strLine);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", Schedule("P", 3, 10000));
    const testutil::RunResult result = Bash(dir, c.strLine);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, c.strStderr);
    EXPECT_EQ(result.strStdout, "");
    EXPECT_EQ(Entries(dir), std::set<std::string>{"PANELS.csv"});
  }
}

// Whether the program under test was built with the sanitizers (the
// sanitizer build has AddressSanitizer and UndefinedBehaviorSanitizer
// together), whose runtime keeps a vast reserve of address space and ends
// the program itself when memory runs out.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// A number from a line of /proc/PID/status ("VmSize:   123456 kB").
long StatusValue(pid_t pid, const std::string& strKey) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string strLine; std::getline(in, strLine);)
    if (strLine.starts_with(strKey + ":")) return std::stol(strLine.substr(strKey.size() + 1));
  return -1;
}

// Out of descriptors or out of memory, at the start or half way: a
// message, exit status 2, the old outputs as they were and nothing beside
// them. The limits are the run's own: ulimit in its shell (which first
// closes what the test's own runner may have left open), or set on it
// (prlimit) while it waits at the gate, with the results staged and the
// package to come.
TEST(ResourceLimits, AreFailuresLikeAnyOther) {
  struct Case {
    const char* pszName;
    std::string strLine;  // run by bash; empty: kBatch with a summary, limited at the gate
    int nLimit;           // set at the gate: RLIMIT_AS or RLIMIT_NOFILE
    std::regex stderrText;
  };
  const std::regex tooFew("korvane: Korvane needs 16 file descriptors free and has [0-9]+ \\(ulimit -n [48]\\): "
                          "Too many open files\n");
  const std::vector<Case> cases = {
      {"four descriptors for an export", R"(exec 3>&- 4>&- 5>&- 6>&- 7>&-; ulimit -n 4; exec "$0" --export sheet.svg)", 0,
       tooFew},
      {"eight descriptors for a batch",
       R"(exec 3>&- 4>&- 5>&- 6>&- 7>&-; ulimit -n 8; exec "$0" --batch PANELS.csv --export P.pdf --results R.csv)", 0,
       tooFew},
      {"no descriptor left for the package", "", RLIMIT_NOFILE,
       std::regex("korvane: could not write \"P.pdf\": Too many open files; neither file was changed\n")},
      {"no memory left for the package", "", RLIMIT_AS, std::regex("korvane: out of memory; no file was changed\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    if (c.nLimit == RLIMIT_AS && kSanitized) continue;
    testutil::TempDir dir;
    WriteScheduleAndLastOutputs(dir);
    dir.Write("PANELS.csv", Schedule("P", 300));
    // The leak check at exit opens /proc: a run left with one descriptor
    // or none may have none for it, and the sanitizer would end the run for
    // its own reason.
    const bool bFewDescriptors = c.nLimit != RLIMIT_AS;
    Ended ended;
    if (!c.strLine.empty()) {
      ProcessOptions options;
      options.folder = dir.Path();
      if (kSanitized && bFewDescriptors) options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
      Process run("/bin/bash", {"-c", c.strLine, KORVANE_EXECUTABLE}, options);
      ended = run.Wait();
    } else {
      ProcessOptions gated;
      gated.nGateAtFsync = 1;
      if (kSanitized && bFewDescriptors) gated.environment["ASAN_OPTIONS"] = "detect_leaks=0";
      std::vector<std::string> arguments = kBatch;
      arguments.push_back("--summary");
      Process run = Start(dir, arguments, gated);
      ASSERT_TRUE(run.WaitAtGate());
      // What it has: not a byte more, and no new descriptor at all.
      const rlim_t nLimit = c.nLimit == RLIMIT_AS ? static_cast<rlim_t>(StatusValue(run.Pid(), "VmSize")) * 1024 : 0;
      const rlimit limit{nLimit, nLimit};
      ASSERT_EQ(::prlimit(run.Pid(), static_cast<__rlimit_resource>(c.nLimit), &limit, nullptr), 0);
      run.OpenGate();
      ended = run.Wait();
    }
    EXPECT_EQ(ended.nExitCode, 2);
    EXPECT_TRUE(std::regex_match(ended.strStderr, c.stderrText)) << ended.strStderr;
    EXPECT_TRUE(Read(dir, "P.pdf") == "old package");
    EXPECT_TRUE(Read(dir, "R.csv") == "old results");
    EXPECT_TRUE(Read(dir, "sheet.svg") == "old sheet");
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "P.pdf", "R.csv", "sheet.svg"}));
  }
}

// Fonts installed after the machine's font cache was made: fontconfig
// scans their folder in every run and writes the user a cache of its own,
// and where that write fails (a file size limit stands in for a full disk)
// it says so. Korvane's stderr still carries its own words only, and the
// sheet its faces. The configuration is the machine's with a cache folder
// of the test's, empty, in place of the machine's cache.
TEST(Fonts, ACacheThatCannotBeWrittenChangesNothingSaid) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 1));
  std::filesystem::create_directory(dir.Path() / "font-cache");
  dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir><cachedir>" +
                              (dir.Path() / "font-cache").string() +
                              "</cachedir><include>/etc/fonts/conf.d</include></fontconfig>\n");
  testutil::RunOptions options;
  options.environment["FONTCONFIG_FILE"] = (dir.Path() / "fonts.conf").string();
  struct Case {
    std::string strLine;
    int nExitCode;
    std::string strStdout;
    std::string strStderr;
  };
  const std::vector<Case> cases = {
      {R"(ulimit -f 1; trap '' XFSZ; "$0" --batch PANELS.csv --results - --quiet)", 0,
       "mark,side_a,side_b,thickness,correction,poisson,note,area,single_diameter,single_wall,pair_diameter,pair_wall\n"
       "P-1,10,20,0.375,0.8,0.3,n,77.40235,22,1.1835818570171508,16,0.81104788032766\n",
       ""},
      {R"(ulimit -f 1; trap '' XFSZ; "$0" --export sheet.png)", 2, "",
       "korvane: could not write \"sheet.png\": File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strLine);
    const testutil::RunResult result = Bash(dir, c.strLine, options);
    EXPECT_EQ(result.nExitCode, c.nExitCode);
    EXPECT_EQ(result.strStdout, c.strStdout);
    EXPECT_EQ(result.strStderr, c.strStderr);
  }
  // Without the limit the same configuration draws the sheet in its faces:
  // the PNG is the one drawn with the machine's own font cache.
  ASSERT_EQ(Bash(dir, R"("$0" --export stale.png)", options).nExitCode, 0);
  ASSERT_EQ(RunIn(dir, {"--export", "cached.png"}).nExitCode, 0);
  EXPECT_TRUE(Read(dir, "stale.png") == Read(dir, "cached.png"));
}

// File names reach the terminal escaped, as values do: a name with an
// escape sequence cannot change the terminal's colours, nor one that is not
// UTF-8 garble it.
TEST(Messages, NamesAreEscapedLikeValues) {
  struct Case {
    std::vector<std::string> arguments;
    std::string strStderr;
  };
  const std::vector<Case> cases = {
      {{"--export", "no folder\x1b[31m/sheet.svg"},
       "korvane: could not write \"no folder\\x1b[31m/sheet.svg\": No such file or directory\n"},
      {{"--export", "caf\xE9/sheet.svg"}, "korvane: could not write \"caf\\xe9/sheet.svg\": No such file or directory\n"},
      {{"--export", "sheet.svg", "gone\x07.kvn"},
       "korvane: Could not open \"gone\\x07.kvn\": No such file or directory.\n"},
      {{"--batch", "gone\x1b[2J.csv", "--results", "R.csv"},
       "korvane: Could not read \"gone\\x1b[2J.csv\": No such file or directory.\n"},
      {{"--batch", "bad\x1b[2J.csv", "--results", "R.csv"},
       "korvane: bad\\x1b[2J.csv line 2, column poisson: 'x' is not a number\n"},
      {{"--batch", "PANELS.csv", "--results", "no folder\xC2\x9B/R.csv"},
       "korvane: could not write \"no folder\\x9b/R.csv\": No such file or directory\n"},
      {{"--batch", "PANELS.csv", "--export", "P\x1b.png"},
       "korvane: P\\x1b.png: a package is a PDF; the file name must end in .pdf\n"
       "Try 'korvane --help' for the options.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strStderr);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", Schedule("P", 2));
    dir.Write("bad\x1b[2J.csv", "side_a,side_b,thickness,correction,poisson\n1,2,3,4,x\n");
    const testutil::RunResult result = RunIn(dir, c.arguments);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, c.strStderr);
  }
}

// The help or the version that cannot be written is a failure, as the GNU
// tools take it: exit status 2 and the reason.
TEST(Messages, HelpOrVersionThatCannotBeWrittenIsAFailure) {
  testutil::TempDir dir;
  for (const char* pszOption : {"--help", "--version", "-h"}) {
    SCOPED_TRACE(pszOption);
    const testutil::RunResult full = Bash(dir, std::string(R"("$0" )") + pszOption + " > /dev/full");
    EXPECT_EQ(full.nExitCode, 2);
    EXPECT_EQ(full.strStderr, "korvane: could not write standard output: No space left on device\n");
    ProcessOptions options;
    options.eStdout = ProcessOptions::Output::kClosedPipe;
    options.ignoredSignals = {SIGPIPE};
    Process closed = Start(dir, {pszOption}, options);
    const Ended ended = closed.Wait();
    EXPECT_EQ(ended.nExitCode, 2);
    EXPECT_EQ(ended.strStderr, "korvane: could not write standard output: Broken pipe\n");
  }
}

// The window on a display of any kind it cannot reach says so, exit status
// 2, rather than Qt aborting with its own advice. No compositor listens on
// wayland-9917, no X server on :9917.
TEST(Startup, AnUnreachableDisplayOfAnyKindIsSaid) {
  struct Case {
    std::map<std::string, std::optional<std::string>> environment;
    std::string strStderr;
  };
  const std::vector<Case> cases = {
      {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "wayland-9917"}},
       "korvane: cannot connect to display wayland-9917\n"},
      {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_SESSION_TYPE", "wayland"}},
       "korvane: cannot connect to display wayland-0\n"},
      {{{"DISPLAY", ":9917"}, {"WAYLAND_DISPLAY", "wayland-9917"}},
       "korvane: cannot connect to display wayland-9917 or :9917\n"},
      {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "wayland-9917"}, {"QT_QPA_PLATFORM", "wayland"}},
       "korvane: cannot connect to display wayland-9917\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strStderr);
    testutil::TempDir dir;
    testutil::RunOptions options;
    options.environment = c.environment;
    options.environment.try_emplace("QT_QPA_PLATFORM", std::nullopt);
    const testutil::RunResult result = RunIn(dir, {"panel.kvn"}, options);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, c.strStderr);
  }
}

// Without a runtime folder, Qt would make one in TMPDIR, leave it there and
// say so on stderr: no run leaves anything in TMPDIR or prints anything of
// Qt's, the window's included.
TEST(Startup, NoRuntimeFolderLeavesNothingInTheTemporaryFolder) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 2));
  std::filesystem::create_directory(dir.Path() / "tmp");
  const std::map<std::string, std::optional<std::string>> environment{
      {"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", (dir.Path() / "tmp").string()}};
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--export", "sheet.pdf"}, std::vector<std::string>{"--export", "sheet.svg"},
        std::vector<std::string>{"--batch", "-", "--results", "-", "--quiet"}}) {
    SCOPED_TRACE(arguments.front() + " " + arguments[1]);
    testutil::RunOptions options;
    options.environment = environment;
    options.strStdin = Schedule("P", 2);
    const testutil::RunResult result = RunIn(dir, arguments, options);
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strStderr, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp"));
  }

  // The window, offscreen, on a document that is a FIFO: it has started
  // once it opens the FIFO for the document.
  ASSERT_EQ(::mkfifo((dir.Path() / "panel.kvn").c_str(), 0600), 0);
  ProcessOptions options;
  options.environment = environment;
  options.environment["QT_QPA_PLATFORM"] = "offscreen";
  Process window = Start(dir, {"panel.kvn"}, options);
  { std::ofstream(dir.Path() / "panel.kvn") << "not a document"; }
  window.Signal(SIGTERM);
  const Ended ended = window.Wait();
  EXPECT_EQ(ended.nSignal, SIGTERM);
  EXPECT_EQ(ended.strStderr, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp"));
}

// Qt that cannot start, or that finds no face to draw with (an empty font
// configuration), is said in a line, exit status 2, with nothing left in
// the folder or in TMPDIR. Without faces an SVG, which names its faces,
// a PDF, which carries its own, and the results, which have none, are
// written all the same.
TEST(Startup, QtThatCannotStartOrFindsNoFaceIsSaid) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 2));
  const auto emptyConfig = dir.Write("empty-fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  std::filesystem::create_directory(dir.Path() / "tmp");
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::optional<std::string>> environment;
    int nExitCode;
    std::string strStderr;
    std::set<std::string> written;
  };
  const std::string strNoFace =
      "korvane: no face was found to draw the sheet's texts with: the system's font configuration lists none\n";
  const std::map<std::string, std::optional<std::string>> noFonts{{"FONTCONFIG_FILE", emptyConfig.string()}};
  const std::vector<Case> cases = {
      {{}, {{"QT_QPA_PLATFORM", "bogus"}}, 2, "korvane: Qt could not start its platform \"bogus\" (QT_QPA_PLATFORM)\n", {}},
      {{"panel.kvn"}, {{"QT_QPA_PLATFORM", "bogus;also-bogus"}}, 2,
       "korvane: Qt could not start its platform \"bogus\" or \"also-bogus\" (QT_QPA_PLATFORM)\n", {}},
      {{"--export", "sheet.png"}, noFonts, 2, strNoFace, {}},
      {{}, {{"FONTCONFIG_FILE", emptyConfig.string()}, {"QT_QPA_PLATFORM", "offscreen"}}, 2, strNoFace, {}},
      {{"--export", "sheet.svg"}, noFonts, 0, "", {"sheet.svg"}},
      {{"--batch", "PANELS.csv", "--results", "R.csv", "--quiet"}, noFonts, 0, "", {"R.csv"}},
      // A PDF carries the faces the program was built with.
      {{"--export", "sheet.pdf"}, noFonts, 0, "", {"sheet.pdf"}},
      {{"--batch", "PANELS.csv", "--export", "P.pdf", "--results", "R.csv", "--quiet"}, noFonts, 0, "",
       {"P.pdf", "R.csv"}},
  };
  for (const Case& c : cases) {
    std::string strTrace = "korvane";
    for (const std::string& strArgument : c.arguments) strTrace += " " + strArgument;
    SCOPED_TRACE(strTrace);
    testutil::RunOptions options;
    options.environment = c.environment;
    options.environment["XDG_RUNTIME_DIR"] = std::nullopt;
    options.environment["TMPDIR"] = (dir.Path() / "tmp").string();
    const testutil::RunResult result = RunIn(dir, c.arguments, options);
    EXPECT_EQ(result.nExitCode, c.nExitCode);
    EXPECT_EQ(result.strStderr, c.strStderr);
    std::set<std::string> entries = c.written;
    entries.insert({"PANELS.csv", "empty-fonts.conf", "tmp"});
    EXPECT_EQ(Entries(dir), entries);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp"));
    for (const std::string& strName : c.written) std::filesystem::remove(dir.Path() / strName);
  }
}

// An SVG sheet is XML that parsers take, whatever its texts hold: a
// control character shows as a blank, as on the sheet; a byte that is not
// UTF-8, and U+FFFE and U+FFFF, which XML does not allow, as the
// replacement sign, on the SVG as on the PDF.
TEST(SvgSheet, IsWellFormedXmlWhateverTheTexts) {
  struct Case {
    const char* pszName;
    std::string strClient;
    std::string strShown;
  };
  const std::vector<Case> cases = {
      {"U+FFFF and U+FFFE", "A\xEF\xBF\xBF" "B\xEF\xBF\xBE" "C", "A\xEF\xBF\xBD" "B\xEF\xBF\xBD" "C"},
      {"control characters", "A\x01" "B\x7F" "C\xC2\x85" "D\x1B[2J", "A B C D [2J"},
      {"bytes that are not UTF-8", "A\xFF" "B\xC3" "C\xED\xA0\x80" "D",
       "A\xEF\xBF\xBD" "B\xEF\xBF\xBD" "C\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "D"},
      {"markup", "<b>&amp;\"'", "&lt;b&gt;&amp;amp;&quot;&apos;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    ASSERT_EQ(RunIn(dir, {"--export", "sheet.svg", "--client", c.strClient}).nExitCode, 0);
    ASSERT_EQ(RunIn(dir, {"--export", "sheet.pdf", "--client", c.strClient}).nExitCode, 0);
    // Python's XML parser (expat) refuses anything that is not well-formed.
    const testutil::RunResult parsed = testutil::RunProgram(
        "/usr/bin/python3", {"-c", "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])",
                             (dir.Path() / "sheet.svg").string()});
    EXPECT_EQ(parsed.nExitCode, 0) << parsed.strStderr;
    EXPECT_NE(Read(dir, "sheet.svg").find(">" + c.strShown + "</text>"), std::string::npos);
    if (std::string_view(c.pszName) != "markup") {
      const std::string strText =
          testutil::RunProgram("/usr/bin/pdftotext", {(dir.Path() / "sheet.pdf").string(), "-"}).strStdout;
      EXPECT_NE(strText.find(c.strShown), std::string::npos) << strText;
    }
  }
}

// The same input gives the same bytes: the faces in one order, and the
// date from SOURCE_DATE_EPOCH where it is set, on the sheet and as the
// PDF's creation date; without it two runs differ in the date alone.
TEST(ReproduciblePdf, TheSameInputGivesTheSameBytes) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", Schedule("P", 3));
  const std::vector<std::vector<std::string>> commands = {
      {"--export", "first.pdf"},
      {"--export", "second.pdf"},
      {"--batch", "PANELS.csv", "--export", "first.pdf", "--summary", "--quiet"},
      {"--batch", "PANELS.csv", "--export", "second.pdf", "--summary", "--quiet"},
  };
  testutil::RunOptions fixed;
  fixed.environment["SOURCE_DATE_EPOCH"] = "983793600";  // 5 March 2001, 12:00 UTC
  fixed.environment["TZ"] = "Pacific/Kiritimati";        // already 6 March there
  for (std::size_t i = 0; i < commands.size(); i += 2) {
    SCOPED_TRACE(commands[i].front());
    ASSERT_EQ(RunIn(dir, commands[i], fixed).nExitCode, 0);
    testutil::RunOptions other = fixed;
    other.environment["TZ"] = "UTC";
    ASSERT_EQ(RunIn(dir, commands[i + 1], other).nExitCode, 0);
    EXPECT_TRUE(Read(dir, "first.pdf") == Read(dir, "second.pdf"));
    EXPECT_NE(Read(dir, "first.pdf").find("/CreationDate (D:20010305120000Z)"), std::string::npos);
    const std::string strText =
        testutil::RunProgram("/usr/bin/pdftotext", {(dir.Path() / "first.pdf").string(), "-"}).strStdout;
    EXPECT_NE(strText.find("05Mar2001"), std::string::npos) << strText;
  }

  // Without: equal once the dates are blanked, unless a run crossed midnight.
  const std::regex date("D:[0-9]{14}(Z|[+-][0-9]{2}'[0-9]{2}')");
  for (std::size_t i = 0; i < commands.size(); i += 2) {
    SCOPED_TRACE(commands[i].front());
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
      ASSERT_EQ(RunIn(dir, commands[i]).nExitCode, 0);
      ASSERT_EQ(RunIn(dir, commands[i + 1]).nExitCode, 0);
      const std::string strFirst = std::regex_replace(Read(dir, "first.pdf"), date, "D:");
      const std::string strSecond = std::regex_replace(Read(dir, "second.pdf"), date, "D:");
      if (strFirst == strSecond || nAttempt == 1) {
        EXPECT_TRUE(strFirst == strSecond);
        break;
      }
    }
  }

  const testutil::RunResult bad = [&] {
    testutil::RunOptions options;
    options.environment["SOURCE_DATE_EPOCH"] = "yesterday";
    return RunIn(dir, {"--export", "third.pdf"}, options);
  }();
  EXPECT_EQ(bad.nExitCode, 2);
  EXPECT_EQ(bad.strStderr,
            "korvane: SOURCE_DATE_EPOCH: 'yesterday' is not a number of seconds since 1970 (from 0 to 253402300799)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "third.pdf"));
}

}  // namespace
