// Korvane's entry point. Until the window exists: the sizing of the
// document's defaults as the sheet's two result lines; with --export, the
// sheet written to a file without a display.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/batch_command.h"
#include "app/sheet_export.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "platform/c_format.h"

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

  const CKorvaneDoc doc;
  const BraceSizing sizing =
      ComputeBraceSizing(doc.m_fSideA, doc.m_fSideB, doc.m_fThickness, doc.m_fCorrection, doc.m_fPoisson);
  std::puts(platform::FormatC("Use   %8.0f x %8.3f for a single diagonal, or", sizing.dSingleDiameter,
                              sizing.dSingleWall)
                .c_str());
  std::puts(platform::FormatC("Use   %8.0f x %8.3f for two double X members.", sizing.dPairDiameter,
                              sizing.dPairWall)
                .c_str());
  return 0;
}
