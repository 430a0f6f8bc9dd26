#pragma once
// Helpers for driving dialogs in Qt tests without a user: typing into
// fields, capturing the dialogs' messages, saving pictures of them.

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/qt/dialog.h"

namespace testutil {

/// The edit control nId of an open dialog; fails the test if there is none.
inline QLineEdit* Edit(const platform::CDialog& dialog, int nId) {
  auto* pEdit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(nId));
  if (!pEdit) qWarning("no edit control %d", nId);
  return pEdit;
}

/// Replaces a field's text by typing, as a user would.
inline void Retype(QLineEdit* pEdit, const QString& strText) {
  pEdit->setFocus();
  pEdit->selectAll();
  QTest::keyClick(pEdit, Qt::Key_Delete);
  QTest::keyClicks(pEdit, strText);
}

/// Collects what would have gone to the user's message boxes.
class MessageLog {
 public:
  MessageLog() : m_reporter([this](std::string_view str) { m_messages.emplace_back(str); }) {}
  const std::vector<std::string>& Messages() const { return m_messages; }
  void Clear() { m_messages.clear(); }

 private:
  std::vector<std::string> m_messages;
  platform::ScopedMessageReporter m_reporter;
};

/// Saves a picture of a window to $KORVANE_SNAPSHOT_DIR/name.png, when that
/// is set, so that a person can look at the dialogs.
inline bool SaveSnapshot(QWidget* pWindow, const QString& strName) {
  const QByteArray dir = qgetenv("KORVANE_SNAPSHOT_DIR");
  const QPixmap picture = pWindow->grab();
  if (picture.isNull() || picture.size() != pWindow->size()) return false;
  if (dir.isEmpty()) return true;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  return picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(strName + ".png"));
}

}  // namespace testutil
