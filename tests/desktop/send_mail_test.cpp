/*
 * Exercises the sending of a document by mail from end to end: the search for the xdg-email
 * helper, the choice between the saved file and a copy of it, the helper's launch, and the
 * clearing of copies. Small shell scripts in temporary folders stand in for the real helper. The
 * one that succeeds records its arguments in a file, and the one that fails prints a reason and
 * exits with 3. A send has two outcomes to check: the string it returns at once, and the later
 * callback, which arrives only while an event loop runs.
 */
#include "tests/hang_guard.h"
#include "app/send_mail.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLockFile>
#include <QProcess>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <string>

#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "tests/temp_dir.h"

namespace {

// The document's file as a save writes it.
std::string FileText(const DocumentFileContents& contents) {
  // A failed write is recorded as a test failure but does not stop the caller, which then compares
  // against whatever the string holds.
  std::string strFile;
  EXPECT_EQ(WriteDocumentFile(contents, strFile), "");
  return strFile;
}

// An xdg-email that writes each argument it gets, NUL-terminated, to "args"
// beside itself.
QString WriteFakeHelper(const QTemporaryDir& dir, QFileDevice::Permissions permissions) {
  const QString strPath = dir.filePath(QStringLiteral("xdg-email"));
  QFile file(strPath);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The arguments go to "args.part" first and are then renamed, so once "args" exists it is
  // complete. WaitForArguments relies on this, since it reads as soon as the file appears. NUL is
  // the separator because it is the one byte an argument cannot contain.
  file.write("#!/bin/sh\n"
             "dir=$(dirname \"$0\")\n"
             "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$dir/args.part\"\n"
             "mv \"$dir/args.part\" \"$dir/args\"\n");
  file.close();
  file.setPermissions(permissions);
  return strPath;
}

constexpr QFileDevice::Permissions kExecutable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QStringList WaitForArguments(const QTemporaryDir& dir) {
  // Polls every 10 ms until the file exists or the guard time is over. A helper that never ran
  // gives an empty list.
  QFile file(dir.filePath(QStringLiteral("args")));
  // The helper runs detached; give it time to start on a loaded machine.
  for (QDeadlineTimer deadline(testutil::kHangGuardMs); !file.exists() && !deadline.hasExpired();) QThread::msleep(10);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList args;
  // Every argument ends in NUL, so splitting leaves one empty piece too many: "a\0b\0" gives "a",
  // "b" and "". An empty file gives just that one piece, and so an empty list.
  for (const QByteArray& arg : file.readAll().split('\0')) args << QString::fromUtf8(arg);
  args.removeLast();  // after the last NUL
  return args;
}

// A file that is missing or cannot be read gives an empty string, which then fails a comparison
// with a document's text.
std::string ReadAll(const QString& strPath) {
  QFile file(strPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// An xdg-email that finds no way to make a message, as on a desktop without
// a mail program.
QString WriteFailingHelper(const QTemporaryDir& dir) {
  const QString strPath = dir.filePath(QStringLiteral("xdg-email"));
  QFile file(strPath);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The fifth argument is the attachment's path, after --utf8, --subject, the name and --attach.
  // The shell expands $5 here because the single quotes stand inside double quotes.
  file.write("#!/bin/sh\n"
             "echo \"xdg-email: no method available for opening 'mailto:?attach=$5'\" >&2\n"
             "exit 3\n");
  file.close();
  file.setPermissions(kExecutable);
  return strPath;
}

// What a File Send reports once its helper has ended; nullopt if it never
// ends. The deadline is only for a helper that hangs.
struct Ending {
  // Three states: nullopt while the helper runs, an empty string when it succeeded, and otherwise
  // the message for the user.
  std::optional<QString> failure;
  MailHelperEnded Callback() {
    // The callback holds a pointer to this object, so the Ending must stay in place and outlive
    // the helper.
    return [this](const QString& strFailure) { failure = strFailure; };
  }
  bool Wait() {
    QEventLoop loop;
    // The timer does more than limit the wait: its timeout is also an event, and that wakes
    // processEvents, which would otherwise block for good when nothing else happens.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(testutil::kHangGuardMs);
    while (!failure && deadline.isActive()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    // The helper's process deletes itself once the loop gets to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return failure.has_value();
  }
};

// The folders of runs below a root of copies.
QStringList Runs(const QString& strRoot) {
  // Hidden folders are included so that a leftover cannot escape the count by its name. A root
  // that does not exist gives an empty list.
  return QDir(strRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A run folder left by a Korvane that has ended: its lock names a process
// that no longer runs.
void LeaveEndedRun(const QString& strRun) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(QDir().mkpath(strRun));
  QProcess ended;
  ended.start(QStringLiteral("/bin/true"));
  ASSERT_TRUE(ended.waitForFinished(testutil::kHangGuardMs));
  // QProcess gives 0 as the id of a process that is not running, and 999999 is then used instead.
  const qint64 nEndedPid = ended.processId() ? ended.processId() : 999999;
  QTemporaryDir scratch;
  // A real lock taken in a scratch folder supplies the file's layout. Only its first line, the
  // process id, is replaced, so the other lines stay as QLockFile wrote them for this machine.
  QLockFile model(scratch.filePath(QStringLiteral("model")));
  ASSERT_TRUE(model.tryLock(0));
  QFile modelFile(scratch.filePath(QStringLiteral("model")));
  ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = modelFile.readAll().split('\n');
  // The system may hand out a number again, so an id equal to this process's own is replaced too;
  // otherwise the lock would name a live process.
  lines[0] = QByteArray::number(nEndedPid == QCoreApplication::applicationPid() ? 999999 : nEndedPid);
  QFile lock(QDir(strRun).filePath(QStringLiteral(".lock")));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(lines.join('\n'));
  QFile(QDir(strRun).filePath(QStringLiteral("message-1/Untitled.kvn"))).open(QIODevice::WriteOnly);
}

TEST(FindMailHelper, OnlyAnExecutableOnThePath) {
  QTemporaryDir empty, withHelper, notExecutable;
  const QString strHelper = WriteFakeHelper(withHelper, kExecutable);
  WriteFakeHelper(notExecutable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  EXPECT_EQ(FindMailHelper({empty.path()}), QString());
  EXPECT_EQ(FindMailHelper({notExecutable.path()}), QString());
  // The search goes on past a folder without the helper and past one whose file lacks the execute
  // permission.
  EXPECT_EQ(FindMailHelper({empty.path(), notExecutable.path(), withHelper.path()}), strHelper);
  EXPECT_EQ(FindMailHelper(QStringList()), QString());

  // With no argument the search uses PATH. The checks up to the restoring line are EXPECTs, so a
  // failure still reaches it and later tests see the old PATH.
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(empty.path() + QLatin1Char(':') + withHelper.path()));
  EXPECT_EQ(FindMailHelper(), strHelper);
  qputenv("PATH", QFile::encodeName(empty.path()));
  EXPECT_EQ(FindMailHelper(), QString());
  qputenv("PATH", oldPath);
}

TEST(PrepareMailAttachment, TheSavedFileItselfWhenUnmodified) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  const std::filesystem::path path = dir.Path() / "panel.kvn";
  ASSERT_TRUE(doc.OnSaveDocument(path).Ok());

  QTemporaryDir cache;
  // Declared after its root folder and so destroyed before it, while the root still exists for it
  // to clean up.
  MailCopies copies(cache.path());
  const MailAttachment attachment = PrepareMailAttachment(doc, copies);
  EXPECT_EQ(attachment.strPath, QString::fromStdString(path.string()));
  EXPECT_FALSE(attachment.bTemporary);
  EXPECT_TRUE(attachment.strError.isEmpty());
}

TEST(PrepareMailAttachment, ACopyOfWhatIsShownOtherwise) {
  struct Case {
    const char* pszName;
    bool bSave;
    bool bModify;
    bool bDeleteFile;
    const char* pszCopyName;
  };
  // The copy takes the saved file's name if there ever was one, even when that file is gone, and
  // "Untitled.kvn" otherwise.
  const Case cases[] = {
      {"untitled", false, false, false, "Untitled.kvn"},
      {"untitled and edited", false, true, false, "Untitled.kvn"},
      {"saved, then edited", true, true, false, "panel.kvn"},
      {"saved, then the file went", true, false, true, "panel.kvn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    CKorvaneDoc doc;
    const std::filesystem::path path = dir.Path() / "panel.kvn";
    if (c.bSave) {
      ASSERT_TRUE(doc.OnSaveDocument(path).Ok());
    }
    // Read before the edit, to show later that preparing the copy did not write the changes back.
    const std::string strSaved = testutil::TempDir::Read(path);
    if (c.bModify) {
      // The fields are set directly, so the modified flag has to be raised by hand. Without it the
      // saved case would be attached as the file itself.
      doc.m_fSideA = 12.5f;
      doc.m_strClient = "Acme Steel & Co";
      doc.SetModifiedFlag();
    }
    if (c.bDeleteFile) std::filesystem::remove(path);

    QTemporaryDir cache;
    MailCopies copies(cache.path());
    const MailAttachment attachment = PrepareMailAttachment(doc, copies);
    ASSERT_TRUE(attachment.strError.isEmpty()) << attachment.strError.toStdString();
    EXPECT_TRUE(attachment.bTemporary);
    EXPECT_EQ(QFileInfo(attachment.strPath).fileName(), QString::fromUtf8(c.pszCopyName));
    // In this run's folder of copies, not loose in the temporary folder.
    EXPECT_EQ(QFileInfo(QFileInfo(attachment.strPath).path()).path(), copies.RunFolder());
    // The layout is root, run folder, a folder for the message, then the file.
    EXPECT_TRUE(QFileInfo(copies.RunFolder()).path() == cache.path());
    // The copy holds the values as they are now; the saved file is left alone.
    EXPECT_EQ(ReadAll(attachment.strPath), FileText(ContentsOf(doc)));
    if (c.bSave && !c.bDeleteFile) {
      EXPECT_EQ(testutil::TempDir::Read(path), strSaved);
    }
  }
}

TEST(PrepareMailAttachment, AnUnwritableDocumentIsReported) {
  CKorvaneDoc doc;
  // The byte 0xFF never occurs in valid UTF-8, so this text cannot be written to the document's
  // file.
  doc.m_strClient = "bad \xFF byte";
  QTemporaryDir cache;
  MailCopies copies(cache.path());
  const MailAttachment attachment = PrepareMailAttachment(doc, copies);
  EXPECT_TRUE(attachment.strPath.isEmpty());
  EXPECT_TRUE(attachment.strError.startsWith(QStringLiteral("Could not make a copy of the document to send: ")))
      << attachment.strError.toStdString();
}

TEST(SendDocumentByMail, TheHelperGetsTheAttachmentAsOneArgument) {
  // Blanks, quotes and shell syntax in the name reach the helper unchanged.
  QTemporaryDir helperDir, documents;
  const QString strHelper = WriteFakeHelper(helperDir, kExecutable);
  const QString strName = QStringLiteral("Träger 'Nord' \"B\"; $(touch pwned) & `id`.kvn");
  const QString strPath = documents.filePath(strName);
  CKorvaneDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(QFile::encodeName(strPath).toStdString()).Ok());

  QTemporaryDir cache;
  MailCopies copies(cache.path());
  Ending ending;
  // An empty result means only that the helper was started. How it ended comes through the
  // callback.
  EXPECT_EQ(SendDocumentByMail(doc, strHelper, copies, ending.Callback()), QString());
  ASSERT_TRUE(ending.Wait());
  EXPECT_EQ(*ending.failure, QString());
  EXPECT_EQ(WaitForArguments(helperDir),
            (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), strName, QStringLiteral("--attach"),
                         strPath}));
  // Had a shell read the name, the touch in it would have left this file in the working folder or
  // beside the document.
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
  EXPECT_FALSE(QFile::exists(documents.filePath(QStringLiteral("pwned"))));
}

TEST(SendDocumentByMail, AnUntitledDocumentGoesAsACopy) {
  QTemporaryDir helperDir;
  const QString strHelper = WriteFakeHelper(helperDir, kExecutable);
  CKorvaneDoc doc;
  QTemporaryDir cache;
  // Kept outside the block, so the path can be checked after the MailCopies in it is destroyed.
  QString strCopy;
  {
    MailCopies copies(cache.path());
    Ending ending;
    EXPECT_EQ(SendDocumentByMail(doc, strHelper, copies, ending.Callback()), QString());
    ASSERT_TRUE(ending.Wait());
    EXPECT_EQ(*ending.failure, QString());
    const QStringList args = WaitForArguments(helperDir);
    ASSERT_EQ(args.size(), 5);
    EXPECT_EQ(args[2], QStringLiteral("Untitled.kvn"));
    strCopy = args[4];
    EXPECT_EQ(QFileInfo(strCopy).fileName(), QStringLiteral("Untitled.kvn"));
    // Kept for the mail program, which reads it when the message goes.
    EXPECT_EQ(ReadAll(strCopy), FileText(ContentsOf(doc)));
  }
  // Gone when the program ends.
  EXPECT_FALSE(QFile::exists(strCopy));
  EXPECT_EQ(Runs(cache.path()), QStringList());
}

TEST(SendDocumentByMail, NoMailMethodIsReportedWithTheReason) {
  QTemporaryDir helperDir, cache;
  const QString strHelper = WriteFailingHelper(helperDir);
  MailCopies copies(cache.path());
  CKorvaneDoc doc;
  Ending ending;
  EXPECT_EQ(SendDocumentByMail(doc, strHelper, copies, ending.Callback()), QString());
  ASSERT_TRUE(ending.Wait());
  // Only the beginning is compared, since the rest holds the path of the copy, which differs from
  // run to run.
  EXPECT_TRUE(ending.failure->startsWith(
      QStringLiteral("No message could be made to send the document: xdg-email ended with status 3:\n\n"
                     "xdg-email: no method available for opening 'mailto:?attach=")))
      << ending.failure->toStdString();
  // No mail program will read the copy, nor the helper's report.
  EXPECT_EQ(QDir(copies.RunFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(MailHelperFailure, FromTheHelpersEnd) {
  // Output counts only when the helper failed: with status 0 it is ignored. Otherwise it is
  // trimmed and put after a blank line, or the sentence ends in a full stop if there is none. A
  // crash is reported even with status 0.
  const struct {
    int nExitCode;
    bool bCrashed;
    const char* pszOutput;
    const char* pszExpected;
  } cases[] = {
      {0, false, "", ""},
      {0, false, "a warning on the way\n", ""},
      {1, false, "", "No message could be made to send the document: xdg-email ended with status 1."},
      {3, false, "  xdg-email: no method available\n",
       "No message could be made to send the document: xdg-email ended with status 3:\n\n"
       "xdg-email: no method available"},
      {0, true, "", "No message could be made to send the document: xdg-email stopped unexpectedly."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszExpected);
    EXPECT_EQ(MailHelperFailure(QStringLiteral("/usr/bin/xdg-email"), c.nExitCode, c.bCrashed,
                                QString::fromUtf8(c.pszOutput)),
              QString::fromUtf8(c.pszExpected));
  }
}

TEST(MailCopies, StartClearsWhatEndedRunsLeftAndKeepsLiveOnes) {
  QTemporaryDir cache;
  // Stays alive through the whole test, so its run is the live one that the next start must spare.
  MailCopies running(cache.path());
  const QString strRunning = running.RunFolder();
  ASSERT_FALSE(strRunning.isEmpty());
  const QString strEnded = QDir(cache.path()).filePath(QStringLiteral("run-ended"));
  LeaveEndedRun(strEnded);
  // A run killed before it took its lock.
  const QString strUnlocked = QDir(cache.path()).filePath(QStringLiteral("run-unlocked"));
  // This folder has no lock file at all, and it must be cleared like the one with a stale lock.
  ASSERT_TRUE(QDir().mkpath(strUnlocked + QStringLiteral("/message-1")));
  EXPECT_EQ(Runs(cache.path()).size(), 3);

  {
    MailCopies next(cache.path());
    // Constructing the second object has already cleared both leftovers. Its own folder is not
    // listed yet, as it appears only once RunFolder is asked for it.
    EXPECT_EQ(Runs(cache.path()), QStringList{QFileInfo(strRunning).fileName()});
    EXPECT_NE(next.RunFolder(), strRunning);
  }
  // Each removes its own folder at the end, and only that.
  EXPECT_EQ(Runs(cache.path()), QStringList{QFileInfo(strRunning).fileName()});
}

TEST(MailCopies, AFolderThatCannotBeMadeIsReported) {
  QTemporaryDir cache;
  // A plain file stands where the parent folder would have to be, so "korvane/mail" cannot be
  // created. The constructor gives no error; it shows when an attachment is prepared.
  QFile blocker(cache.filePath(QStringLiteral("korvane")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  MailCopies copies(cache.filePath(QStringLiteral("korvane/mail")));
  CKorvaneDoc doc;
  const MailAttachment attachment = PrepareMailAttachment(doc, copies);
  EXPECT_TRUE(attachment.strPath.isEmpty());
  EXPECT_TRUE(attachment.strError.startsWith(QStringLiteral("Could not make a copy of the document to send: ")))
      << attachment.strError.toStdString();
}

TEST(SendDocumentByMail, AHelperThatCannotStartIsReported) {
  QTemporaryDir dir;
  testutil::TempDir documents;
  CKorvaneDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(documents.Path() / "panel.kvn").Ok());
  const QString strMissing = dir.filePath(QStringLiteral("xdg-email"));
  QTemporaryDir cache;
  MailCopies copies(cache.path());
  // A failed start is told by the returned string alone. The callback must stay silent, or the
  // user would hear of the same failure twice.
  bool bEnded = false;
  const QString strMessage = SendDocumentByMail(doc, strMissing, copies, [&](const QString&) { bEnded = true; });
  EXPECT_FALSE(bEnded);
  EXPECT_TRUE(strMessage.startsWith(QStringLiteral("The mail program could not be started (%1): ").arg(strMissing)))
      << strMessage.toStdString();
}

}  // namespace
