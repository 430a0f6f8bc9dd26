#pragma once
/// File Send: the document attached to a new message in the desktop's mail
/// program, through xdg-email.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CKorvaneDoc;
class QLockFile;

/// The desktop's mail helper, xdg-email, found on PATH (or in the given
/// folders); empty when there is none, and File Send is then left out of the
/// menu.
QString FindMailHelper();
QString FindMailHelper(const QStringList& searchPaths);

/// The helper's arguments for a new message with one file attached; each is
/// one argument of its own, whatever characters the file's name has.
QStringList MailHelperArguments(const QString& strAttachment, const QString& strSubject);

/// <cache>/korvane/mail: where File Send's copies of documents are kept.
QString DefaultMailCopiesRoot();

/// The copies File Send makes for the mail program, which reads them only
/// when the message goes, so they cannot be removed at once. Each running
/// Korvane keeps them in a folder of its own below the root, locked while it
/// runs. Made at start-up, this clears the folders of runs that have ended
/// (a crash leaves one behind); destroyed at exit, it removes its own.
class MailCopies {
 public:
  explicit MailCopies(const QString& strRoot = DefaultMailCopiesRoot());
  ~MailCopies();
  MailCopies(const MailCopies&) = delete;
  MailCopies& operator=(const MailCopies&) = delete;

  /// This run's folder, made on first use; empty when it cannot be made,
  /// with the reason in strError.
  QString RunFolder(QString* pError = nullptr);

 private:
  QString m_strRoot;
  QString m_strRunFolder;
  std::unique_ptr<QLockFile> m_pLock;
};

/// The file to attach.
struct MailAttachment {
  QString strPath;          ///< empty when there is none: see strError
  bool bTemporary = false;  ///< a copy made for the message
  QString strError;
};

/// The document's own file when it is saved, unmodified and still there;
/// otherwise a copy of what the window shows, written to a new folder in
/// this run's folder of copies and named after the document ("Untitled.kvn"
/// for an untitled one).
MailAttachment PrepareMailAttachment(const CKorvaneDoc& doc, MailCopies& copies);

/// What the helper's end means for the user: empty when it made the
/// message, else why not, from its exit status and what it wrote to its
/// standard error (xdg-email: "no method available" when the desktop has
/// no way to make a message).
QString MailHelperFailure(const QString& strHelper, int nExitCode, bool bCrashed, const QString& strErrorOutput);

/// Called once the helper has ended: empty when the message was made, else
/// a message for the user.
using MailHelperEnded = std::function<void(const QString& strFailure)>;

/// Starts the helper for a new message with the file attached. Returns an
/// empty string when it started, else a message for the user. Its standard
/// error goes to a file in strReportFolder, not to a pipe, so that a mail
/// program it leaves running never writes into a closed pipe; onEnded is
/// called from the event loop when it ends. A helper still running when
/// Korvane ends is left to run.
QString StartMailMessage(const QString& strHelper, const QString& strAttachment, const QString& strSubject,
                         const QString& strReportFolder, MailHelperEnded onEnded);

/// All of File Send: PrepareMailAttachment, then StartMailMessage with the
/// attachment's file name as the subject. Returns an empty string when the
/// helper started, else a message for the user; onEnded then follows as for
/// StartMailMessage, after a copy nobody will read has been removed.
QString SendDocumentByMail(const CKorvaneDoc& doc, const QString& strHelper, MailCopies& copies,
                           MailHelperEnded onEnded);
