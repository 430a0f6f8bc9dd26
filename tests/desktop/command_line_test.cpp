/*
 * Checks how the desktop program turns its command line into a CommandLineRequest, what it prints
 * at start-up, and how it explains that no window can be shown. The parser tests go through Parse
 * and then look at the request's action, exit code, text and optional fields; most of them run
 * over a table of cases, with a trace that names the case that failed. One test goes a step
 * further and applies the request to a fresh document, to see which values change. The display
 * test sets the process's environment for one case at a time and puts it back before the next,
 * while a listening socket stands in for a compositor throughout.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "model/korvane_doc.h"
#include "tests/temp_dir.h"

namespace {

using Action = CommandLineRequest::Action;

// ParseCommandLine takes the whole argument list with the program's name first, so a case {"-h"}
// reaches it as {"korvane", "-h"}. The cases list just what a user types after the command.
CommandLineRequest Parse(const std::vector<std::string>& args) {
  std::vector<std::string> arguments{"korvane"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  return ParseCommandLine(arguments);
}

// Quotes each argument, so that an empty one or one with blanks can be seen in the trace:
// {"--export", ""} gives korvane '--export' ''. The text is for reading and does not escape quotes
// for a shell.
std::string Describe(const std::vector<std::string>& args) {
  std::string str = "korvane";
  for (const std::string& strArg : args) str += " '" + strArg + "'";
  return str;
}

TEST(ParseCommandLine, OpensTheWindowWithTheFileGiven) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> file;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"panel.kvn"}, "panel.kvn"},
      {{"/home/eng/jobs/Träger Nord.kvn"}, "/home/eng/jobs/Träger Nord.kvn"},
      {{"--", "-odd-name.kvn"}, "-odd-name.kvn"},
      // A lone dash is a name, as it is for the schedule, never an option.
      {{"-"}, "-"},
      // Not UTF-8: the bytes reach the file system as they were given.
      {{"caf\xE9.kvn"}, "caf\xE9.kvn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const CommandLineRequest request = Parse(c.args);
    EXPECT_EQ(request.eAction, Action::OpenWindow);
    EXPECT_EQ(request.nExitCode, 0) << request.strOutput;
    // An assertion, not an expectation: the comparison below dereferences the document whenever
    // the case names a file.
    ASSERT_EQ(request.document.has_value(), c.file.has_value());
    if (c.file) {
      // native() gives the path's own bytes with no conversion, so a lone E9 byte must come
      // through unchanged to match.
      EXPECT_EQ(request.document->native(), *c.file);
    }
  }
}

TEST(ParseCommandLine, VersionIsTheVersionRecords) {
  // The macro is a string literal joined to the name at compile time. The first check follows the
  // build's version and the second pins the number, so a new version needs a change here, in the
  // loop below and in the PrintStartupOutput test.
  EXPECT_EQ(VersionText(), QStringLiteral("Korvane " KORVANE_PROJECT_VERSION));
  EXPECT_EQ(VersionText(), QStringLiteral("Korvane 1.0.0.1"));
  for (const char* pszOption : {"--version", "-v"}) {
    SCOPED_TRACE(pszOption);
    const CommandLineRequest request = Parse({pszOption});
    EXPECT_EQ(request.eAction, Action::Exit);
    EXPECT_EQ(request.nExitCode, 0);
    EXPECT_EQ(request.strOutput, "Korvane 1.0.0.1\n");
  }
}

TEST(ParseCommandLine, HelpListsEveryOption) {
  for (const char* pszOption : {"--help", "-h"}) {
    SCOPED_TRACE(pszOption);
    const CommandLineRequest request = Parse({pszOption});
    EXPECT_EQ(request.eAction, Action::Exit);
    EXPECT_EQ(request.nExitCode, 0);
    const std::string& str = request.strOutput;
    EXPECT_TRUE(str.starts_with("Usage: korvane [options] [FILE]\n")) << str;
    // The option names are searched with their two leading blanks and a trailing one, which finds
    // the entry itself rather than a mention of the option inside a sentence.
    for (const char* pszText :
         {"  -h, --help ", "  -v, --version ", "  --export <OUT> ", "  --dpi <N> ", "  --side-a <VALUE> ",
          "  --side-b <VALUE> ", "  --thickness <VALUE> ", "  --correction <VALUE> ", "  --poisson <VALUE> ",
          "  --client <TEXT> ", "  --project <TEXT> ", "  --task <TEXT> ", "  --project-no <TEXT> ",
          "  --engineer <TEXT> ", "  --batch <PANELS> ", "  --results <RESULTS> ", "  --summary ", "  --quiet ",
          "A Korvane document to open.", "or - for standard output"})
      EXPECT_NE(str.find(pszText), std::string::npos) << pszText;
    std::vector<std::string> lines;
    // Cuts the text at its newlines: "a\nb\n" gives "a" and "b". Text after the last newline is
    // not collected, so a line is checked only if it ends in one.
    for (std::size_t nStart = 0, nEnd; (nEnd = str.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1)
      lines.push_back(str.substr(nStart, nEnd - nStart));
    // Fits a terminal of 80 columns.
    for (const std::string& strLine : lines) EXPECT_LE(strLine.size(), 79u) << strLine;
    // Every help text, and every line it goes on to, starts two blanks past
    // the widest names; a line ends early only where the next word would
    // not fit.
    const std::size_t nColumn = std::string("  --correction <VALUE>  ").size();
    // True for a line that carries on the entry above it: its first character other than a blank
    // stands exactly at nColumn. That is 24: two blanks, 12 characters of --correction, a blank, 7
    // of <VALUE> and two blanks more.
    const auto Continued = [&](const std::string& strLine) {
      return strLine.size() > nColumn && strLine.find_first_not_of(' ') == nColumn;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& strLine = lines[i];
      // Lines that are not indented, such as the usage line, and empty lines belong to no entry.
      if (!strLine.starts_with("  ")) continue;
      // Must stop the test here: the substr and the index below need the line to reach past
      // nColumn.
      ASSERT_GT(strLine.size(), nColumn) << strLine;
      EXPECT_EQ(strLine.substr(nColumn - 2, 2), "  ") << strLine;
      EXPECT_NE(strLine[nColumn], ' ') << strLine;
      if (i + 1 < lines.size() && Continued(lines[i + 1])) {
        const std::string strNext = lines[i + 1].substr(nColumn);
        // The 1 is the blank that would join the next word to this line. After a line of 74
        // characters, a next word of 5 makes 80, so the break was needed; a word of 3 makes 78,
        // would have fitted, and fails the test. When the next line is a single word, find gives
        // npos and substr takes all of it.
        EXPECT_GT(strLine.size() + 1 + strNext.substr(0, strNext.find(' ')).size(), 79u) << strLine;
      }
    }
  }
}

TEST(ParseCommandLine, ExportReadsEveryValueOnce) {
  // Mixes the ways to give a value: as the next argument, after an equals sign, with blanks around
  // a number, and empty. "-0.5" and "-h12" begin with a dash and still count as values.
  const CommandLineRequest request = Parse({"--export", "out\xE9.svg", "panel.kvn", "--side-a", " 12 ",
                                            "--client=Acme", "--poisson", "-0.5", "--engineer", "",
                                            // Only -h and -v themselves are options.
                                            "--project-no", "-h12"});
  // A refusal ends the test here and shows its message, before the optional output and document
  // are dereferenced.
  ASSERT_EQ(request.eAction, Action::Export) << request.strOutput;
  EXPECT_EQ(request.output->native(), "out\xE9.svg");
  EXPECT_EQ(request.document->native(), "panel.kvn");
  CKorvaneDoc doc;
  // Applied to a fresh document, so that options not given can be compared with the defaults of
  // another fresh one: --side-b and --project must leave their fields as they were.
  request.ApplyTo(doc);
  // Both 12 and -0.5 have exact float values, so plain equality holds.
  EXPECT_EQ(doc.m_fSideA, 12.0f);
  EXPECT_EQ(doc.m_fPoisson, -0.5f);
  EXPECT_EQ(doc.m_fSideB, CKorvaneDoc().m_fSideB);
  EXPECT_EQ(doc.m_strClient, "Acme");
  EXPECT_EQ(doc.m_strEngineer, "");
  EXPECT_EQ(doc.m_strProjectNo, "-h12");
  EXPECT_EQ(doc.m_strProject, CKorvaneDoc().m_strProject);

  // The suffix in capitals counts as PNG here; otherwise --dpi would be refused.
  EXPECT_EQ(Parse({"--export=sheet.PNG", "--dpi", "300"}).nDpi, 300);
  // Blanks around it, as around every number the program reads.
  EXPECT_EQ(Parse({"--export", "sheet.png", "--dpi", " 300\t"}).nDpi, 300);
  // Without --dpi a PNG gets 96.
  EXPECT_EQ(Parse({"--export", "sheet.png"}).nDpi, 96);
  // Both ends of the range the help states.
  EXPECT_EQ(Parse({"--export", "sheet.png", "--dpi", "1"}).nDpi, 1);
  EXPECT_EQ(Parse({"--export", "sheet.png", "--dpi", "1200"}).nDpi, 1200);
}

// The part of the name after its last dot chooses the format, as the
// shell's *.pdf matches: a dot file named ".pdf" is a PDF too.
TEST(ParseCommandLine, TheNamesLastSuffixChoosesTheFormat) {
  struct Case {
    const char* pszOutput;
    std::optional<CommandLineRequest::Format> format;  // none: refused
  };
  using enum CommandLineRequest::Format;
  // Case does not matter, and what counts is the text after the last dot: "sheet.tar.SVG" gives
  // svg. "sheet.", "." and "sheet.pdf." end in their last dot, which leaves an empty suffix, and
  // "pdf" has no dot at all, so these four are refused.
  const std::vector<Case> cases = {
      {"sheet.pdf", Pdf},     {".pdf", Pdf},          {"plans/.png", Png},   {"..svg", Svg},
      {"sheet.tar.SVG", Svg}, {".sheet.Pdf", Pdf},    {"pdf", std::nullopt}, {"sheet.", std::nullopt},
      {".", std::nullopt},    {"sheet.pdf.", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszOutput);
    const CommandLineRequest request = Parse({"--export", c.pszOutput});
    if (!c.format) {
      EXPECT_EQ(request.eAction, Action::Exit);
      EXPECT_NE(request.strOutput.find(": the file name must end in .pdf, .png or .svg"), std::string::npos)
          << request.strOutput;
      // A refused request has no format to compare.
      continue;
    }
    ASSERT_EQ(request.eAction, Action::Export) << request.strOutput;
    EXPECT_EQ(request.eFormat, *c.format);
  }
  // A package's name follows the same rule, so the bare ".pdf" is accepted with --batch too.
  const CommandLineRequest package = Parse({"--batch", "p.csv", "--export", ".pdf"});
  EXPECT_EQ(package.eAction, Action::Batch) << package.strOutput;
}

TEST(ParseCommandLine, BatchTakesTheStandardStreams) {
  // The dash stays in panels and results just as it was typed, so code that opens them has to look
  // for it.
  const CommandLineRequest request = Parse({"--batch", "-", "--results", "-", "--quiet"});
  ASSERT_EQ(request.eAction, Action::Batch) << request.strOutput;
  EXPECT_EQ(request.panels, "-");
  EXPECT_EQ(*request.results, "-");
  // --results alone is enough for a batch; with no --export the output stays unset.
  EXPECT_FALSE(request.output);
  EXPECT_TRUE(request.bQuiet);

  const CommandLineRequest package = Parse({"--batch", "panels.csv", "--export", "package.pdf", "base.kvn"});
  ASSERT_EQ(package.eAction, Action::Batch) << package.strOutput;
  EXPECT_EQ(*package.output, "package.pdf");
  EXPECT_EQ(*package.document, "base.kvn");
  EXPECT_FALSE(package.bQuiet);
}

TEST(ParseCommandLine, RefusesWhatItCannotFollow) {
  struct Case {
    std::vector<std::string> args;
    // What follows "korvane: " in the output. Just the start is compared, so a case may leave out
    // the end of a long message.
    std::string strMessage;
  };
  // With the "x" in front the value has 61 characters. The message shows the first 40, the x and
  // 39 sevens, and then three dots.
  const std::string strLong(60, '7');
  // Where a command line breaks two rules, the table fixes which one is told: "-h --help" is a
  // repeated option, not one that must go alone, and "--export --side-a 12" lacks a value for
  // --export. Control characters come back escaped, so an escape byte shows as \x1b and cannot act
  // on the terminal. 1e39 would fit a double but lies beyond the largest float, about 3.4e38;
  // -1e400 fits neither.
  const std::vector<Case> cases = {
      {{"--bogus"}, "Unknown option 'bogus'."},
      {{"-x", "panel.kvn"}, "Unknown option 'x'."},
      {{"--help-all"}, "Unknown option 'help-all'."},
      {{"--exprot", "x.svg"}, "Unknown option 'exprot'."},
      {{"--\x1b[2J"}, "Unknown option '\\x1b[2J'."},
      {{"a.kvn", "b.kvn"}, "only one document can be opened at a time"},
      {{""}, "the document's name is empty"},
      // Options where they do not belong.
      {{"--side-a", "12"}, "--side-a goes with --export"},
      {{"panel.kvn", "--engineer", "K. Ito"}, "--engineer goes with --export"},
      {{"--dpi", "300"}, "--dpi goes with --export"},
      {{"--results", "r.csv"}, "--results goes with --batch"},
      {{"--export", "a.pdf", "--quiet"}, "--quiet goes with --batch"},
      {{"--export", "a.pdf", "--summary"}, "--summary goes with --batch"},
      {{"--summary"}, "--summary goes with --batch"},
      {{"--batch", "p.csv", "--results", "r.csv", "--summary"}, "--summary goes with --export PACKAGE.pdf"},
      {{"--batch", "p.csv", "--results", "r.csv", "--client", "Acme"},
       "--client does not go with --batch: each panel's values come from the schedule's columns, or from FILE"},
      {{"--batch", "p.csv", "--results", "r.csv", "--dpi", "300"}, "--dpi does not go with --batch"},
      // Values missing, or options taken for values.
      {{"--export"}, "--export needs a value"},
      {{"--export", "a.pdf", "--client"}, "--client needs a value"},
      {{"--export", "a.pdf", "--client", "--engineer", "K. Ito"}, "--client needs a value"},
      {{"--export", "--side-a", "12"}, "--export needs a value"},
      {{"--export", "a.pdf", "--task", "-h"}, "--task needs a value"},
      {{"--export", "a.pdf", "--task", "--project=X"}, "--task needs a value"},
      {{"--batch", "--export", "PACKAGE.pdf"}, "--batch needs a value"},
      {{"--export", "a.pdf", "--client", "--"}, "--client needs a value"},
      {{"--export", ""}, "--export needs a file name"},
      {{"--batch", "p.csv", "--quiet=yes"}, "--quiet takes no value"},
      // Each option once.
      {{"--export", "a.pdf", "--side-a", "5", "--side-a", "6"}, "--side-a can be given only once"},
      {{"--export", "a.pdf", "--export", "b.pdf"}, "--export can be given only once"},
      {{"--export=a.pdf", "--export", "a.pdf"}, "--export can be given only once"},
      {{"--batch", "p.csv", "--results", "r.csv", "--quiet", "--quiet"}, "--quiet can be given only once"},
      // --help and --version alone.
      {{"--export", "o.svg", "--version"}, "--version goes alone, without other options or FILE"},
      {{"panel.kvn", "--help"}, "--help goes alone, without other options or FILE"},
      {{"--version", "--help"}, "--help goes alone, without other options or FILE"},
      {{"-h", "--help"}, "--help can be given only once"},
      // Values that do not read.
      {{"--export", "a.pdf", "--thickness", "3/8"}, "--thickness: '3/8' is not a number"},
      {{"--export", "a.pdf", "--poisson", "inf"}, "--poisson: 'inf' is not a number"},
      {{"--export", "a.pdf", "--side-a", "1e39"}, "--side-a: '1e39' is too large for Korvane"},
      {{"--export", "a.pdf", "--side-b", "-1e400"}, "--side-b: '-1e400' is too large for Korvane"},
      {{"--export", "a.pdf", "--side-a", "x" + strLong}, "--side-a: 'x" + strLong.substr(0, 39) + "...' is not a number"},
      {{"--export", "a.pdf", "--side-a", "1\x1b]0;x\a"}, "--side-a: '1\\x1b]0;x\\x07' is not a number"},
      {{"--export", "a.png", "--dpi", "high"}, "--dpi: 'high' is not a resolution from 1 to 1200"},
      {{"--export", "a.png", "--dpi", "0"}, "--dpi: '0' is not a resolution from 1 to 1200"},
      {{"--export", "a.png", "--dpi", "1201"}, "--dpi: '1201' is not a resolution from 1 to 1200"},
      {{"--export", "a.png", "--dpi", "96.5"}, "--dpi: '96.5' is not a resolution from 1 to 1200"},
      {{"--export", "a.pdf", "--dpi", "300"}, "--dpi sets a PNG's resolution; a.pdf is not a PNG"},
      {{"--export", "a.svg", "--dpi", "96"}, "--dpi sets a PNG's resolution; a.svg is not a PNG"},
      // Outputs.
      {{"--export", "sheet.docx"}, "sheet.docx: the file name must end in .pdf, .png or .svg"},
      {{"--export", "-"}, "--export needs a file name ending in .pdf, .png or .svg, which chooses the format"},
      {{"--export", "a.pdf", "a.kvn", "b.kvn"}, "only one document can be exported at a time"},
      {{"--batch", "p.csv"}, "--batch needs --export PACKAGE.pdf, --results RESULTS.csv, or both"},
      {{"--batch", "p.csv", "--export", "-"},
       "--export needs a file name for the package; - (standard output) goes with --results"},
      {{"--batch", "p.csv", "--export", "package.png"}, "package.png: a package is a PDF"},
      {{"--batch", "", "--results", "r.csv"}, "--batch needs a schedule (a CSV file, or - for standard input)"},
      {{"--batch", "p.csv", "--results", "r.csv", "a.kvn", "b.kvn"}, "only one document can be given as FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const CommandLineRequest request = Parse(c.args);
    EXPECT_EQ(request.eAction, Action::Exit);
    EXPECT_EQ(request.nExitCode, kUsageExitCode);
    const std::string strStart = "korvane: " + c.strMessage;
    // substr gives what there is when the output is shorter than expected, so a short message
    // fails the comparison instead of throwing.
    EXPECT_EQ(request.strOutput.substr(0, strStart.size()), strStart) << request.strOutput;
    // The newline before the hint keeps it on a line of its own, after the message.
    EXPECT_TRUE(request.strOutput.ends_with("\nTry 'korvane --help' for the options.\n")) << request.strOutput;
  }
}

TEST(PrintStartupOutput, HelpToStandardOutputErrorsToStandardError) {
  // Both streams are captured across both calls, so text that went to the wrong one would show up
  // there.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrintStartupOutput(Parse({"--version"})), 0);
  EXPECT_EQ(PrintStartupOutput(Parse({"--bogus"})), kUsageExitCode);
  // Fetching the text ends the capture. Both are fetched before anything is compared, so that a
  // failure's own message reaches the real output.
  const std::string strOut = testing::internal::GetCapturedStdout();
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(strOut, "Korvane 1.0.0.1\n");
  EXPECT_EQ(strErr, "korvane: Unknown option 'bogus'.\nTry 'korvane --help' for the options.\n");
}

// Sets environment variables for one test and puts them back after it.
class Environment {
 public:
  // Notes the old value before it changes the variable; a null pszValue removes the variable.
  void Set(const char* pszName, const char* pszValue) {
    const char* pszOld = std::getenv(pszName);
    // The value is copied into a string at once, since the pointer from getenv may not outlive the
    // change below. nullopt records a variable that was not set, as distinct from an empty one.
    m_saved.push_back({pszName, pszOld ? std::optional<std::string>(pszOld) : std::nullopt});
    if (pszValue) {
      ::setenv(pszName, pszValue, 1);
    } else {
      ::unsetenv(pszName);
    }
  }
  ~Environment() {
    // Goes backwards, so that a variable set twice ends with its first value: from 0, set to 1 and
    // then 2, the list holds 0 and 1, and restoring 1 and then 0 leaves 0.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A Wayland display that answers: a socket listening in a runtime folder.
class WaylandSocket {
 public:
  // Nothing ever accepts a connection. A connect to a listening Unix socket succeeds as soon as it
  // waits in the queue, which has room for 64 here, and that is enough for a display that answers.
  WaylandSocket() {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string strPath = (m_dir.Path() / "wayland-7").string();
    // copy writes no terminating null; the zeroed structure supplies it, as at most one byte less
    // than the field's size is copied.
    strPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // ADD_FAILURE can be used in a constructor, where the ASSERT macros cannot, as they return
    // from the function.
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 64) != 0)
      ADD_FAILURE() << "no socket in " << strPath;
  }
  ~WaylandSocket() { ::close(m_fd); }
  // For XDG_RUNTIME_DIR: a plain name such as wayland-7 is looked up in that folder.
  std::string Folder() const { return m_dir.Path().string(); }

 private:
  testutil::TempDir m_dir;
  int m_fd = -1;
};

// Whatever display Qt would try: X11 or Wayland, named by the environment
// or chosen by QT_QPA_PLATFORM. No server listens on display 9917, and no
// compositor on wayland-9917.
TEST(WindowDisplayProblem, SaysWhyTheWindowCannotBeShown) {
  // Outlives the loop, so wayland-7 answers in every case.
  const WaylandSocket wayland;
  struct Case {
    // In this and the next three fields a null pointer means the variable is not set.
    const char* pszPlatform;
    const char* pszDisplay;
    const char* pszWayland;
    const char* pszSession;  // XDG_SESSION_TYPE
    // Empty when the window can be shown.
    std::string strProblem;
  };
  // With both displays named and neither answering, the message lists Wayland first; a platform of
  // "wayland" leaves DISPLAY out. "wayland;offscreen" passes because its second choice needs no
  // display. With no Wayland name given, the session type or the platform leads to wayland-0,
  // which the test's folder does not hold.
  const std::vector<Case> cases = {
      {nullptr, ":9917", nullptr, nullptr, "cannot connect to display :9917"},
      {"xcb", ":9917", nullptr, nullptr, "cannot connect to display :9917"},
      {nullptr, nullptr, nullptr, nullptr,
       "there is no display to show the window on; korvane --export FILE writes the sheet without one"},
      {"offscreen", ":9917", nullptr, nullptr, ""},
      {nullptr, nullptr, "wayland-7", nullptr, ""},
      {"wayland", nullptr, "wayland-7", nullptr, ""},
      {nullptr, ":9917", "wayland-7", nullptr, ""},
      {nullptr, nullptr, "wayland-9917", nullptr, "cannot connect to display wayland-9917"},
      {nullptr, ":9917", "wayland-9917", nullptr, "cannot connect to display wayland-9917 or :9917"},
      {"wayland", ":9917", "wayland-9917", nullptr, "cannot connect to display wayland-9917"},
      {"wayland;offscreen", nullptr, "wayland-9917", nullptr, ""},
      {nullptr, nullptr, nullptr, "wayland", "cannot connect to display wayland-0"},
      {"wayland", nullptr, nullptr, nullptr, "cannot connect to display wayland-0"},
      {nullptr, nullptr, "wayland-\x1b[2J", nullptr, "cannot connect to display wayland-\\x1b[2J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszPlatform ? c.pszPlatform : "-") + " " + (c.pszDisplay ? c.pszDisplay : "-") + " " +
                 (c.pszWayland ? c.pszWayland : "-") + " " + (c.pszSession ? c.pszSession : "-"));
    // Made anew in each pass, so its destructor restores the environment before the next case sets
    // its own.
    Environment environment;
    environment.Set("QT_QPA_PLATFORM", c.pszPlatform);
    environment.Set("DISPLAY", c.pszDisplay);
    environment.Set("WAYLAND_DISPLAY", c.pszWayland);
    environment.Set("XDG_SESSION_TYPE", c.pszSession);
    // Points away from the session's own runtime folder, where a real compositor might answer.
    environment.Set("XDG_RUNTIME_DIR", wayland.Folder().c_str());
    EXPECT_EQ(WindowDisplayProblem(), c.strProblem);
  }
}

}  // namespace
