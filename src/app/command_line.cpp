#include "app/command_line.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "model/korvane_doc.h"
#include "files/file_descriptor.h"
#include "framework/data_exchange.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "res/version_info.h"
#include "text/utf8.h"

// Last: its macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>

namespace {

// What an option is for: the commands it goes with.
enum class Group { kAlone, kSheet, kExport, kBatch };

struct OptionSpec {
  std::string_view strName;     // without the leading "--"
  char chShort;                 // '\0' where there is none
  std::string_view strValue;    // the value's name in the help; empty for a switch
  Group eGroup;
  std::string_view strHelp;
  float CKorvaneDoc::*pFloat;   // a plate value it sets, if any
  std::string CKorvaneDoc::*pText;  // a project text it sets, if any
};

// Every option, in the order the help lists them.
constexpr std::array kOptions{
    OptionSpec{"help", 'h', "", Group::kAlone, "Displays help on commandline options.", nullptr, nullptr},
    OptionSpec{"version", 'v', "", Group::kAlone, "Displays version information.", nullptr, nullptr},
    OptionSpec{"export", '\0', "OUT", Group::kExport, "Write the sheet to OUT (.pdf, .png or .svg).", nullptr, nullptr},
    OptionSpec{"dpi", '\0', "N", Group::kSheet, "Resolution of a PNG (default 96).", nullptr, nullptr},
    OptionSpec{"side-a", '\0', "VALUE", Group::kSheet, "Panel side a, feet.", &CKorvaneDoc::m_fSideA, nullptr},
    OptionSpec{"side-b", '\0', "VALUE", Group::kSheet, "Panel side b, feet.", &CKorvaneDoc::m_fSideB, nullptr},
    OptionSpec{"thickness", '\0', "VALUE", Group::kSheet, "Plate thickness tp, inches.", &CKorvaneDoc::m_fThickness,
               nullptr},
    OptionSpec{"correction", '\0', "VALUE", Group::kSheet, "Correction factor k.", &CKorvaneDoc::m_fCorrection,
               nullptr},
    OptionSpec{"poisson", '\0', "VALUE", Group::kSheet, "Poisson's ratio.", &CKorvaneDoc::m_fPoisson, nullptr},
    OptionSpec{"client", '\0', "TEXT", Group::kSheet, "Client.", nullptr, &CKorvaneDoc::m_strClient},
    OptionSpec{"project", '\0', "TEXT", Group::kSheet, "Project title.", nullptr, &CKorvaneDoc::m_strProject},
    OptionSpec{"task", '\0', "TEXT", Group::kSheet, "Task.", nullptr, &CKorvaneDoc::m_strTask},
    OptionSpec{"project-no", '\0', "TEXT", Group::kSheet, "Project number.", nullptr, &CKorvaneDoc::m_strProjectNo},
    OptionSpec{"engineer", '\0', "TEXT", Group::kSheet, "Engineer.", nullptr, &CKorvaneDoc::m_strEngineer},
    OptionSpec{"batch", '\0', "PANELS", Group::kBatch,
               "The schedule: a CSV file with one panel a row, or - for standard input; with --export PACKAGE.pdf, "
               "one sheet a panel.",
               nullptr, nullptr},
    OptionSpec{"results", '\0', "RESULTS", Group::kBatch,
               "With --batch: the schedule with its results to RESULTS, or - for standard output.", nullptr, nullptr},
    OptionSpec{"summary", '\0', "", Group::kBatch,
               "With --batch and --export: open the package with a summary of the schedule, a line a panel.",
               nullptr, nullptr},
    OptionSpec{"quiet", '\0', "", Group::kBatch, "With --batch: show no progress.", nullptr, nullptr},
};

constexpr std::string_view kDescription =
    "Sizes the equivalent diagonal brace of a steel plate panel in shear and shows its calculation sheet.\n"
    "With --export the sheet goes to a file instead, without a window; with --batch a whole schedule of panels "
    "does.";
constexpr std::string_view kFileHelp = "A Korvane document to open.";

const OptionSpec* FindLong(std::string_view strName) {
  for (const OptionSpec& option : kOptions)
    if (option.strName == strName) return &option;
  return nullptr;
}

const OptionSpec* FindShort(char ch) {
  for (const OptionSpec& option : kOptions)
    if (option.chShort != '\0' && option.chShort == ch) return &option;
  return nullptr;
}

// Whether an argument is one of the options, so that it cannot be taken
// for the value of the one before it.
bool IsOption(std::string_view strArgument) {
  if (strArgument.size() == 2 && strArgument[0] == '-' && FindShort(strArgument[1]) != nullptr) return true;
  if (!strArgument.starts_with("--")) return false;
  strArgument.remove_prefix(2);
  return FindLong(strArgument.substr(0, strArgument.find('='))) != nullptr;
}

std::string OptionName(const OptionSpec& option) { return "--" + std::string(option.strName); }

CommandLineRequest Exit(std::string strOutput, int nExitCode) {
  CommandLineRequest request;
  request.eAction = CommandLineRequest::Action::Exit;
  request.strOutput = std::move(strOutput);
  request.nExitCode = nExitCode;
  return request;
}

CommandLineRequest UsageError(const std::string& strMessage) {
  return Exit("korvane: " + strMessage + "\nTry 'korvane --help' for the options.\n", kUsageExitCode);
}

// Appends words to lines no wider than the terminal's customary 79
// columns, every line but the first indented to nIndent.
void AppendWrapped(std::string& strOut, std::string_view strText, std::size_t nIndent, std::size_t nColumn) {
  constexpr std::size_t kWidth = 79;
  std::size_t nAt = nColumn;
  bool bLineStart = true;
  while (!strText.empty()) {
    const std::size_t nWord = std::min(strText.find(' '), strText.size());
    const std::string_view strWord = strText.substr(0, nWord);
    if (!bLineStart && nAt + 1 + strWord.size() > kWidth) {
      strOut += '\n' + std::string(nIndent, ' ');
      nAt = nIndent;
      bLineStart = true;
    }
    if (!bLineStart) {
      strOut += ' ';
      ++nAt;
    }
    strOut += strWord;
    nAt += strWord.size();
    bLineStart = false;
    strText.remove_prefix(std::min(nWord + 1, strText.size()));
  }
}

std::string HelpText(std::string_view strProgram) {
  const auto Names = [](const OptionSpec& option) {
    std::string str;
    if (option.chShort != '\0') str += std::string("-") + option.chShort + ", ";
    str += OptionName(option);
    if (!option.strValue.empty()) str += " <" + std::string(option.strValue) + ">";
    return str;
  };
  std::size_t nNameWidth = 0;
  for (const OptionSpec& option : kOptions) nNameWidth = std::max(nNameWidth, Names(option).size());
  const std::size_t nIndent = 2 + nNameWidth + 2;
  const auto Row = [&](std::string& strOut, const std::string& strNames, std::string_view strHelp) {
    strOut += "  " + strNames + std::string(nNameWidth - strNames.size() + 2, ' ');
    AppendWrapped(strOut, strHelp, nIndent, nIndent);
    strOut += '\n';
  };

  std::string strOut = "Usage: " + std::string(strProgram) + " [options] [FILE]\n";
  for (std::string_view strLines = kDescription; !strLines.empty();) {
    const std::size_t nEnd = std::min(strLines.find('\n'), strLines.size());
    AppendWrapped(strOut, strLines.substr(0, nEnd), 0, 0);
    strOut += '\n';
    strLines.remove_prefix(std::min(nEnd + 1, strLines.size()));
  }
  strOut += "\nOptions:\n";
  for (const OptionSpec& option : kOptions) Row(strOut, Names(option), option.strHelp);
  strOut += "\nArguments:\n";
  Row(strOut, "file", kFileHelp);
  return strOut;
}

// The suffix of a file name, lower case: "pdf" for "Sheet.PDF".
std::string LowerSuffix(const std::filesystem::path& path) {
  std::string str = path.extension().string();
  if (!str.empty()) str.erase(0, 1);
  for (char& ch : str)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return str;
}

std::string Quoted(const std::string& str) { return platform::QuotedValue(str); }

}  // namespace

void CommandLineRequest::ApplyTo(CKorvaneDoc& doc) const {
  for (const FloatValue& value : floats) doc.*value.pField = value.fValue;
  for (const TextValue& value : texts) doc.*value.pField = value.strValue;
}

QString VersionText() {
  const auto& version = LoadVersionInfo().fileVersion;
  return QString::fromStdString(std::string(LoadString(AFX_IDS_APP_TITLE)) + " " + std::to_string(version[0]) + "." +
                                std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
                                std::to_string(version[3]));
}

CommandLineRequest ParseCommandLine(std::span<const std::string> arguments) {
  using Action = CommandLineRequest::Action;
  const std::string strProgram = arguments.empty() ? std::string("korvane") : arguments.front();

  // First the words as given: each option with its value, once, and the
  // positional arguments.
  std::map<const OptionSpec*, std::string> given;
  std::vector<const OptionSpec*> order;
  std::vector<std::string> positional;
  bool bOptionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& strArgument = arguments[i];
    if (bOptionsEnded || strArgument == kStandardStream || !strArgument.starts_with('-')) {
      positional.push_back(strArgument);
      continue;
    }
    if (strArgument == "--") {
      bOptionsEnded = true;
      continue;
    }
    const OptionSpec* pOption = nullptr;
    std::optional<std::string> value;
    if (strArgument.starts_with("--")) {
      const std::size_t nEquals = strArgument.find('=');
      pOption = FindLong(std::string_view(strArgument).substr(2, nEquals == std::string::npos ? std::string::npos
                                                                                               : nEquals - 2));
      if (pOption == nullptr)
        return UsageError("Unknown option " + Quoted(strArgument.substr(2, nEquals == std::string::npos
                                                                               ? std::string::npos
                                                                               : nEquals - 2)) + ".");
      if (nEquals != std::string::npos) value = strArgument.substr(nEquals + 1);
    } else {
      pOption = strArgument.size() == 2 ? FindShort(strArgument[1]) : nullptr;
      if (pOption == nullptr) return UsageError("Unknown option " + Quoted(strArgument.substr(1)) + ".");
    }
    const std::string strName = OptionName(*pOption);
    if (given.contains(pOption)) return UsageError(strName + " can be given only once");
    if (pOption->strValue.empty()) {
      if (value) return UsageError(strName + " takes no value");
    } else if (!value) {
      // "--client --engineer K. Ito" is a client left out, not a client
      // called "--engineer".
      if (i + 1 >= arguments.size() || arguments[i + 1] == "--" || IsOption(arguments[i + 1]))
        return UsageError(strName + " needs a value");
      value = arguments[++i];
    }
    given.emplace(pOption, value.value_or(std::string()));
    order.push_back(pOption);
  }
  const auto Has = [&](std::string_view strName) { return given.contains(FindLong(strName)); };
  const auto Value = [&](std::string_view strName) { return given.at(FindLong(strName)); };

  // --help and --version say something and do nothing else.
  for (const std::string_view strAlone : {"help", "version"}) {
    if (!Has(strAlone)) continue;
    if (given.size() > 1 || !positional.empty())
      return UsageError("--" + std::string(strAlone) + " goes alone, without other options or FILE");
    if (strAlone == "help") return Exit(HelpText(strProgram), 0);
    return Exit(VersionText().toStdString() + "\n", 0);
  }

  CommandLineRequest request;
  const bool bBatch = Has("batch");
  const bool bExport = Has("export");
  for (const OptionSpec* pOption : order) {
    const std::string strName = OptionName(*pOption);
    if (bBatch && pOption->eGroup == Group::kSheet)
      return UsageError(strName +
                        " does not go with --batch: each panel's values come from the schedule's columns, or from FILE");
    if (!bBatch && pOption->eGroup == Group::kBatch) return UsageError(strName + " goes with --batch");
    if (!bBatch && !bExport && pOption->eGroup == Group::kSheet) return UsageError(strName + " goes with --export");
  }

  // The values, each read as the sheet will use it.
  for (const OptionSpec* pOption : order) {
    const std::string& strValue = given.at(pOption);
    const std::string strName = OptionName(*pOption);
    if (pOption->pFloat != nullptr) {
      const std::optional<float> fValue = platform::ParseFloatText(strValue);
      if (!fValue) {
        if (platform::IsBeyondFloatRange(strValue))
          return UsageError(strName + ": " + Quoted(strValue) + " " + std::string(platform::kTooLargeMessage));
        return UsageError(strName + ": " + Quoted(strValue) + " is not a number");
      }
      request.floats.push_back({pOption->pFloat, *fValue});
    }
    if (pOption->pText != nullptr) request.texts.push_back({pOption->pText, strValue});
  }

  if (bExport) {
    const std::string& strOut = Value("export");
    if (strOut.empty()) return UsageError("--export needs a file name");
    request.output = std::filesystem::path(strOut);
  }
  if (Has("results")) {
    if (Value("results").empty()) return UsageError("--results needs a file name");
    request.results = std::filesystem::path(Value("results"));
  }
  request.bQuiet = Has("quiet");
  request.bSummary = Has("summary");

  if (bBatch) {
    request.eAction = Action::Batch;
    request.panels = Value("batch");
    if (request.panels.empty()) return UsageError("--batch needs a schedule (a CSV file, or - for standard input)");
    if (!request.output && !request.results)
      return UsageError("--batch needs --export PACKAGE.pdf, --results RESULTS.csv, or both");
    if (request.bSummary && !request.output) return UsageError("--summary goes with --export PACKAGE.pdf");
    if (request.output && *request.output == kStandardStream)
      return UsageError("--export needs a file name for the package; - (standard output) goes with --results");
    if (request.output && LowerSuffix(*request.output) != "pdf")
      return UsageError(platform::EscapedText(request.output->native()) +
                        ": a package is a PDF; the file name must end in .pdf");
    if (positional.size() > 1) return UsageError("only one document can be given as FILE");
    if (!positional.empty()) request.document = std::filesystem::path(positional.front());
    return request;
  }

  if (bExport) {
    request.eAction = Action::Export;
    const std::string strSuffix = LowerSuffix(*request.output);
    if (*request.output == kStandardStream)
      return UsageError("--export needs a file name ending in .pdf, .png or .svg, which chooses the format");
    if (strSuffix != "pdf" && strSuffix != "png" && strSuffix != "svg")
      return UsageError(platform::EscapedText(request.output->native()) +
                        ": the file name must end in .pdf, .png or .svg");
    request.eFormat = strSuffix == "png"   ? CommandLineRequest::Format::Png
                      : strSuffix == "svg" ? CommandLineRequest::Format::Svg
                                           : CommandLineRequest::Format::Pdf;
    if (Has("dpi")) {
      if (strSuffix != "png")
        return UsageError("--dpi sets a PNG's resolution; " + platform::EscapedText(request.output->native()) +
                          " is not a PNG");
      const std::string& strDpi = Value("dpi");
      std::string_view str = strDpi;
      while (!str.empty() && str.front() == ' ') str.remove_prefix(1);
      while (!str.empty() && str.back() == ' ') str.remove_suffix(1);
      int nDpi = 0;
      const auto [ptr, ec] = std::from_chars(str.data(), str.data() + str.size(), nDpi);
      if (str.empty() || ec != std::errc() || ptr != str.data() + str.size() || nDpi < 1 || nDpi > 1200)
        return UsageError("--dpi: " + Quoted(strDpi) + " is not a resolution from 1 to 1200");
      request.nDpi = nDpi;
    }
    if (positional.size() > 1) return UsageError("only one document can be exported at a time");
    if (!positional.empty()) request.document = std::filesystem::path(positional.front());
    return request;
  }

  if (positional.size() > 1) return UsageError("only one document can be opened at a time");
  if (!positional.empty()) {
    if (positional.front().empty()) return UsageError("the document's name is empty");
    request.document = std::filesystem::path(positional.front());
  }
  return request;
}

int PrintStartupOutput(const CommandLineRequest& request) {
  std::FILE* pStream = request.nExitCode == 0 ? stdout : stderr;
  const bool bWritten = std::fwrite(request.strOutput.data(), 1, request.strOutput.size(), pStream) ==
                            request.strOutput.size() &&
                        std::fflush(pStream) == 0;
  // The help or the version that did not arrive (a full disk, a closed
  // pipe where SIGPIPE is ignored) is a failure, as the GNU tools take it.
  if (!bWritten && request.nExitCode == 0) return Fail("could not write standard output: " + platform::ErrnoText(errno));
  return request.nExitCode;
}

int Fail(std::string_view strMessage) {
  std::fprintf(stderr, "korvane: %.*s\n", static_cast<int>(strMessage.size()), strMessage.data());
  return kUsageExitCode;
}

namespace {

std::string Environment(const char* pszName) {
  const char* psz = std::getenv(pszName);
  return psz == nullptr ? std::string() : std::string(psz);
}

// The platforms Qt tries for the window, in order, as Qt 6.4 chooses them:
// those QT_QPA_PLATFORM lists, else Wayland first where a Wayland display
// is named or the session is one, then X11.
std::vector<std::string> WindowPlatforms() {
  std::vector<std::string> platforms;
  std::string strList = Environment("QT_QPA_PLATFORM");
  if (strList.empty()) {
    if (!Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland")
      platforms.emplace_back("wayland");
    platforms.emplace_back("xcb");
    return platforms;
  }
  for (std::string_view str = strList; !str.empty();) {
    const std::size_t nEnd = std::min(str.find(';'), str.size());
    // "xcb:option" is the plugin xcb with its options.
    const std::string_view strEntry = str.substr(0, nEnd);
    platforms.emplace_back(strEntry.substr(0, strEntry.find(':')));
    str.remove_prefix(std::min(nEnd + 1, str.size()));
  }
  return platforms;
}

// A Wayland display is a socket in the runtime folder, unless named by a
// full path.
bool WaylandReachable(const std::string& strDisplay) {
  const std::string strRuntime = Environment("XDG_RUNTIME_DIR");
  if (!strDisplay.starts_with('/') && strRuntime.empty()) return false;
  const std::string strSocket = strDisplay.starts_with('/') ? strDisplay : strRuntime + "/" + strDisplay;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (strSocket.size() >= sizeof address.sun_path) return false;
  std::copy(strSocket.begin(), strSocket.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool bReached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bReached;
}

bool X11Reachable(const std::string& strDisplay) {
  Display* pDisplay = XOpenDisplay(strDisplay.c_str());
  if (pDisplay == nullptr) return false;
  XCloseDisplay(pDisplay);
  return true;
}

// What was said of the window's display, for Qt's failure at start-up too.
std::string s_strDisplayProblem;

}  // namespace

std::string WindowDisplayProblem() {
  // The displays named that cannot be reached, in the order Qt tries them.
  std::vector<std::string> unreachable;
  for (const std::string& strPlatform : WindowPlatforms()) {
    if (strPlatform == "xcb") {
      const std::string strDisplay = Environment("DISPLAY");
      if (strDisplay.empty()) continue;
      if (X11Reachable(strDisplay)) return {};
      unreachable.push_back(strDisplay);
    } else if (strPlatform.starts_with("wayland")) {
      std::string strDisplay = Environment("WAYLAND_DISPLAY");
      if (strDisplay.empty()) strDisplay = "wayland-0";
      if (WaylandReachable(strDisplay)) return {};
      unreachable.push_back(strDisplay);
    } else {
      // Any other platform is Qt's to check.
      return {};
    }
  }
  if (unreachable.empty())
    return "there is no display to show the window on; korvane --export FILE writes the sheet without one";
  std::string strNames;
  for (const std::string& strDisplay : unreachable)
    strNames += (strNames.empty() ? "" : " or ") + platform::EscapedText(strDisplay);
  return "cannot connect to display " + strNames;
}

void SilenceQtMessages(bool bWindow) {
  // A display reached a moment ago may refuse Qt all the same: the first
  // that Qt tries is named, where it is one.
  const std::vector<std::string> platforms = WindowPlatforms();
  if (bWindow && !platforms.empty()) {
    std::string strDisplay;
    if (platforms.front() == "xcb") strDisplay = Environment("DISPLAY");
    if (platforms.front().starts_with("wayland")) {
      strDisplay = Environment("WAYLAND_DISPLAY");
      if (strDisplay.empty()) strDisplay = "wayland-0";
    }
    if (!strDisplay.empty()) s_strDisplayProblem = "cannot connect to display " + platform::EscapedText(strDisplay);
  }
  qInstallMessageHandler([](QtMsgType eType, const QMessageLogContext&, const QString& strMessage) {
    if (eType != QtFatalMsg) return;
    // Qt gives up when no platform can start: the display, said as ever.
    if (!s_strDisplayProblem.empty()) {
      std::fprintf(stderr, "korvane: %s\n", s_strDisplayProblem.c_str());
      std::_Exit(kUsageExitCode);
    }
    // A fatal error ends the program; it should not end it unexplained.
    std::fprintf(stderr, "korvane: %s\n", strMessage.toLocal8Bit().constData());
  });
}

void QtStarted() { s_strDisplayProblem.clear(); }

StartupRuntimeFolder::StartupRuntimeFolder() {
  // Qt takes the folder only if it is the user's own and no one else's.
  const std::string strRuntime = Environment("XDG_RUNTIME_DIR");
  struct stat st {};
  if (!strRuntime.empty() && ::stat(strRuntime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 07777) == 0700)
    return;
  std::string strTemporary = Environment("TMPDIR");
  if (strTemporary.empty()) strTemporary = "/tmp";
  std::string strFolder = strTemporary + "/korvane-runtime-XXXXXX";
  if (::mkdtemp(strFolder.data()) == nullptr) return;
  m_strFolder = strFolder;
  m_previous = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::optional<std::string>(strRuntime) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", m_strFolder.c_str(), 1);
}

StartupRuntimeFolder::~StartupRuntimeFolder() {
  if (m_strFolder.empty()) return;
  ::rmdir(m_strFolder.c_str());
  if (m_previous) {
    ::setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

void SayWaiting(const std::filesystem::path& path, long nProcess) {
  const std::string strWho =
      nProcess > 0 ? "the run of korvane (process " + std::to_string(nProcess) + ")" : std::string("another run of korvane");
  std::fprintf(stderr, "korvane: waiting for %s that is writing %s\n", strWho.c_str(),
               platform::QuotedName(path).c_str());
}

void SayLeftoversRemoved(const std::filesystem::path& path, const std::vector<std::filesystem::path>& removed) {
  if (removed.empty()) return;
  std::string strNames;
  for (const std::filesystem::path& leftover : removed)
    strNames += (strNames.empty() ? "" : ", ") + platform::QuotedName(leftover.filename());
  std::fprintf(stderr, "korvane: cleared up what a run that did not finish left beside %s (%s)\n",
               platform::QuotedName(path).c_str(), strNames.c_str());
}
