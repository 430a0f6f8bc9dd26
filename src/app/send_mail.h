#pragma once
/// File Send: the document attached to a new message in the desktop's mail
/// program, through xdg-email.

#include <QString>
#include <QStringList>

class CKorvaneDoc;

/// The desktop's mail helper, xdg-email, found on PATH (or in the given
/// folders); empty when there is none, and File Send is then left out of the
/// menu.
QString FindMailHelper();
QString FindMailHelper(const QStringList& searchPaths);

/// The helper's arguments for a new message with one file attached; each is
/// one argument of its own, whatever characters the file's name has.
QStringList MailHelperArguments(const QString& strAttachment, const QString& strSubject);

/// The file to attach.
struct MailAttachment {
  QString strPath;          ///< empty when there is none: see strError
  bool bTemporary = false;  ///< a copy made for the message
  QString strError;
};

/// The document's own file when it is saved, unmodified and still there;
/// otherwise a copy of what the window shows, written to a new folder under
/// the temporary folder and named after the document ("Untitled.kvn" for
/// an untitled one). The copy is left for the mail program, which may read
/// it only when the message goes.
MailAttachment PrepareMailAttachment(const CKorvaneDoc& doc);

/// Starts the helper, detached, for a new message with the file attached.
/// Returns an empty string when it started, else a message for the user.
QString StartMailMessage(const QString& strHelper, const QString& strAttachment, const QString& strSubject);

/// All of File Send: PrepareMailAttachment, then StartMailMessage with the
/// attachment's file name as the subject. Returns an empty string on
/// success, else a message for the user.
QString SendDocumentByMail(const CKorvaneDoc& doc, const QString& strHelper);
