// The window tests' dialog answering itself: a script that is not followed
// fails with the caption of the dialog at fault, and a file is chosen in a
// file dialog whichever of its widgets has the focus.

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <fstream>

#include "tests/app/app_test_support.h"
#include "tests/temp_dir.h"

namespace {

using testutil::DialogScript;
using testutil::Q;

// exec() blocks in its own event loop until the box closes, so a DialogScript has to exist, with
// its answers queued, before this is called. The result is the standard button pressed.
int AskQuestion() {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Go on?"),
                  QMessageBox::Yes | QMessageBox::No);
  return box.exec();
}

const QRegularExpression kScriptWarning(QStringLiteral("^dialog script: "));

}  // namespace

class TestDialogScript : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void anAnsweredDialogIsDone();
  void aScriptNotFollowedIsNotDone_data();
  void aScriptNotFollowedIsNotDone();
  void aFileIsChosenWhereverTheFocusIs_data();
  void aFileIsChosenWhereverTheFocusIs();
};

void TestDialogScript::anAnsweredDialogIsDone() {
  DialogScript script;
  script.Then(DialogScript::Press(QMessageBox::No));
  QCOMPARE(AskQuestion(), int(QMessageBox::No));
  QVERIFY(script.Done());
  QCOMPARE(script.Captions(), QStringList{QStringLiteral("Question")});
  QCOMPARE(script.Texts(), QStringList{QStringLiteral("Go on?")});
}

void TestDialogScript::aScriptNotFollowedIsNotDone_data() {
  QTest::addColumn<int>("nAnswers");
  QTest::addColumn<bool>("bAnswerCloses");
  QTest::addColumn<QString>("strProblem");
  // Two answers are queued and AskQuestion opens one dialog, so 2 - 1 = 1 is left over.
  QTest::newRow("an answer left over") << 2 << true << QStringLiteral("1 more dialog(s) expected");
  QTest::newRow("a dialog beyond the script") << 0 << true << QStringLiteral("not expected: Question");
  // The single answer does nothing, so the box is still open when the answer returns.
  QTest::newRow("an answer that leaves it open") << 1 << false << QStringLiteral("left open by its answer: Question");
}

void TestDialogScript::aScriptNotFollowedIsNotDone() {
  QFETCH(int, nAnswers);
  QFETCH(bool, bAnswerCloses);
  QFETCH(QString, strProblem);
  DialogScript script;
  for (int i = 0; i < nAnswers; ++i)
    script.Then(bAnswerCloses ? DialogScript::Press(QMessageBox::Yes) : DialogScript::Answer([](QDialog&) {}));
  AskQuestion();  // returns in every case: the harness never hangs on a dialog
  // Done() prints its problems as warnings while it runs, so the expected text has to be
  // registered before the call. Qt Test also fails the test if that exact message never comes.
  QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("dialog script: ") + strProblem));
  QVERIFY(!script.Done());
}

void TestDialogScript::aFileIsChosenWhereverTheFocusIs_data() {
  QTest::addColumn<bool>("bFocusOnName");
  QTest::newRow("name box focused") << true;
  QTest::newRow("list focused") << false;
}

void TestDialogScript::aFileIsChosenWhereverTheFocusIs() {
  QFETCH(bool, bFocusOnName);
  testutil::TempDir dir;
  const auto chosen = dir.Write("chosen.kvn", "");
  dir.Write("offered.kvn", "");
  QFileDialog dlg(nullptr, QStringLiteral("Open"), Q(dir.Path()));
  // The answer looks up Qt's own child widgets by name, and a native dialog would not have them.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setFileMode(QFileDialog::ExistingFile);
  // Another file is selected first, so the name box already holds "offered.kvn" and the test
  // passes only if Choose really replaces it.
  dlg.selectFile(Q(dir.Path() / "offered.kvn"));
  DialogScript script;
  script.Then(DialogScript::Inspect(
      [bFocusOnName](QDialog& dialog) {
        // As when the window system activated the dialog before, or after,
        // the answer came.
        QWidget* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QWidget* pList = dialog.findChild<QWidget*>(QStringLiteral("listView"));
        // A widget gets the keyboard focus only in the active window, so the dialog is activated
        // before the focus is placed.
        QApplication::setActiveWindow(&dialog);
        (bFocusOnName ? pName : pList)->setFocus();
      },
      DialogScript::Choose(chosen)));
  QCOMPARE(dlg.exec(), int(QDialog::Accepted));
  QVERIFY(script.Done());
  // Accepting is not enough: the dialog could have been accepted with the file offered at first.
  QCOMPARE(dlg.selectedFiles(), QStringList{Q(chosen)});
}

QTEST_MAIN(TestDialogScript)
#include "dialog_script_test.moc"
