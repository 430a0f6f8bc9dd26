#include "app/send_mail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <exception>
#include <string>

#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "platform/atomic_file.h"

namespace {

const QString kMailHelper = QStringLiteral("xdg-email");

QString FromPath(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

QString CopyName(const CKorvaneDoc& doc) {
  if (doc.GetPathName().empty()) return QStringLiteral("Untitled.kvn");
  QString strName = QString::fromStdString(doc.GetTitle());
  strName.replace(QLatin1Char('/'), QLatin1Char('_'));
  return strName.isEmpty() ? QStringLiteral("Untitled.kvn") : strName;
}

}  // namespace

QString FindMailHelper() { return QStandardPaths::findExecutable(kMailHelper); }

QString FindMailHelper(const QStringList& searchPaths) {
  if (searchPaths.isEmpty()) return {};
  return QStandardPaths::findExecutable(kMailHelper, searchPaths);
}

QStringList MailHelperArguments(const QString& strAttachment, const QString& strSubject) {
  return {QStringLiteral("--utf8"), QStringLiteral("--subject"), strSubject, QStringLiteral("--attach"), strAttachment};
}

MailAttachment PrepareMailAttachment(const CKorvaneDoc& doc) {
  MailAttachment attachment;
  const std::filesystem::path& path = doc.GetPathName();
  if (!path.empty() && !doc.IsModified()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      attachment.strPath = QFileInfo(FromPath(path)).absoluteFilePath();
      return attachment;
    }
  }

  std::string strBytes;
  try {
    strBytes = WriteDocumentFile(ContentsOf(doc));
  } catch (const std::exception& e) {
    attachment.strError = QStringLiteral("Could not make a copy of the document to send: %1.").arg(QString::fromUtf8(e.what()));
    return attachment;
  }
  QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("korvane-mail-XXXXXX")));
  if (!dir.isValid()) {
    attachment.strError = QStringLiteral("Could not make a copy of the document to send: %1.").arg(dir.errorString());
    return attachment;
  }
  const QString strCopy = dir.filePath(CopyName(doc));
  const std::string strReason = platform::WriteFileAtomically(QFile::encodeName(strCopy).toStdString(), strBytes);
  if (!strReason.empty()) {
    attachment.strError = QStringLiteral("Could not write \"%1\" to send: %2.").arg(strCopy, QString::fromStdString(strReason));
    return attachment;
  }
  dir.setAutoRemove(false);
  attachment.strPath = strCopy;
  attachment.bTemporary = true;
  return attachment;
}

QString StartMailMessage(const QString& strHelper, const QString& strAttachment, const QString& strSubject) {
  // Detached: the mail program outlives a wait, and may outlive Korvane.
  QProcess process;
  process.setProgram(strHelper);
  process.setArguments(MailHelperArguments(strAttachment, strSubject));
  process.setStandardInputFile(QProcess::nullDevice());
  if (!process.startDetached())
    return QStringLiteral("The mail program could not be started (%1): %2.").arg(strHelper, process.errorString());
  return {};
}

QString SendDocumentByMail(const CKorvaneDoc& doc, const QString& strHelper) {
  const MailAttachment attachment = PrepareMailAttachment(doc);
  if (attachment.strPath.isEmpty()) return attachment.strError;
  return StartMailMessage(strHelper, attachment.strPath, QFileInfo(attachment.strPath).fileName());
}
