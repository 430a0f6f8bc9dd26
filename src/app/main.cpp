// Korvane's entry point: the main window, or without one the help, the
// version, the sheet written to a file, or a batch run.

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "app/batch_command.h"
#include "app/command_line.h"
#include "app/korvane_app.h"
#include "app/sheet_export.h"

int main(int argc, char** argv) {
  // Texts and files need no display: offscreen unless told otherwise, so
  // that they work over ssh and in scripts. Without any display at all the
  // command line is still read, so that a mistyped option gets its message.
  const auto isSet = [](const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr && *psz != '\0';
  };
  const bool bNoDisplay = !isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
  if ((NeedsNoDisplay(argc, argv) || bNoDisplay) && !isSet("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  CKorvaneApp app(argc, argv);
  const StartupCommand command = ParseCommandLine(QCoreApplication::arguments());
  switch (command.eAction) {
    case StartupCommand::Action::Exit:
      return PrintStartupOutput(command);
    case StartupCommand::Action::Export:
      return RunExportCommand(QCoreApplication::arguments());
    case StartupCommand::Action::Batch:
      return RunBatchCommand(QCoreApplication::arguments());
    case StartupCommand::Action::OpenWindow:
      if (bNoDisplay) {
        std::fputs("korvane: there is no display to show the window on; "
                   "korvane --export FILE writes the sheet without one\n",
                   stderr);
        return 2;
      }
      break;
  }
  if (!app.InitInstance(command.strFile)) return 1;
  return app.Run();
}
