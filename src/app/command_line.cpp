#include "app/command_line.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <map>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "model/korvane_doc.h"
#include "files/atomic_file.h"
#include "files/file_descriptor.h"
#include "files/output_lock.h"
#include "framework/data_exchange.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "res/version_info.h"
#include "text/blanks.h"
#include "text/utf8.h"

// Last: its macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>

namespace {

// What an option is for: the commands it goes with.
enum class Group { kAlone, kSheet, kExport, kBatch };

// One row of the option table. The parser, the help and the group check read the same row, so a
// plate value or project text needs nothing beyond its row to be accepted, listed and stored.
// Options with neither member pointer are looked up by their long name in the checks below.
struct OptionSpec {
  std::string_view strName;     // without the leading "--"
  char chShort;                 // '\0' where there is none
  // Also decides the parsing: with a name here ReadOption demands a value, with none it refuses
  // one.
  std::string_view strValue;    // the value's name in the help; empty for a switch
  Group eGroup;
  std::string_view strHelp;
  // ReadSheetValues parses the value as a number when this is set and leaves it alone when null.
  float CKorvaneDoc::*pFloat;   // a plate value it sets, if any
  std::string CKorvaneDoc::*pText;  // a project text it sets, if any
};

// Every option, in the order the help lists them.
constexpr std::array kOptions{
    OptionSpec{"help", 'h', "", Group::kAlone, "Displays help on commandline options.", nullptr, nullptr},
    OptionSpec{"version", 'v', "", Group::kAlone, "Displays version information.", nullptr, nullptr},
    OptionSpec{"export", '\0', "OUT", Group::kExport, "Write the sheet to OUT (.pdf, .png or .svg).", nullptr, nullptr},
    OptionSpec{"dpi", '\0', "N", Group::kSheet, "Resolution of a PNG (default 96).", nullptr, nullptr},
    OptionSpec{"units", '\0', "SYSTEM", Group::kSheet,
               "The sheet's units: us (feet and inches) or metric (metres and millimetres); the document's are "
               "converted, and --side-a, --side-b and --thickness are in these.",
               nullptr, nullptr},
    OptionSpec{"side-a", '\0', "VALUE", Group::kSheet, "Panel side a, feet (metres with --units metric).",
               &CKorvaneDoc::m_fSideA, nullptr},
    OptionSpec{"side-b", '\0', "VALUE", Group::kSheet, "Panel side b, feet (metres with --units metric).",
               &CKorvaneDoc::m_fSideB, nullptr},
    OptionSpec{"thickness", '\0', "VALUE", Group::kSheet,
               "Plate thickness tp, inches (millimetres with --units metric).", &CKorvaneDoc::m_fThickness, nullptr},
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

// The line break separates paragraphs: HelpText wraps each part on its own.
constexpr std::string_view kDescription =
    "Sizes the equivalent diagonal brace of a steel plate panel in shear and shows its calculation sheet.\n"
    "With --export the sheet goes to a file instead, without a window; with --batch a whole schedule of panels "
    "does.";
constexpr std::string_view kFileHelp = "A Korvane document to open.";

// The pointer goes into the constant table, so one option has one address. GivenArguments uses
// that address as its key, and "-h" and "--help" count as the same option.
const OptionSpec* FindLong(std::string_view strName) {
  for (const OptionSpec& option : kOptions)
    if (option.strName == strName) return &option;
  return nullptr;
}

const OptionSpec* FindShort(char ch) {
  // Rows without a short form hold '\0', which must not match an argument that happens to carry
  // that character.
  for (const OptionSpec& option : kOptions)
    if (option.chShort != '\0' && option.chShort == ch) return &option;
  return nullptr;
}

// Whether an argument is one of the options, so that it cannot be taken
// for the value of the one before it.
bool IsOption(std::string_view strArgument) {
  // Being in the table is what counts, not the dash: "-5" has no row, so "--side-a -5" takes -5 as
  // its value, while "--side-a -h" is a value left out.
  if (strArgument.size() == 2 && strArgument[0] == '-' && FindShort(strArgument[1]) != nullptr) return true;
  if (!strArgument.starts_with("--")) return false;
  strArgument.remove_prefix(2);
  // "--export=OUT" is looked up as "export". Without an equals sign find gives npos, and substr
  // then takes the whole name.
  return FindLong(strArgument.substr(0, strArgument.find('='))) != nullptr;
}

std::string OptionName(const OptionSpec& option) { return "--" + std::string(option.strName); }

// Builds a request that just prints and ends; PrintStartupOutput picks the stream from the exit
// code.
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
  // The column reached so far, counted in bytes. The caller passes where its own text ended, since
  // strOut may already hold names on this line.
  std::size_t nAt = nColumn;
  bool bLineStart = true;
  while (!strText.empty()) {
    // For the last word find gives npos, which min turns into the rest of the text.
    const std::size_t nWord = std::min(strText.find(' '), strText.size());
    const std::string_view strWord = strText.substr(0, nWord);
    // The 1 is the space before the word: at column 70 a word of 8 fits exactly (70 + 1 + 8 = 79)
    // and one of 9 moves to the next line. The first word of a line is written whatever its
    // length, so an overlong word stands on its own line instead of looping.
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
    // Drops the word and the space after it. The last word has no space, and remove_prefix must
    // not go past the end.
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
  // The widest names must be known before the first row is written. Here that is "--correction
  // <VALUE>" with 20 characters, so the help texts start at column 2 + 20 + 2 = 24.
  std::size_t nNameWidth = 0;
  for (const OptionSpec& option : kOptions) nNameWidth = std::max(nNameWidth, Names(option).size());
  const std::size_t nIndent = 2 + nNameWidth + 2;
  const auto Row = [&](std::string& strOut, const std::string& strNames, std::string_view strHelp) {
    // "-h, --help" has 10 characters and gets 20 - 10 + 2 = 12 blanks. The subtraction is
    // unsigned, so names passed in must not be wider than nNameWidth; "file" below is not measured
    // but is shorter.
    strOut += "  " + strNames + std::string(nNameWidth - strNames.size() + 2, ' ');
    AppendWrapped(strOut, strHelp, nIndent, nIndent);
    strOut += '\n';
  };

  std::string strOut = "Usage: " + std::string(strProgram) + " [options] [FILE]\n";
  for (std::string_view strLines = kDescription; !strLines.empty();) {
    const std::size_t nEnd = std::min(strLines.find('\n'), strLines.size());
    AppendWrapped(strOut, strLines.substr(0, nEnd), 0, 0);
    strOut += '\n';
    // Skips the line break as well, or stops at the end of the last paragraph, which has none.
    strLines.remove_prefix(std::min(nEnd + 1, strLines.size()));
  }
  strOut += "\nOptions:\n";
  for (const OptionSpec& option : kOptions) Row(strOut, Names(option), option.strHelp);
  strOut += "\nArguments:\n";
  Row(strOut, "file", kFileHelp);
  return strOut;
}

// The suffix of a file name, lower case: "pdf" for "Sheet.PDF". What
// follows the name's last dot, as the shell's *.pdf takes it: a dot file
// named ".pdf" ends in .pdf too.
std::string LowerSuffix(const std::filesystem::path& path) {
  const std::string strName = path.filename().native();
  const std::size_t nDot = strName.rfind('.');
  std::string str = nDot == std::string::npos ? std::string() : strName.substr(nDot + 1);
  for (char& ch : str)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return str;
}

std::string Quoted(const std::string& str) { return platform::QuotedValue(str); }

}  // namespace

std::string CommandLineRequest::ApplyTo(CKorvaneDoc& doc) const {
  if (units)
    if (const std::optional<PlateValue> which = doc.SwitchUnits(*units))
      return "--units: " + SwitchRefusal(*which, *units);
  for (const FloatValue& value : floats) doc.*value.pField = value.fValue;
  for (const TextValue& value : texts) doc.*value.pField = value.strValue;
  // Metres or millimetres must still be a float in feet or inches.
  if (const std::optional<PlateValue> which = UsOverflow(doc.GetPlate(), doc.m_units)) {
    const char* pszOption = which == PlateValue::kSideA   ? "--side-a"
                            : which == PlateValue::kSideB ? "--side-b"
                                                          : "--thickness";
    const float CKorvaneDoc::*pField = which == PlateValue::kSideA   ? &CKorvaneDoc::m_fSideA
                                       : which == PlateValue::kSideB ? &CKorvaneDoc::m_fSideB
                                                                     : &CKorvaneDoc::m_fThickness;
    for (const FloatValue& value : floats)
      if (value.pField == pField)
        return std::string(pszOption) + ": " + Quoted(value.strText) + " " + std::string(platform::kTooLargeMessage);
    return "the document's " + std::string(pszOption + 2) + " " + std::string(platform::kTooLargeMessage);
  }
  return {};
}

QString VersionText() {
  const auto& version = LoadVersionInfo().fileVersion;
  return QString::fromStdString(std::string(LoadString(AFX_IDS_APP_TITLE)) + " " + std::to_string(version[0]) + "." +
                                std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
                                std::to_string(version[3]));
}

namespace {

// The words of a command line as given: each option once with its value, in
// the order given, and the positional arguments (FILE).
struct GivenArguments {
  // A switch is stored with an empty value, so being in the map is what says an option was given.
  std::map<const OptionSpec*, std::string> values;
  // The map is sorted by address and loses the order of the words. This list keeps it, so that
  // CheckGroups and ReadSheetValues report the first wrong option as the user typed them.
  std::vector<const OptionSpec*> order;
  std::vector<std::string> positional;

  bool Has(std::string_view strName) const { return values.contains(FindLong(strName)); }
  // Throws when the option was not given, so callers ask Has first.
  const std::string& Value(std::string_view strName) const { return values.at(FindLong(strName)); }
};

// The option arguments[i] names, with the value written into it
// ("--export=OUT"); nullptr and the message for one that is none.
const OptionSpec* NamedOption(const std::string& strArgument, std::optional<std::string>& value,
                              std::string& strError) {
  if (!strArgument.starts_with("--")) {
    // A short option is one dash and one letter. Letters cannot be joined: "-hv" has three
    // characters and is reported as the unknown option "hv".
    const OptionSpec* pOption = strArgument.size() == 2 ? FindShort(strArgument[1]) : nullptr;
    if (pOption == nullptr) strError = "Unknown option " + Quoted(strArgument.substr(1)) + ".";
    return pOption;
  }
  const std::size_t nEquals = strArgument.find('=');
  // The first equals sign splits: in "--export=a=b" it is at index 8, so the name is the 6
  // characters from index 2, "export", and the value is "a=b".
  const std::string strName = strArgument.substr(2, nEquals == std::string::npos ? std::string::npos : nEquals - 2);
  const OptionSpec* pOption = FindLong(strName);
  if (pOption == nullptr) strError = "Unknown option " + Quoted(strName) + ".";
  // "--client=" gives an empty value rather than none, so it sets an empty client and does not
  // take the next word.
  if (nEquals != std::string::npos) value = strArgument.substr(nEquals + 1);
  return pOption;
}

// Reads the option at arguments[i], and its value from the next argument
// where it takes one; i is left at the last argument read.
std::string ReadOption(std::span<const std::string> arguments, std::size_t& i, GivenArguments& given) {
  std::optional<std::string> value;
  std::string strError;
  const OptionSpec* pOption = NamedOption(arguments[i], value, strError);
  if (pOption == nullptr) return strError;
  const std::string strName = OptionName(*pOption);
  // Short and long forms share one row, so "-h --help" is refused here too.
  if (given.values.contains(pOption)) return strName + " can be given only once";
  if (pOption->strValue.empty()) {
    // Tests whether a value was written, not whether it has text: "--quiet=" is refused as well.
    if (value) return strName + " takes no value";
  } else if (!value) {
    // "--client --engineer K. Ito" is a client left out, not a client
    // called "--engineer".
    if (i + 1 >= arguments.size() || arguments[i + 1] == "--" || IsOption(arguments[i + 1]))
      return strName + " needs a value";
    // Moves i on to the value, so that the loop in ReadArguments does not read it again as an
    // option or as FILE.
    value = arguments[++i];
  }
  given.values.emplace(pOption, value.value_or(std::string()));
  given.order.push_back(pOption);
  return {};
}

// The words after the program's name, each read once; "--" ends the options.
std::string ReadArguments(std::span<const std::string> arguments, GivenArguments& given) {
  bool bOptionsEnded = false;
  // Starts at 1 because the first word is the program's name; an empty list is passed over too.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& strArgument = arguments[i];
    // The name of the standard stream begins with a dash but is no option, so it is tested before
    // the dash is. An empty word also lands here and is left to CheckWindow to refuse. After "--"
    // every word is positional, even a second "--".
    if (bOptionsEnded || strArgument == kStandardStream || !strArgument.starts_with('-')) {
      given.positional.push_back(strArgument);
    } else if (strArgument == "--") {
      bOptionsEnded = true;
    } else if (std::string strError = ReadOption(arguments, i, given); !strError.empty()) {
      return strError;
    }
  }
  return {};
}

// --help and --version say something and do nothing else.
std::optional<CommandLineRequest> AloneRequest(const GivenArguments& given, std::string_view strProgram) {
  // Runs before the group checks, so "--help --quiet" is told that --help goes alone, not that
  // --quiet needs --batch.
  for (const std::string_view strAlone : {"help", "version"}) {
    if (!given.Has(strAlone)) continue;
    if (given.values.size() > 1 || !given.positional.empty())
      return UsageError("--" + std::string(strAlone) + " goes alone, without other options or FILE");
    if (strAlone == "help") return Exit(HelpText(strProgram), 0);
    return Exit(VersionText().toStdString() + "\n", 0);
  }
  return std::nullopt;
}

// Each option goes with the command it belongs to.
std::string CheckGroups(const GivenArguments& given) {
  // --export goes with both commands: alone it writes one sheet, with --batch it names the
  // package. That is why its group is not refused below.
  const bool bBatch = given.Has("batch");
  const bool bExport = given.Has("export");
  for (const OptionSpec* pOption : given.order) {
    const std::string strName = OptionName(*pOption);
    if (bBatch && pOption->eGroup == Group::kSheet)
      return strName + " does not go with --batch: each panel's values come from the schedule's columns, or from FILE";
    if (!bBatch && pOption->eGroup == Group::kBatch) return strName + " goes with --batch";
    if (!bBatch && !bExport && pOption->eGroup == Group::kSheet) return strName + " goes with --export";
  }
  return {};
}

// The sheet's values, each read as the sheet will use it.
std::string ReadSheetValues(const GivenArguments& given, CommandLineRequest& request) {
  for (const OptionSpec* pOption : given.order) {
    const std::string& strValue = given.values.at(pOption);
    if (pOption->strName == "units") {
      if (strValue == "us") request.units = UnitSystem::kUs;
      else if (strValue == "metric") request.units = UnitSystem::kMetric;
      else return "--units: " + Quoted(strValue) + " is not us or metric";
    }
    if (pOption->pText != nullptr) request.texts.push_back({pOption->pText, strValue});
    if (pOption->pFloat == nullptr) continue;
    const std::optional<float> fValue = platform::ParseFloatText(strValue);
    if (!fValue) {
      const std::string strName = OptionName(*pOption);
      if (platform::IsBeyondFloatRange(strValue))
        return strName + ": " + Quoted(strValue) + " " + std::string(platform::kTooLargeMessage);
      return strName + ": " + Quoted(strValue) + " is not a number";
    }
    request.floats.push_back({pOption->pFloat, *fValue, strValue});
  }
  return {};
}

// Where the outputs go, and how the batch reports.
std::string ReadOutputs(const GivenArguments& given, CommandLineRequest& request) {
  if (given.Has("export")) {
    // ReadOption accepts an empty value, as in "--export=", so it has to be caught here. The name
    // of the standard stream passes, because CheckBatch and CheckExport each word that refusal for
    // their own command.
    if (given.Value("export").empty()) return "--export needs a file name";
    request.output = std::filesystem::path(given.Value("export"));
  }
  if (given.Has("results")) {
    if (given.Value("results").empty()) return "--results needs a file name";
    request.results = std::filesystem::path(given.Value("results"));
  }
  request.bQuiet = given.Has("quiet");
  request.bSummary = given.Has("summary");
  return {};
}

// FILE: at most one, as the command takes it.
std::string ReadDocument(const GivenArguments& given, CommandLineRequest& request, const char* pszTooMany) {
  // The caller supplies the message, since what a second FILE would mean differs between the
  // commands.
  if (given.positional.size() > 1) return pszTooMany;
  if (!given.positional.empty()) request.document = std::filesystem::path(given.positional.front());
  return {};
}

// Reads output, results and bSummary from the request, so ReadOutputs must have run first.
std::string CheckBatch(const GivenArguments& given, CommandLineRequest& request) {
  request.eAction = CommandLineRequest::Action::Batch;
  request.panels = given.Value("batch");
  if (request.panels.empty()) return "--batch needs a schedule (a CSV file, or - for standard input)";
  if (!request.output && !request.results) return "--batch needs --export PACKAGE.pdf, --results RESULTS.csv, or both";
  if (request.bSummary && !request.output) return "--summary goes with --export PACKAGE.pdf";
  // Comes before the suffix check: "-" has no suffix, and would otherwise be told to end in .pdf
  // instead of being pointed to --results.
  if (request.output && *request.output == kStandardStream)
    return "--export needs a file name for the package; - (standard output) goes with --results";
  if (request.output && LowerSuffix(*request.output) != "pdf")
    return platform::EscapedText(request.output->native()) + ": a package is a PDF; the file name must end in .pdf";
  return ReadDocument(given, request, "only one document can be given as FILE");
}

// --dpi: a whole number from 1 to 1200, blanks around it allowed.
std::string ReadDpi(const std::string& strDpi, int& nDpi) {
  // from_chars skips no leading blanks, so they are trimmed first.
  const std::string_view str = platform::TrimBlanks(strDpi);
  int n = 0;
  const auto [ptr, ec] = std::from_chars(str.data(), str.data() + str.size(), n);
  // The pointer test makes sure that the whole text was read: "96dpi" yields 96 but stops at the
  // "d" and is refused. A number too big for an int is reported through ec.
  if (str.empty() || ec != std::errc() || ptr != str.data() + str.size() || n < 1 || n > 1200)
    return "--dpi: " + Quoted(strDpi) + " is not a resolution from 1 to 1200";
  nDpi = n;
  return {};
}

// Needs request.output to be set, which ReadOutputs has done whenever --export was given.
std::string CheckExport(const GivenArguments& given, CommandLineRequest& request) {
  request.eAction = CommandLineRequest::Action::Export;
  const std::string strSuffix = LowerSuffix(*request.output);
  if (*request.output == kStandardStream)
    return "--export needs a file name ending in .pdf, .png or .svg, which chooses the format";
  if (strSuffix != "pdf" && strSuffix != "png" && strSuffix != "svg")
    return platform::EscapedText(request.output->native()) + ": the file name must end in .pdf, .png or .svg";
  // The suffix is one of three by now, so what is neither png nor svg is pdf.
  request.eFormat = strSuffix == "png"   ? CommandLineRequest::Format::Png
                    : strSuffix == "svg" ? CommandLineRequest::Format::Svg
                                         : CommandLineRequest::Format::Pdf;
  if (given.Has("dpi")) {
    // Refused rather than ignored, so that nobody believes a PDF or SVG was written at the
    // resolution asked for.
    if (strSuffix != "png")
      return "--dpi sets a PNG's resolution; " + platform::EscapedText(request.output->native()) + " is not a PNG";
    if (std::string strError = ReadDpi(given.Value("dpi"), request.nDpi); !strError.empty()) return strError;
  }
  return ReadDocument(given, request, "only one document can be exported at a time");
}

// Sets no action, so the request keeps the one it was created with. Sheet and batch options never
// get this far without their command, as CheckGroups refuses them.
std::string CheckWindow(const GivenArguments& given, CommandLineRequest& request) {
  if (std::string strError = ReadDocument(given, request, "only one document can be opened at a time");
      !strError.empty())
    return strError;
  // An empty FILE, as from an unset shell variable in quotes, would otherwise pass as a document
  // that was named.
  if (request.document && request.document->empty()) return "the document's name is empty";
  return {};
}

}  // namespace

// Expects the program's name as the first word. Nothing is opened or written here: the result is a
// request to act on, and a mistake comes back as an Exit request with its message.
CommandLineRequest ParseCommandLine(std::span<const std::string> arguments) {
  const std::string strProgram = arguments.empty() ? std::string("korvane") : arguments.front();
  GivenArguments given;
  if (std::string strError = ReadArguments(arguments, given); !strError.empty()) return UsageError(strError);
  if (std::optional<CommandLineRequest> alone = AloneRequest(given, strProgram)) return *std::move(alone);

  CommandLineRequest request;
  // Each step runs only while there is no error, so the first one found is reported. The order
  // matters: the command checks at the end use the outputs read before them.
  std::string strError = CheckGroups(given);
  if (strError.empty()) strError = ReadSheetValues(given, request);
  if (strError.empty()) strError = ReadOutputs(given, request);
  if (strError.empty()) {
    if (given.Has("batch")) {
      strError = CheckBatch(given, request);
    } else if (given.Has("export")) {
      strError = CheckExport(given, request);
    } else {
      strError = CheckWindow(given, request);
    }
  }
  if (!strError.empty()) return UsageError(strError);
  return request;
}

int PrintStartupOutput(const CommandLineRequest& request) {
  std::FILE* pStream = request.nExitCode == 0 ? stdout : stderr;
  // Small texts stay in the stream's buffer, so fwrite can succeed on a full disk; the failure
  // then shows in fflush.
  const bool bWritten = std::fwrite(request.strOutput.data(), 1, request.strOutput.size(), pStream) ==
                            request.strOutput.size() &&
                        std::fflush(pStream) == 0;
  // The help or the version that did not arrive (a full disk, a closed
  // pipe where SIGPIPE is ignored) is a failure, as the GNU tools take it.
  if (!bWritten && request.nExitCode == 0) return Fail("could not write standard output: " + platform::ErrnoText(errno));
  return request.nExitCode;
}

// Returns the usage exit status, so a caller can report and leave in one statement. The precision
// in the format is needed because a string_view need not end in a null character.
int Fail(std::string_view strMessage) {
  std::fprintf(stderr, "korvane: %.*s\n", static_cast<int>(strMessage.size()), strMessage.data());
  return kUsageExitCode;
}

void OpenClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number: this one, as the others below it are open.
    const int fdNull = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (fdNull >= 0 && fdNull != fd) {
      ::dup2(fdNull, fd);
      ::close(fdNull);
    }
  }
}

namespace {

// Gives an empty string for a variable that is unset as well as for one set to nothing; a caller
// that must tell them apart has to ask getenv itself.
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
  // "wayland;xcb:option" gives "wayland" and then "xcb". The loop keeps the list's order, which
  // the callers rely on when they name displays.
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
  // A path that does not fit is refused, not cut, since a cut one would name another socket. The
  // test also keeps one byte free: the address was zeroed above, so the copied path stays
  // null-terminated.
  if (strSocket.size() >= sizeof address.sun_path) return false;
  std::copy(strSocket.begin(), strSocket.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Connecting is the test itself: a socket file left by a compositor that has ended still exists
  // but refuses the connection. The descriptor is closed either way.
  const bool bReached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bReached;
}

// The probe's connection, kept until Qt has its own: an X server started
// without -noreset resets when its last client leaves, and Qt connecting
// during that reset would be refused.
Display* s_pProbeDisplay = nullptr;

bool X11Reachable(const std::string& strDisplay) {
  Display* pDisplay = XOpenDisplay(strDisplay.c_str());
  if (pDisplay == nullptr) return false;
  if (s_pProbeDisplay != nullptr) XCloseDisplay(s_pProbeDisplay);
  s_pProbeDisplay = pDisplay;
  return true;
}

// What was said of the window's display, for Qt's failure at start-up too.
std::string s_strDisplayProblem;
// Until Qt has started, what Qt's failure to start says, and the runtime
// folder made for its start.
std::string s_strStartProblem;
std::string s_strStartupFolder;

// The platforms as a message names them: "offscreen", or "wayland" or "xcb".
std::string PlatformNames(const std::vector<std::string>& platforms) {
  std::string strNames;
  for (const std::string& strPlatform : platforms)
    strNames += (strNames.empty() ? "" : " or ") + platform::QuotedName(strPlatform);
  return strNames;
}

}  // namespace

// Returns an empty string when the window can be tried, else the message to show. One display that
// answers is enough, because Qt goes on to the next platform when one fails.
std::string WindowDisplayProblem() {
  // The displays named that cannot be reached, in the order Qt tries them.
  std::vector<std::string> unreachable;
  for (const std::string& strPlatform : WindowPlatforms()) {
    if (strPlatform == "xcb") {
      const std::string strDisplay = Environment("DISPLAY");
      // With no name there is nothing to report as unreachable; if no other platform adds one, the
      // message below says that there is no display at all.
      if (strDisplay.empty()) continue;
      if (X11Reachable(strDisplay)) return {};
      unreachable.push_back(strDisplay);
    } else if (strPlatform.starts_with("wayland")) {
      std::string strDisplay = Environment("WAYLAND_DISPLAY");
      // The name Wayland clients fall back on when the variable is not set.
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
  // With both displays dead this reads, for example, "cannot connect to display wayland-0 or :0".
  std::string strNames;
  for (const std::string& strDisplay : unreachable)
    strNames += (strNames.empty() ? "" : " or ") + platform::EscapedText(strDisplay);
  return "cannot connect to display " + strNames;
}

std::string DescriptorProblem() {
  // Enough for Qt's start (its plugin, its event queue, the font
  // configuration), the schedule, the outputs, their locks and their
  // staged files, with room to spare.
  constexpr int kNeeded = 16;
  std::vector<platform::FileDescriptor> spare;
  int nError = 0;
  while (spare.size() < kNeeded) {
    platform::FileDescriptor fd(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
    if (fd.Get() < 0) {
      nError = errno;
      break;
    }
    spare.push_back(std::move(fd));
  }
  if (spare.size() == kNeeded) return {};
  rlimit limit{};
  const std::string strLimit = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                   ? " (ulimit -n " + std::to_string(limit.rlim_cur) + ")"
                                   : std::string();
  return "Korvane needs " + std::to_string(kNeeded) + " file descriptors free and has " + std::to_string(spare.size()) +
         strLimit + ": " + platform::ErrnoText(nError);
}

void SilenceQtMessages(bool bWindow) {
  // A display reached a moment ago may refuse Qt all the same: the first
  // that Qt tries is named, where it is one.
  const std::vector<std::string> platforms = WindowPlatforms();
  s_strStartProblem = "Qt could not start its platform " +
                      (bWindow ? PlatformNames(platforms) : std::string("\"offscreen\"")) +
                      (Environment("QT_QPA_PLATFORM").empty() || !bWindow ? "" : " (QT_QPA_PLATFORM)");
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
    // Qt gives up when no platform can start: the display, said as ever,
    // or the platform; and the folder made for the start goes with it.
    if (!s_strStartProblem.empty()) {
      const std::string& strProblem = !s_strDisplayProblem.empty() ? s_strDisplayProblem : s_strStartProblem;
      std::fprintf(stderr, "korvane: %s\n", strProblem.c_str());
      if (!s_strStartupFolder.empty()) ::rmdir(s_strStartupFolder.c_str());
      std::_Exit(kUsageExitCode);
    }
    // A fatal error ends the program; it should not end it unexplained.
    std::fprintf(stderr, "korvane: %s\n", strMessage.toLocal8Bit().constData());
  });
}

void QtStarted() {
  if (s_pProbeDisplay != nullptr) XCloseDisplay(s_pProbeDisplay);
  s_pProbeDisplay = nullptr;
  s_strDisplayProblem.clear();
  s_strStartProblem.clear();
}

void LoadFontsQuietly() {
  std::fflush(stderr);
  const platform::FileDescriptor saved(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
  const platform::FileDescriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  // Without a stderr there is nothing to keep clean (and /dev/null may
  // have taken its number).
  const bool bAside = saved.Get() >= 0 && null.Get() >= 0 && ::dup2(null.Get(), STDERR_FILENO) == STDERR_FILENO;
  // Qt's own FcInit later finds the configuration loaded and loads nothing.
  FcInit();
  if (bAside) ::dup2(saved.Get(), STDERR_FILENO);
}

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
  s_strStartupFolder = strFolder;
  m_previous = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::optional<std::string>(strRuntime) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", m_strFolder.c_str(), 1);
}

StartupRuntimeFolder::~StartupRuntimeFolder() {
  if (m_strFolder.empty()) return;
  ::rmdir(m_strFolder.c_str());
  s_strStartupFolder.clear();
  if (m_previous) {
    ::setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

std::string LockNameProblem(std::span<const std::filesystem::path> outputs,
                            std::span<const std::filesystem::path> named) {
  for (const std::filesystem::path& output : outputs)
    for (const std::filesystem::path& lockFile : platform::LockFileNames(output))
      for (const std::filesystem::path& path : named)
        if (platform::NameTheSameFile(path, lockFile))
          return platform::QuotedName(path.native()) + " is where Korvane locks " + platform::QuotedName(output.native()) +
                 " while it writes it; name another file";
  return {};
}

// A process number of 0 or below stands for a run whose number is not known, and the message then
// leaves it out.
void SayWaiting(const std::filesystem::path& path, long nProcess) {
  const std::string strWho =
      nProcess > 0 ? "the run of korvane (process " + std::to_string(nProcess) + ")" : std::string("another run of korvane");
  std::fprintf(stderr, "korvane: waiting for %s that is writing %s\n", strWho.c_str(),
               platform::QuotedName(path.native()).c_str());
}

void SayLeftoversRemoved(const std::filesystem::path& path, const std::vector<std::filesystem::path>& removed) {
  if (removed.empty()) return;
  std::string strNames;
  // The leftovers are named without their folder, since the message already gives the full path of
  // the file they lay beside.
  for (const std::filesystem::path& leftover : removed)
    strNames += (strNames.empty() ? "" : ", ") + platform::QuotedName(leftover.filename().native());
  std::fprintf(stderr, "korvane: cleared up what a run that did not finish left beside %s (%s)\n",
               platform::QuotedName(path.native()).c_str(), strNames.c_str());
}
