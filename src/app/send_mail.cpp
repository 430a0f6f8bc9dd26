/*
 * Gets the document to xdg-email as an attachment. SendDocumentByMail drives it:
 * PrepareMailAttachment picks the document's own file or writes a copy, StartMailMessage runs the
 * helper as a separate process, and MailHelperFailure turns its end into words for the user.
 * Copies lie in "message-" folders inside one "run-" folder for each running program, and the lock
 * in that folder tells other runs whether its owner is still alive. A failure travels back as a
 * string, empty for success.
 */
#include "app/send_mail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <string>

#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "files/atomic_file.h"
#include "text/qt/qt_text.h"

using platform::FromPath;

namespace {

const QString kMailHelper = QStringLiteral("xdg-email");
const QString kLockName = QStringLiteral(".lock");

// A slash in the offered name would be read as a folder: "A/B.kvn" becomes "A_B.kvn", one file
// inside the message's folder.
QString CopyName(const CKorvaneDoc& doc) {
  QString strName = QString::fromStdString(OfferedFileName(doc));
  strName.replace(QLatin1Char('/'), QLatin1Char('_'));
  return strName;
}

// A run's lock as another run sees it: stale only when the Korvane that
// holds it has ended, however long it has been running.
std::unique_ptr<QLockFile> RunLock(const QString& strRunFolder) {
  // The lock is a file inside the folder it guards, so it goes when the folder is removed.
  auto pLock = std::make_unique<QLockFile>(QDir(strRunFolder).filePath(kLockName));
  pLock->setStaleLockTime(0);
  return pLock;
}

}  // namespace

QString FindMailHelper() { return QStandardPaths::findExecutable(kMailHelper); }

QString FindMailHelper(const QStringList& searchPaths) {
  // Qt takes an empty list to mean PATH. Here it means that no folders were given, so nothing is
  // found.
  if (searchPaths.isEmpty()) return {};
  return QStandardPaths::findExecutable(kMailHelper, searchPaths);
}

QStringList MailHelperArguments(const QString& strAttachment, const QString& strSubject) {
  return {QStringLiteral("--utf8"), QStringLiteral("--subject"), strSubject, QStringLiteral("--attach"), strAttachment};
}

QString DefaultMailCopiesRoot() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("korvane/mail"));
}

MailCopies::MailCopies(const QString& strRoot) : m_strRoot(strRoot) {
  // What runs that have ended left behind; a run still going keeps its lock.
  const QFileInfoList runs = QDir(m_strRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& run : runs) {
    const std::unique_ptr<QLockFile> pLock = RunLock(run.absoluteFilePath());
    // With no waiting time, a lock held by a live run fails at once and its folder is left alone.
    if (!pLock->tryLock(0)) continue;
    pLock->unlock();
    QDir(run.absoluteFilePath()).removeRecursively();
  }
}

MailCopies::~MailCopies() {
  // RunFolder sets the folder and the lock together, so this return also keeps the null lock below
  // from being used.
  if (m_strRunFolder.isEmpty()) return;
  m_pLock->unlock();
  QDir(m_strRunFolder).removeRecursively();
}

// The folder is made once and then handed out again; that early return leaves pError untouched. A
// failure stores neither folder nor lock, so the next call tries anew.
QString MailCopies::RunFolder(QString* pError) {
  if (!m_strRunFolder.isEmpty()) return m_strRunFolder;
  QString strError;
  if (!QDir().mkpath(m_strRoot)) {
    strError = QStringLiteral("the folder \"%1\" could not be made").arg(m_strRoot);
  } else {
    QTemporaryDir run(QDir(m_strRoot).filePath(QStringLiteral("run-XXXXXX")));
    std::unique_ptr<QLockFile> pLock = run.isValid() ? RunLock(run.path()) : nullptr;
    if (!run.isValid()) {
      strError = run.errorString();
    } else if (!pLock->tryLock(0)) {
      strError = QStringLiteral("\"%1\" could not be locked").arg(pLock->fileName());
    } else {
      // Until this line the temporary folder removes itself at the end of the block, so one that
      // could not be locked leaves nothing behind. From here on the destructor of MailCopies has
      // to remove it.
      run.setAutoRemove(false);
      m_strRunFolder = run.path();
      m_pLock = std::move(pLock);
    }
  }
  if (pError) *pError = strError;
  return m_strRunFolder;
}

MailAttachment PrepareMailAttachment(const CKorvaneDoc& doc, MailCopies& copies) {
  MailAttachment attachment;
  const std::filesystem::path& path = doc.GetPathName();
  if (!path.empty() && !doc.IsModified()) {
    // With an error code the check does not throw: a file that cannot be looked at counts as gone,
    // and a copy is made instead.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      attachment.strPath = QFileInfo(FromPath(path)).absoluteFilePath();
      return attachment;
    }
  }

  std::string strBytes;
  // The bytes are made in memory before any folder, so a document that cannot be written out
  // leaves nothing on the disk.
  if (const std::string strProblem = WriteDocumentFile(ContentsOf(doc), strBytes); !strProblem.empty()) {
    attachment.strError =
        QStringLiteral("Could not make a copy of the document to send: %1.").arg(QString::fromStdString(strProblem));
    return attachment;
  }
  QString strReason;
  const QString strRun = copies.RunFolder(&strReason);
  if (strRun.isEmpty()) {
    attachment.strError = QStringLiteral("Could not make a copy of the document to send: %1.").arg(strReason);
    return attachment;
  }
  // A folder for each message: two copies of one untitled document must
  // not overwrite each other while a mail program still reads the first.
  QTemporaryDir dir(QDir(strRun).filePath(QStringLiteral("message-XXXXXX")));
  if (!dir.isValid()) {
    attachment.strError = QStringLiteral("Could not make a copy of the document to send: %1.").arg(dir.errorString());
    return attachment;
  }
  const QString strCopy = dir.filePath(CopyName(doc));
  // On failure the message's folder still removes itself when the function returns.
  const std::string strWriteError = platform::WriteFileAtomically(QFile::encodeName(strCopy).toStdString(), strBytes);
  if (!strWriteError.empty()) {
    attachment.strError =
        QStringLiteral("Could not write \"%1\" to send: %2.").arg(strCopy, QString::fromStdString(strWriteError));
    return attachment;
  }
  // The copy must outlive this function, since the mail program reads it later. It goes with the
  // run's folder, or earlier if the helper fails.
  dir.setAutoRemove(false);
  attachment.strPath = strCopy;
  attachment.bTemporary = true;
  return attachment;
}

// The exit code counts only when the helper did not crash. For "/usr/bin/xdg-email" with status 3
// and the output "no method available", the text ends in "xdg-email ended with status 3:", an
// empty line and that output.
QString MailHelperFailure(const QString& strHelper, int nExitCode, bool bCrashed, const QString& strErrorOutput) {
  if (!bCrashed && nExitCode == 0) return {};
  const QString strName = QFileInfo(strHelper).fileName();
  const QString strHow = bCrashed ? QStringLiteral("%1 stopped unexpectedly").arg(strName)
                                  : QStringLiteral("%1 ended with status %2").arg(strName).arg(nExitCode);
  const QString strReason = strErrorOutput.trimmed();
  return QStringLiteral("No message could be made to send the document: %1%2")
      .arg(strHow, strReason.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n\n") + strReason);
}

QString StartMailMessage(const QString& strHelper, const QString& strAttachment, const QString& strSubject,
                         const QString& strReportFolder, MailHelperEnded onEnded) {
  // No parent: the process is not stopped with the program, and deletes
  // itself once it has ended.
  auto* pProcess = new QProcess;
  pProcess->setProgram(strHelper);
  pProcess->setArguments(MailHelperArguments(strAttachment, strSubject));
  pProcess->setStandardInputFile(QProcess::nullDevice());
  pProcess->setStandardOutputFile(QProcess::nullDevice());
  QString strReport = QProcess::nullDevice();
  if (!strReportFolder.isEmpty()) {
    // The object only reserves a unique name: it closes the file at the end of this block, and the
    // process opens it again by name. If it cannot be made, the output goes to the null device and
    // the message merely lacks the helper's own reason.
    QTemporaryFile report(QDir(strReportFolder).filePath(QStringLiteral("helper-XXXXXX.err")));
    if (report.open()) {
      report.setAutoRemove(false);
      strReport = report.fileName();
    }
  }
  pProcess->setStandardErrorFile(strReport);
  pProcess->start();
  if (!pProcess->waitForStarted(-1)) {
    const QString strError =
        QStringLiteral("The mail program could not be started (%1): %2.").arg(strHelper, pProcess->errorString());
    // The handler that deletes the process is connected only further down, so here it has to be
    // deleted by hand, and its report file too.
    delete pProcess;
    if (strReport != QProcess::nullDevice()) QFile::remove(strReport);
    return strError;
  }
  QObject::connect(pProcess, &QProcess::finished, pProcess,
                   [pProcess, strHelper, strReport, onEnded = std::move(onEnded)](int nExitCode, QProcess::ExitStatus status) {
                     QString strOutput;
                     if (strReport != QProcess::nullDevice()) {
                       QFile report(strReport);
                       // At most 4096 bytes are read, which bounds the message shown however much
                       // the helper wrote.
                       if (report.open(QIODevice::ReadOnly)) strOutput = QString::fromLocal8Bit(report.read(4096));
                       report.remove();
                     }
                     // This runs inside the process's own signal, where deleting it directly would
                     // pull it away from under its caller.
                     pProcess->deleteLater();
                     if (onEnded) onEnded(MailHelperFailure(strHelper, nExitCode, status == QProcess::CrashExit, strOutput));
                   });
  return {};
}

QString SendDocumentByMail(const CKorvaneDoc& doc, const QString& strHelper, MailCopies& copies,
                           MailHelperEnded onEnded) {
  const MailAttachment attachment = PrepareMailAttachment(doc, copies);
  if (attachment.strPath.isEmpty()) return attachment.strError;
  // Nobody reads a copy for a message that was never made.
  const auto removeCopy = [attachment] {
    // The whole message folder goes, not just the file. The bTemporary test is vital: without it
    // the folder holding the user's own document would be removed.
    if (attachment.bTemporary) QDir(QFileInfo(attachment.strPath).path()).removeRecursively();
  };
  // RunFolder is called here for the report even when no copy was needed. Should it fail, its
  // empty result sends the report to the null device and the mail still goes out.
  const QString strError = StartMailMessage(
      strHelper, attachment.strPath, QFileInfo(attachment.strPath).fileName(), copies.RunFolder(),
      [removeCopy, onEnded = std::move(onEnded)](const QString& strFailure) {
        if (!strFailure.isEmpty()) removeCopy();
        if (onEnded) onEnded(strFailure);
      });
  // When the start fails onEnded is never called, so the copy has to be removed here.
  if (!strError.isEmpty()) removeCopy();
  return strError;
}
