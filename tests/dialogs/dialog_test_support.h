#pragma once
// Helpers for driving dialogs in Qt tests without a user: typing into
// fields, capturing the dialogs' messages, saving pictures of them.

#include <QAccessible>
#include <QDir>
#include <QtGlobal>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <clocale>
#include <string>
#include <vector>

#include "framework/message.h"
#include "framework/qt/dialog.h"

namespace testutil {

/// The edit control nId of an open dialog; fails the test if there is none.
inline QLineEdit* Edit(const platform::CDialog& dialog, int nId) {
  auto* pEdit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(nId));
  if (!pEdit) qWarning("no edit control %d", nId);
  return pEdit;
}

/// What a screen reader calls a widget: its accessible name.
inline QString AccessibleName(QWidget* pWidget) {
  const QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget);
  return pInterface ? pInterface->text(QAccessible::Name) : QString();
}

/// The texts of the labels the accessibility layer says label a widget.
inline QStringList LabelledBy(QWidget* pWidget) {
  QStringList labels;
  const QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget);
  if (!pInterface) return labels;
  for (const auto& [pOther, relation] : pInterface->relations(QAccessible::Label))
    if (pOther && (relation & QAccessible::Label)) labels << pOther->text(QAccessible::Name);
  return labels;
}

/// Types a text key by key, one character (code point) a key, as a keyboard
/// or input method would deliver it; QTest::keyClicks only knows ASCII.
inline void Type(QWidget* pWidget, const QString& strText) {
  for (qsizetype i = 0; i < strText.size(); ++i) {
    const qsizetype nUnits = strText[i].isHighSurrogate() && i + 1 < strText.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, strText.mid(i, nUnits), Qt::NoModifier);
    i += nUnits - 1;
  }
}

/// Replaces a field's text by typing, as a user would.
inline void Retype(QLineEdit* pEdit, const QString& strText) {
  pEdit->setFocus();
  pEdit->selectAll();
  QTest::keyClick(pEdit, Qt::Key_Delete);
  Type(pEdit, strText);
}

/// Switches the C library to a user's locale for the lifetime of the object,
/// as Qt does at start-up (de_DE.UTF-8 comes from the test build's LOCPATH).
class QtUserLocale {
 public:
  explicit QtUserLocale(const char* pszName) {
    const char* pszPrevious = std::setlocale(LC_ALL, nullptr);
    m_strPrevious = pszPrevious ? pszPrevious : "C";
    if (!std::setlocale(LC_ALL, pszName)) qFatal("locale %s is missing; is LOCPATH set?", pszName);
  }
  ~QtUserLocale() { std::setlocale(LC_ALL, m_strPrevious.c_str()); }
  QtUserLocale(const QtUserLocale&) = delete;
  QtUserLocale& operator=(const QtUserLocale&) = delete;

 private:
  std::string m_strPrevious;
};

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
