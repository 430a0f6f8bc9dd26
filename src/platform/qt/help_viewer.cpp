/*
 * Finds the installed manual and hands it to the desktop as a local file URL. Paths pass between
 * Qt strings and std::filesystem through QFile's file-name encoding, one way when the candidates
 * are built and back again when the URL is made.
 */
#include "platform/qt/help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "platform/help_location.h"
#include "platform/message.h"

namespace platform {
namespace {

std::filesystem::path ToPath(const QString& str) { return std::filesystem::path(QFile::encodeName(str).toStdString()); }

}  // namespace

std::vector<std::filesystem::path> ProgramHelpCandidates() {
  std::vector<std::filesystem::path> dataDirs;
  for (const QString& strDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    dataDirs.push_back(ToPath(strDir));
  return HelpFileCandidates(ToPath(QCoreApplication::applicationDirPath()), dataDirs);
}

bool OpenHelpContents() {
  const std::vector<std::filesystem::path> candidates = ProgramHelpCandidates();
  // The failure message is built from the same list that was searched, so the two cannot disagree
  // about the folders tried.
  const std::optional<std::filesystem::path> help = FindHelpFile(candidates);
  if (!help) {
    ReportMessage(NoHelpMessage(candidates));
    return false;
  }
  const QString strPath = QFile::decodeName(QByteArray::fromStdString(help->string()));
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(strPath))) {
    ReportMessage("The help in \"" + help->string() + "\" could not be opened: no program to show HTML files was found.");
    return false;
  }
  return true;
}

}  // namespace platform
