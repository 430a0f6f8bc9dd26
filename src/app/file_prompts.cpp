/*
 * Builds and runs the modal dialogs behind the file commands and turns each answer into a plain
 * value: a save choice or a path. Both file prompts take the same route: StartFolder picks the
 * folder, SetDocumentFilters applies the filters and suffix, and RunFileDialog shows the dialog.
 * An accepted choice writes its folder to the program settings, where StartFolder reads it for a
 * later prompt, so the two dialogs share one remembered folder.
 */
#include "app/file_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "framework/qt/program_settings.h"
#include "model/document_file.h"
#include "text/qt/qt_text.h"
#include "res/resource_ids.h"
#include "res/string_table.h"

using platform::FromPath;
using platform::ToPath;
using platform::ToQString;

namespace {

DocStringFields DocString() { return SplitDocString(LoadString(IDR_MAINFRAME)); }

// The folder last used in the Open or Save As dialog, kept from one run to
// the next.
constexpr const char* kLastFolderKey = "Settings/Last Folder";

// Where a dialog starts: beside the document's file, else where the user
// last was in either dialog, else the documents folder. Never the folder
// the program happened to be started from: a bare name typed there would
// not be found.
QString StartFolder(const platform::CDocument& doc) {
  if (!doc.GetPathName().empty()) return QFileInfo(FromPath(doc.GetPathName())).absolutePath();
  const QString strLast = platform::OpenProgramSettings()->value(QString::fromLatin1(kLastFolderKey)).toString();
  // The remembered folder may have been deleted or unmounted since, so it counts only while it is
  // still a directory.
  if (!strLast.isEmpty() && QFileInfo(strLast).isDir()) return strLast;
  const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!strDocuments.isEmpty() && QFileInfo(strDocuments).isDir()) return strDocuments;
  return QDir::homePath();
}

// Stores the folder, not the file: choosing /home/a/plans/x.dat keeps /home/a/plans. An empty path
// leaves the earlier entry alone.
void RememberFolder(const std::filesystem::path& chosen) {
  if (chosen.empty()) return;
  platform::OpenProgramSettings()->setValue(QString::fromLatin1(kLastFolderKey),
                                            QFileInfo(FromPath(chosen)).absolutePath());
}

void SetDocumentFilters(QFileDialog& dlg) {
  dlg.setNameFilters(DocumentNameFilters());
  dlg.setDefaultSuffix(DocumentDefaultSuffix());
}

// An empty path means that nothing was chosen, so callers must test for it. The folder is
// remembered on acceptance, before the caller has opened or saved anything, and so stays
// remembered even if that then fails.
std::filesystem::path RunFileDialog(QFileDialog& dlg) {
  if (dlg.exec() != QDialog::Accepted) return {};
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return {};
  RememberFolder(ToPath(files.front()));
  return ToPath(files.front());
}

}  // namespace

platform::SaveChoice AskToSaveChanges(QWidget* pParent, const platform::CDocument& doc) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                  QString::fromStdString(platform::SaveChangesPrompt(doc)),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, pParent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return platform::SaveChoice::Yes;
    case QMessageBox::No:
      return platform::SaveChoice::No;
    // Escape and closing the box end up here too, so only an explicit No gives up the changes.
    default:
      return platform::SaveChoice::Cancel;
  }
}

QStringList DocumentNameFilters() {
  QStringList filters;
  const DocStringFields fields = DocString();
  if (!fields.strFilterName.empty()) filters << ToQString(fields.strFilterName);
  // Added last and unconditionally, so the list is never empty and the document type, if named,
  // comes first.
  filters << QStringLiteral("All files (*)");
  return filters;
}

QString DocumentDefaultSuffix() {
  QString strExt = ToQString(DocString().strFilterExt);
  // Takes off one leading dot: ".abc" becomes "abc", while "abc" and an empty string pass
  // unchanged.
  if (strExt.startsWith(QLatin1Char('.'))) strExt.remove(0, 1);
  return strExt;
}

std::filesystem::path PromptForFileToOpen(QWidget* pParent, const platform::CDocument& doc) {
  QFileDialog dlg(pParent, QStringLiteral("Open"), StartFolder(doc));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  SetDocumentFilters(dlg);
  return RunFileDialog(dlg);
}

std::filesystem::path PromptForFileToSave(QWidget* pParent, const platform::CDocument& doc) {
  QFileDialog dlg(pParent, QStringLiteral("Save As"), StartFolder(doc));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  // Unlike ExistingFile, this accepts a name that does not exist yet.
  dlg.setFileMode(QFileDialog::AnyFile);
  SetDocumentFilters(dlg);
  // An untitled document is offered under the name its mailed copies have.
  const QString strName = QString::fromStdString(OfferedFileName(doc));
  dlg.selectFile(QDir(StartFolder(doc)).filePath(strName));
  return RunFileDialog(dlg);
}
