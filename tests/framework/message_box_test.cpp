#include "tests/hang_guard.h"
#include "framework/qt/message_box.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "dialogs/plate_input_dlg.h"
#include "tests/dialogs/dialog_test_support.h"

class TestMessageBox : public QObject {
  Q_OBJECT

 private slots:
  void showsTheMessageOverTheDialog();
  void betweenWindowsOverTheMainWindow();
  void unknownTemplateCannotShow();
};

// In the window the dialogs' refusals reach the user as a box over the
// dialog, which stays open behind it.
void TestMessageBox::showsTheMessageOverTheDialog() {
  QApplication::setApplicationDisplayName(QStringLiteral("Korvane"));
  const platform::ScopedMessageReporter reporter(platform::ShowMessageBox);
  CPlateInputDlg dlg;
  QVERIFY(dlg.Open());
  QVERIFY(QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs));
  testutil::Retype(testutil::Edit(dlg, IDC_SIDE_A), QStringLiteral("ten"));

  QString strShown;
  QString strTitle;
  QWidget* pOver = nullptr;
  QTimer::singleShot(0, [&] {
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(pBox);
    strShown = pBox->text();
    strTitle = pBox->windowTitle();
    pOver = pBox->parentWidget();
    pBox->accept();
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(strShown, QStringLiteral("Please enter a number."));
  QCOMPARE(strTitle, QStringLiteral("Korvane"));
  QCOMPARE(pOver, dlg.GetWindow());
  QVERIFY(dlg.IsOpen());
  // Without a window manager nothing activates the dialog again; the field
  // is the one that takes the focus when something does.
  QCOMPARE(dlg.GetWindow()->focusWidget(), dlg.GetDlgItem(IDC_SIDE_A));
}

// Right after a file dialog has closed no window is active yet.
void TestMessageBox::betweenWindowsOverTheMainWindow() {
  const platform::ScopedMessageReporter reporter(platform::ShowMessageBox);
  QWidget other;
  other.show();
  QMainWindow main;
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main, testutil::kHangGuardMs));
  QApplication::setActiveWindow(nullptr);
  QWidget* pOver = nullptr;
  QTimer::singleShot(0, [&] {
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(pBox);
    pOver = pBox->parentWidget();
    pBox->accept();
  });
  platform::ReportMessage("Could not save \"/proc/panel.kvn\": No such file or directory.");
  QCOMPARE(pOver, &main);
}

void TestMessageBox::unknownTemplateCannotShow() {
  class CNoSuchDlg : public platform::CDialog {
   public:
    CNoSuchDlg() : platform::CDialog(4711) {}
  } dlg;
  QCOMPARE(dlg.DoModal(), -1);
  QVERIFY(!dlg.Open());
  QCOMPARE(dlg.GetWindow(), nullptr);
}

QTEST_MAIN(TestMessageBox)
#include "message_box_test.moc"
