// Korvane's entry point: the main window; with --export, the sheet written
// to a file without a display.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/batch_command.h"
#include "app/korvane_app.h"
#include "app/sheet_export.h"

namespace {

bool HasOption(int argc, char** argv, const char* pszOption) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], pszOption) == 0 || std::strncmp(argv[i], pszOption, std::strlen(pszOption)) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (HasOption(argc, argv, "--batch")) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return RunBatchCommand(QGuiApplication::arguments());
  }
  if (HasOption(argc, argv, "--export")) {
    // Files need no display: draw offscreen unless told otherwise.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return RunExportCommand(QGuiApplication::arguments());
  }

  CKorvaneApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.Run();
}
