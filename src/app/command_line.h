#pragma once
/// The program's command line: `korvane [FILE]`, --help, --version, the
/// sheet export and the batch run. One table of options, read once into one
/// request that start-up, the export and the batch all follow.

#include <QString>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/unit_system.h"

class CKorvaneDoc;

/// What the command line asks for. Paths keep the bytes they were given.
struct CommandLineRequest {
  enum class Action {
    OpenWindow,  ///< the main window with document opened, or a new document
    Export,      ///< the sheet to output, without a window
    Batch,       ///< a schedule of panels, without a window
    Exit,        ///< no window: PrintStartupOutput, then end with nExitCode
  };
  Action eAction = Action::OpenWindow;

  /// FILE: the document to open, export or fall back to.
  std::optional<std::filesystem::path> document;
  /// --export: the sheet's file, or the batch's PDF package.
  std::optional<std::filesystem::path> output;
  /// What output's name asks for (its suffix, in any case).
  enum class Format { Pdf, Png, Svg };
  Format eFormat = Format::Pdf;
  /// --dpi: a PNG's resolution.
  int nDpi = 96;
  /// --side-a ... --engineer: the sheet's values set on the command line.
  struct FloatValue {
    float CKorvaneDoc::*pField;
    float fValue;
    std::string strText;  ///< as given, for a message
  };
  struct TextValue {
    std::string CKorvaneDoc::*pField;
    std::string strValue;
  };
  std::vector<FloatValue> floats;
  std::vector<TextValue> texts;
  /// --units: the sheet's units, the document switched to them first.
  std::optional<UnitSystem> units;

  /// --batch: the schedule; "-" is standard input.
  std::filesystem::path panels;
  /// --results: the results table; "-" is standard output.
  std::optional<std::filesystem::path> results;
  /// --quiet: nothing on stderr but the problems.
  bool bQuiet = false;
  /// --summary: the package opens with the schedule summary.
  bool bSummary = false;

  /// For Exit: the help or version text (exit code 0), or the error.
  std::string strOutput;
  int nExitCode = 0;

  /// Sets the values given on the command line in doc: empty, or why they
  /// cannot be (a value whose metres or millimetres are beyond the float
  /// range in feet or inches).
  std::string ApplyTo(CKorvaneDoc& doc) const;
};

/// The exit status of a command line that cannot be followed.
inline constexpr int kUsageExitCode = 2;

/// The name standard input and output go by on the command line.
inline constexpr std::string_view kStandardStream = "-";

/// Reads the program's arguments as main receives them, program name first.
/// Needs no application object: start-up reads it to choose whether Qt gets
/// a display at all.
CommandLineRequest ParseCommandLine(std::span<const std::string> arguments);

/// Writes strOutput to standard output (exit code 0) or standard error, and
/// returns nExitCode.
int PrintStartupOutput(const CommandLineRequest& request);

/// Says on stderr why a command cannot be carried out ("korvane: " and the
/// message) and returns its exit status, kUsageExitCode.
int Fail(std::string_view strMessage);

/// Why the files a command was given by name cannot be used: one is where
/// an output's lock stands while the command writes it (the run would
/// remove it at the end). Empty when none is.
std::string LockNameProblem(std::span<const std::filesystem::path> outputs,
                            std::span<const std::filesystem::path> named);

/// What a command says on stderr while it writes its files: that it waits
/// for the run of process nProcess (0: not known) that is writing path, and
/// that it cleared what a run that did not finish left beside path.
void SayWaiting(const std::filesystem::path& path, long nProcess);
void SayLeftoversRemoved(const std::filesystem::path& path, const std::vector<std::filesystem::path>& removed);

/// Opens /dev/null on each of standard input, output and error that the
/// program was started without (`<&-`, `>&-`), before any other file can
/// take its number and be read or written as the schedule or the results.
/// Standard input is opened for writing and the others for reading, so that
/// using a stream that was closed fails with "Bad file descriptor" instead
/// of reading nothing or writing nowhere.
void OpenClosedStandardStreams();

/// Why a run cannot start for want of file descriptors (`ulimit -n`): Qt
/// and the files need several at once, and Qt without them gives up with
/// advice that does not apply. Empty when there are enough.
std::string DescriptorProblem();

/// Why the window cannot be shown: no display at all, or none of those Qt
/// would try can be reached, X11 or Wayland ("cannot connect to display
/// :99"). Empty when one can, as far as can be told before Qt starts.
std::string WindowDisplayProblem();

/// Keeps Qt's own notices (a face without a script, a display it gave up
/// on) off stderr, which carries only Korvane's messages. Qt's failure to
/// start is said in a line of Korvane's, with exit status 2 and the
/// runtime folder made for the start removed: for the window, as
/// WindowDisplayProblem says it, or the platform that Qt could not start
/// ("bogus", as QT_QPA_PLATFORM named it).
void SilenceQtMessages(bool bWindow);
/// Qt has started: a fatal error from here on is Qt's own.
void QtStarted();

/// Loads the machine's fonts as Qt will find them, before Qt does, with
/// what fontconfig says on stderr put aside: where a font folder is newer
/// than the machine's font cache (fonts just installed), fontconfig scans it
/// and writes a cache of the user's own, and says "write cache: ..." when
/// that write fails (a full disk, a file size limit). The fonts are the same
/// either way.
void LoadFontsQuietly();

/// While Qt starts, a runtime folder of the user's own: without one
/// (XDG_RUNTIME_DIR unset, or not a folder only the user may enter) Qt
/// makes one in $TMPDIR, leaves it there and says so on stderr. This one is
/// made in $TMPDIR and removed again, and the environment put back.
class StartupRuntimeFolder {
 public:
  StartupRuntimeFolder();
  ~StartupRuntimeFolder();
  StartupRuntimeFolder(const StartupRuntimeFolder&) = delete;
  StartupRuntimeFolder& operator=(const StartupRuntimeFolder&) = delete;

 private:
  std::string m_strFolder;  // empty where the user's own will do
  std::optional<std::string> m_previous;
};

/// "Korvane 1.0.0.1": the program's name and the version record's numbers.
QString VersionText();
