#pragma once
// Answers the modal dialogs that the code under test runs, so that a test
// can drive a handler that waits in DoModal, and notes which ones ran.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/qt/dialog_builder.h"
#include "res/resource_ids.h"
#include "tests/dialogs/dialog_test_support.h"

namespace testutil {

class ModalDialogAnswerer {
 public:
  using Answer = std::function<void(QDialog& dialog)>;

  /// Escape, as a user leaving a dialog unchanged would press.
  static void PressEscape(QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }

  /// Retypes the edits numbered in texts, then presses the button nButton
  /// (IDOK or IDCANCEL).
  static Answer TypeAndPress(std::map<int, QString> texts, int nButton) {
    return [texts = std::move(texts), nButton](QDialog& dialog) {
      for (const auto& [nId, strText] : texts) {
        auto* pEdit = qobject_cast<QLineEdit*>(platform::GetDlgItem(dialog, nId));
        if (!pEdit) qWarning("dialog \"%s\" has no edit %d", qPrintable(dialog.windowTitle()), nId);
        if (pEdit) Retype(pEdit, strText);
      }
      if (auto* pButton = qobject_cast<QAbstractButton*>(platform::GetDlgItem(dialog, nButton))) pButton->click();
    };
  }

  explicit ModalDialogAnswerer(Answer answer = PressEscape) : m_answer(std::move(answer)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
  }

  void SetAnswer(Answer answer) { m_answer = std::move(answer); }
  /// The captions of the dialogs answered, in the order they opened.
  const QStringList& Captions() const { return m_captions; }
  void Clear() { m_captions.clear(); }
  /// What the last dialog showed just before it was answered.
  QPixmap LastPicture() const { return m_lastPicture; }
  /// Called with each dialog before it is answered.
  void SetInspector(std::function<void(QDialog&)> inspect) { m_inspect = std::move(inspect); }

 private:
  void Poll() {
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!pDialog || !pDialog->isVisible()) return;
    if (pDialog == m_pLast) {
      // An answer that did not end its dialog would hang the test.
      if (++m_nStuckPolls > 400) {
        m_captions << pDialog->windowTitle() + QStringLiteral(" (left open)");
        pDialog->reject();
      }
      return;
    }
    m_pLast = pDialog;
    m_nStuckPolls = 0;
    m_captions << pDialog->windowTitle();
    m_lastPicture = pDialog->grab();
    if (m_inspect) m_inspect(*pDialog);
    m_answer(*pDialog);
  }

  Answer m_answer;
  std::function<void(QDialog&)> m_inspect;
  QTimer m_timer;
  QPointer<QDialog> m_pLast;
  int m_nStuckPolls = 0;
  QStringList m_captions;
  QPixmap m_lastPicture;
};

}  // namespace testutil
