#pragma once
// Answers the modal dialogs that the code under test runs, so that a test
// can drive a handler that waits in DoModal, and notes which ones ran.
//
// A dialog is answered when it is shown: its show event queues the answer,
// which runs as soon as the dialog's own event loop starts. Nothing polls,
// so neither the machine's speed nor the order in which the window system
// activates windows changes what a test sees.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <functional>
#include <map>

#include "framework/qt/dialog_builder.h"
#include "res/resource_ids.h"
#include "tests/dialogs/dialog_test_support.h"

namespace testutil {

class ModalDialogAnswerer : public QObject {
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
    qApp->installEventFilter(this);
  }
  ~ModalDialogAnswerer() override { qApp->removeEventFilter(this); }
  ModalDialogAnswerer(const ModalDialogAnswerer&) = delete;
  ModalDialogAnswerer& operator=(const ModalDialogAnswerer&) = delete;

  void SetAnswer(Answer answer) { m_answer = std::move(answer); }
  /// The captions of the dialogs answered, in the order they opened; one
  /// that its answer did not close is marked "(left open)".
  const QStringList& Captions() const { return m_captions; }
  void Clear() {
    m_captions.clear();
    m_leftOpen.clear();
  }
  /// What the last dialog showed just before it was answered.
  QPixmap LastPicture() const { return m_lastPicture; }
  /// Called with each dialog before it is answered.
  void SetInspector(std::function<void(QDialog&)> inspect) { m_inspect = std::move(inspect); }

  /// The captions of the dialogs that their answer did not close (they were
  /// closed for it, so that the test goes on).
  const QStringList& LeftOpen() const { return m_leftOpen; }
  /// The captions of the modal dialogs open now.
  static QStringList OpenDialogs() {
    QStringList captions;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
      auto* pDialog = qobject_cast<QDialog*>(pWidget);
      if (pDialog && pDialog->isVisible() && pDialog->isModal()) captions << pDialog->windowTitle();
    }
    return captions;
  }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::Show && !pEvent->spontaneous()) {
      auto* pDialog = qobject_cast<QDialog*>(pObject);
      // exec() and open() make a dialog modal before they show it.
      if (pDialog && pDialog->isWindow() && pDialog->isModal())
        QMetaObject::invokeMethod(this, [this, pShown = QPointer<QDialog>(pDialog)] { AnswerShown(pShown); },
                                  Qt::QueuedConnection);
    }
    return QObject::eventFilter(pObject, pEvent);
  }

 private:
  void AnswerShown(const QPointer<QDialog>& pDialog) {
    // Closed by the program before its loop ran: nothing to answer.
    if (!pDialog || !pDialog->isVisible()) return;
    const QString strCaption = pDialog->windowTitle();
    m_captions << strCaption;
    const qsizetype nIndex = m_captions.size() - 1;
    m_lastPicture = pDialog->grab();
    if (m_inspect) m_inspect(*pDialog);
    m_answer(*pDialog);
    // An answer that did not end its dialog would hang the test.
    if (pDialog && pDialog->isVisible()) {
      m_captions[nIndex] += QStringLiteral(" (left open)");
      m_leftOpen << strCaption;
      pDialog->reject();
    }
  }

  Answer m_answer;
  std::function<void(QDialog&)> m_inspect;
  QStringList m_captions;
  QStringList m_leftOpen;
  QPixmap m_lastPicture;
};

}  // namespace testutil
