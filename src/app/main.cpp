// Korvane's entry point: the main window, or without one the help, the
// version, the sheet written to a file, or a batch run.

#include <QHashFunctions>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/batch_command.h"
#include "app/command_line.h"
#include "app/held_signals.h"
#include "app/korvane_app.h"
#include "app/sheet_export.h"

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  // The arguments as the bytes the shell passed: a file name need not be
  // text in any encoding.
  const std::vector<std::string> arguments(argv, argv + argc);
  const CommandLineRequest request = ParseCommandLine(arguments);
  if (request.eAction == CommandLineRequest::Action::Exit) return PrintStartupOutput(request);

  const bool bWindow = request.eAction == CommandLineRequest::Action::OpenWindow;
  if (bWindow) {
    // Qt aborts where the display cannot be reached; say why instead.
    if (const std::string strProblem = WindowDisplayProblem(); !strProblem.empty()) return Fail(strProblem);
  } else {
    // Files need no display, whichever the environment names: they work
    // over ssh, in scripts and with a display that has gone away.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The same input gives the same bytes: Qt's tables (the PDF writer's
    // fonts among them) in the same order in every run, and the date from
    // SOURCE_DATE_EPOCH where it is set.
    QHashSeed::setDeterministicGlobalSeed();
    if (const std::string strProblem = UseSourceDateEpoch(); !strProblem.empty()) return Fail(strProblem);
    TreatClosedPipesAsWriteErrors();
  }
  SilenceQtMessages(bWindow);

  LoadFontsQuietly();
  auto runtime = std::make_unique<StartupRuntimeFolder>();
  CKorvaneApp app(argc, argv);
  runtime.reset();
  QtStarted();
  switch (request.eAction) {
    case CommandLineRequest::Action::Export:
      return RunExportCommand(request);
    case CommandLineRequest::Action::Batch:
      return RunBatchCommand(request);
    case CommandLineRequest::Action::OpenWindow:
    case CommandLineRequest::Action::Exit:
      break;
  }
  if (!app.InitInstance(request.document.value_or(std::filesystem::path()))) return 1;
  return app.Run();
}
