#include "app/send_mail.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <string>

#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "tests/temp_dir.h"

namespace {

// An xdg-email that writes each argument it gets, NUL-terminated, to "args"
// beside itself.
QString WriteFakeHelper(const QTemporaryDir& dir, QFileDevice::Permissions permissions) {
  const QString strPath = dir.filePath(QStringLiteral("xdg-email"));
  QFile file(strPath);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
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
  QFile file(dir.filePath(QStringLiteral("args")));
  // The helper runs detached; give it time to start on a loaded machine.
  for (QDeadlineTimer deadline(20000); !file.exists() && !deadline.hasExpired();) QThread::msleep(10);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList args;
  for (const QByteArray& arg : file.readAll().split('\0')) args << QString::fromUtf8(arg);
  args.removeLast();  // after the last NUL
  return args;
}

std::string ReadAll(const QString& strPath) {
  QFile file(strPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(FindMailHelper, OnlyAnExecutableOnThePath) {
  QTemporaryDir empty, withHelper, notExecutable;
  const QString strHelper = WriteFakeHelper(withHelper, kExecutable);
  WriteFakeHelper(notExecutable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  EXPECT_EQ(FindMailHelper({empty.path()}), QString());
  EXPECT_EQ(FindMailHelper({notExecutable.path()}), QString());
  EXPECT_EQ(FindMailHelper({empty.path(), notExecutable.path(), withHelper.path()}), strHelper);
  EXPECT_EQ(FindMailHelper(QStringList()), QString());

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

  const MailAttachment attachment = PrepareMailAttachment(doc);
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
    const std::string strSaved = testutil::TempDir::Read(path);
    if (c.bModify) {
      doc.m_fSideA = 12.5f;
      doc.m_strClient = "Acme Steel & Co";
      doc.SetModifiedFlag();
    }
    if (c.bDeleteFile) std::filesystem::remove(path);

    const MailAttachment attachment = PrepareMailAttachment(doc);
    ASSERT_TRUE(attachment.strError.isEmpty()) << attachment.strError.toStdString();
    EXPECT_TRUE(attachment.bTemporary);
    EXPECT_EQ(QFileInfo(attachment.strPath).fileName(), QString::fromUtf8(c.pszCopyName));
    EXPECT_TRUE(QFileInfo(attachment.strPath).path().startsWith(QDir::tempPath() + QStringLiteral("/korvane-mail-")));
    // The copy holds the values as they are now; the saved file is left alone.
    EXPECT_EQ(ReadAll(attachment.strPath), WriteDocumentFile(ContentsOf(doc)));
    if (c.bSave && !c.bDeleteFile) {
      EXPECT_EQ(testutil::TempDir::Read(path), strSaved);
    }
    QDir(QFileInfo(attachment.strPath).path()).removeRecursively();
  }
}

TEST(PrepareMailAttachment, AnUnwritableDocumentIsReported) {
  CKorvaneDoc doc;
  doc.m_strClient = "bad \xFF byte";
  const MailAttachment attachment = PrepareMailAttachment(doc);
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

  EXPECT_EQ(SendDocumentByMail(doc, strHelper), QString());
  EXPECT_EQ(WaitForArguments(helperDir),
            (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), strName, QStringLiteral("--attach"),
                         strPath}));
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
  EXPECT_FALSE(QFile::exists(documents.filePath(QStringLiteral("pwned"))));
}

TEST(SendDocumentByMail, AnUntitledDocumentGoesAsACopy) {
  QTemporaryDir helperDir;
  const QString strHelper = WriteFakeHelper(helperDir, kExecutable);
  CKorvaneDoc doc;
  EXPECT_EQ(SendDocumentByMail(doc, strHelper), QString());
  const QStringList args = WaitForArguments(helperDir);
  ASSERT_EQ(args.size(), 5);
  EXPECT_EQ(args[2], QStringLiteral("Untitled.kvn"));
  EXPECT_EQ(QFileInfo(args[4]).fileName(), QStringLiteral("Untitled.kvn"));
  EXPECT_EQ(ReadAll(args[4]), WriteDocumentFile(ContentsOf(doc)));
  QDir(QFileInfo(args[4]).path()).removeRecursively();
}

TEST(SendDocumentByMail, AHelperThatCannotStartIsReported) {
  QTemporaryDir dir;
  testutil::TempDir documents;
  CKorvaneDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(documents.Path() / "panel.kvn").Ok());
  const QString strMissing = dir.filePath(QStringLiteral("xdg-email"));
  const QString strMessage = SendDocumentByMail(doc, strMissing);
  EXPECT_TRUE(strMessage.startsWith(QStringLiteral("The mail program could not be started (%1): ").arg(strMissing)))
      << strMessage.toStdString();
}

}  // namespace
