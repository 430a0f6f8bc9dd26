// Korvane's entry point: the main window, or without one the help, the
// version, the sheet written to a file, or a batch run.

#include <QHashFunctions>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/batch_command.h"
#include "app/command_line.h"
#include "app/held_signals.h"
#include "app/korvane_app.h"
#include "app/sheet_export.h"
#include "graphics/qt/painter_surface.h"

namespace {

// Whether the run draws texts with the system's faces: the window and a
// PNG sheet; a PDF and a package carry the program's own, an SVG names its
// faces and the results have none.
bool NeedsFaces(const CommandLineRequest& request) {
  switch (request.eAction) {
    case CommandLineRequest::Action::Export:
      return request.eFormat == CommandLineRequest::Format::Png;
    case CommandLineRequest::Action::OpenWindow:
      return true;
    case CommandLineRequest::Action::Batch:
    case CommandLineRequest::Action::Exit:
      break;
  }
  return false;
}

// Everything but what stands before the first allocation.
int Run(int argc, char** argv) {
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
    // The same input gives the same bytes: Qt's tables in the same order
    // in every run, and the date from SOURCE_DATE_EPOCH where it is set.
    QHashSeed::setDeterministicGlobalSeed();
    if (const std::string strProblem = UseSourceDateEpoch(); !strProblem.empty()) return Fail(strProblem);
    TreatClosedPipesAsWriteErrors();
  }
  if (const std::string strProblem = DescriptorProblem(); !strProblem.empty()) return Fail(strProblem);
  // PDF, SVG and the batch's outputs are the core's own: only the window
  // and a PNG need Qt, and nothing else starts it.
  if (request.eAction == CommandLineRequest::Action::Batch) return RunBatchCommand(request);
  if (request.eAction == CommandLineRequest::Action::Export && request.eFormat != CommandLineRequest::Format::Png)
    return RunExportCommand(request);
  SilenceQtMessages(bWindow);

  LoadFontsQuietly();
  auto runtime = std::make_unique<StartupRuntimeFolder>();
  CKorvaneApp app(argc, argv);
  runtime.reset();
  QtStarted();
  if (NeedsFaces(request) && !platform::HaveAnyFace())
    return Fail("no face was found to draw the sheet's texts with: the system's font configuration lists none");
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

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  // Out of memory is a failure like any other: the staged files, the locks
  // and the runtime folder made for Qt's start go as the run unwinds, and
  // the targets stay as they were.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory; no file was changed");
  }
}
