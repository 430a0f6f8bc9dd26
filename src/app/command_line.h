#pragma once
/// The program's command line: `korvane [FILE]`, --help, --version, and the
/// options of the sheet export and of the batch run.

#include <QString>
#include <QStringList>

/// What start-up does with the command line.
struct StartupCommand {
  enum class Action {
    OpenWindow,  ///< the main window with strFile opened, or a new document when it is empty
    Export,      ///< the sheet to a file, without a window: RunExportCommand(arguments)
    Batch,       ///< a schedule of panels, without a window: RunBatchCommand(arguments)
    Exit,        ///< no window: PrintStartupOutput, then end with nExitCode
  };
  Action eAction = Action::OpenWindow;
  /// The document to open, as given.
  QString strFile;
  /// The help or version text (exit code 0), or the error (non-zero).
  QString strOutput;
  int nExitCode = 0;
};

/// The exit status of a command line that cannot be followed.
inline constexpr int kUsageExitCode = 2;

/// Reads the program's arguments, program name first, as
/// QCoreApplication::arguments() gives them (the application object must
/// exist: its arguments name the program in the usage line).
StartupCommand ParseCommandLine(const QStringList& arguments);

/// Writes strOutput to standard output (exit code 0) or standard error, and
/// returns nExitCode.
int PrintStartupOutput(const StartupCommand& command);

/// Whether argv asks for something that needs no display (help, version,
/// export, batch): start-up can then choose the offscreen platform before the
/// application object exists, so that these work over ssh and in scripts.
bool NeedsNoDisplay(int argc, const char* const* argv);

/// "Korvane 1.0.0.1": the program's name and the version record's numbers.
QString VersionText();
