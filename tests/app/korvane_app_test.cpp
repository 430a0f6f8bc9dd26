/*
 * Starts the application object inside the test process and checks it through its main window: the
 * state after start-up, which commands are enabled, the dialogs it opens, closing, and what its
 * end puts back. Each test builds its own CKorvaneApp, and InitInstance has to succeed before the
 * window and document are used. Tests that expect a modal dialog set up a ModalDialogAnswerer
 * before triggering it, because the dialog holds up the triggering call; what the answerer
 * gathered is compared after that call returns.
 */
#include "tests/hang_guard.h"
#include "app/korvane_app.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "app/main_frame.h"
#include "model/korvane_doc.h"
#include "framework/message.h"
#include "sheet/qt/korvane_view.h"
#include "tests/modal_dialogs.h"

namespace {

using testutil::ModalDialogAnswerer;

// Static storage keeps the count and the strings alive longer than the application objects built
// from them. The program name is the only argument and a null pointer ends the array, as in main's
// argv.
int s_argc = 1;
char s_szName[] = "korvane_app_tests";
char* s_argv[] = {s_szName, nullptr};

}  // namespace

// There are no data members, so only process-wide Qt state can pass from one test to the next. A
// slot ending in _data fills the table for the slot it is named after, which then runs once per
// row.
class TestKorvaneApp : public QObject {
  Q_OBJECT

 private slots:
  void startsWithAnUntitledDocument();
  void applicationCommands_data();
  void applicationCommands();
  void aboutBoxFromMenuAndButton();
  void messagesReachTheUser();
  void exitClosesTheWindowUnlessRefused();
  void endRestoresWhatStartUpReplaced();
  void qtDialogsSpeakTheUsersLanguage_data();
  void qtDialogsSpeakTheUsersLanguage();
};

void TestKorvaneApp::startsWithAnUntitledDocument() {
  CKorvaneApp app(s_argc, s_argv);
  QVERIFY(app.InitInstance());
  CMainFrame* pFrame = app.GetMainWnd();
  // A failed QVERIFY returns from the test, so the pointers are not followed further down when
  // either is null.
  QVERIFY(pFrame && app.GetDocument());
  QVERIFY(QTest::qWaitForWindowExposed(pFrame, testutil::kHangGuardMs));
  QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Local AppWizard-Generated Applications"));
  QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Korvane"));
  QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Korvane"));
  QVERIFY(!app.GetDocument()->IsModified());
  QCOMPARE(pFrame->toolBarArea(pFrame->GetToolBar()), Qt::TopToolBarArea);
  QVERIFY(pFrame->GetToolBar()->isVisible());
  QVERIFY(pFrame->statusBar()->isVisible());
  QCOMPARE(pFrame->GetPaneText(0), QStringLiteral("For Help, press F1"));

  // The sheet of the document's defaults, with both pictures attached.
  CKorvaneView* pView = pFrame->GetActiveView();
  QVERIFY(pView);
  QCOMPARE(pView->GetDocument(), app.GetDocument());
  QCOMPARE(pFrame->centralWidget(), pView);
  // The scroll range is the part of the 1056 units of height that does not fit: a viewport 700
  // high gives 356, and one of 1056 or more gives 0.
  QCOMPARE(pView->verticalScrollBar()->maximum(), std::max(0, 1056 - pView->viewport()->height()));
  QVERIFY(pFrame->frameGeometry().height() <= pFrame->screen()->availableGeometry().height());
  QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
}

// The expected states are those right after start-up, with an untitled document and its view
// active.
void TestKorvaneApp::applicationCommands_data() {
  QTest::addColumn<int>("nCommand");
  QTest::addColumn<bool>("bEnabled");
  QTest::newRow("About") << ID_APP_ABOUT << true;
  QTest::newRow("Exit") << ID_APP_EXIT << true;
  QTest::newRow("Input Plate Parameters") << ID_INPUT_PLATE << true;
  QTest::newRow("Input Project Info") << ID_INPUT_PROJECT_INFO << true;
  QTest::newRow("Copy") << ID_EDIT_COPY << true;
  QTest::newRow("Paste") << ID_EDIT_PASTE << false;
  QTest::newRow("Next Pane") << ID_NEXT_PANE << false;
}

void TestKorvaneApp::applicationCommands() {
  QFETCH(int, nCommand);
  QFETCH(bool, bEnabled);
  CKorvaneApp app(s_argc, s_argv);
  QVERIFY(app.InitInstance());
  QCOMPARE(app.GetMainWnd()->GetAction(nCommand)->isEnabled(), bEnabled);
  // The application's commands do not depend on the view.
  if (nCommand == ID_APP_ABOUT || nCommand == ID_APP_EXIT) {
    app.GetMainWnd()->SetActiveView(nullptr);
    QVERIFY(app.GetMainWnd()->GetAction(nCommand)->isEnabled());
  }
}

void TestKorvaneApp::aboutBoxFromMenuAndButton() {
  CKorvaneApp app(s_argc, s_argv);
  QVERIFY(app.InitInstance());
  CMainFrame* pFrame = app.GetMainWnd();
  ModalDialogAnswerer answerer;
  QStringList texts;
  bool bIcon = false;
  answerer.SetInspector([&](QDialog& dialog) {
    for (const QLabel* pLabel : dialog.findChildren<QLabel*>()) {
      // The last label with a picture decides, so a later picture of another size would turn the
      // result back to false.
      if (!pLabel->pixmap().isNull()) bIcon = pLabel->pixmap().size() == QSize(32, 32);
      if (!pLabel->text().isEmpty()) texts << pLabel->text();
    }
    testutil::SaveSnapshot(&dialog, QStringLiteral("about_box"));
  });
  pFrame->GetAction(ID_APP_ABOUT)->trigger();
  QCOMPARE(answerer.Captions(), QStringList{QStringLiteral("About Korvane")});
  QVERIFY(bIcon);
  QVERIFY(texts.contains(QStringLiteral("Korvane Version 1.0")));
  QVERIFY(texts.contains(QString::fromUtf8(CKorvaneDoc::kMakersNotice.data())));

  // The second round closes the box through its OK button instead of the answerer's default.
  answerer.SetAnswer([](QDialog& dialog) {
    qobject_cast<QAbstractButton*>(platform::GetDlgItem(dialog, IDOK))->click();
  });
  QWidget* pButton = pFrame->GetToolBar()->widgetForAction(pFrame->GetAction(ID_APP_ABOUT));
  QTest::mouseClick(pButton, Qt::LeftButton);
  // Captions add up over the answerer's life: one from the menu action, one from the toolbar
  // button.
  QCOMPARE(answerer.Captions().size(), 2);
  // Closing it changes nothing.
  QVERIFY(!app.GetDocument()->IsModified());
  QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Korvane"));
}

void TestKorvaneApp::messagesReachTheUser() {
  CKorvaneApp app(s_argc, s_argv);
  QVERIFY(app.InitInstance());
  ModalDialogAnswerer answerer;
  QString strShown;
  // For a dialog that is not a QMessageBox the text stays empty, and the comparison below fails.
  answerer.SetInspector([&](QDialog& dialog) {
    if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) strShown = pBox->text();
  });
  platform::ReportMessage("AttachMemory error");
  QCOMPARE(answerer.Captions(), QStringList{QStringLiteral("Korvane")});
  QCOMPARE(strShown, QStringLiteral("AttachMemory error"));
}

void TestKorvaneApp::exitClosesTheWindowUnlessRefused() {
  CKorvaneApp app(s_argc, s_argv);
  QVERIFY(app.InitInstance());
  CMainFrame* pFrame = app.GetMainWnd();
  bool bAllow = false;
  // The query reads bAllow by reference, so changing the variable is enough to let the second exit
  // through.
  pFrame->SetCloseQuery([&] { return bAllow; });
  pFrame->GetAction(ID_APP_EXIT)->trigger();
  QVERIFY(pFrame->isVisible());
  bAllow = true;
  pFrame->GetAction(ID_APP_EXIT)->trigger();
  QVERIFY(!pFrame->isVisible());
}

void TestKorvaneApp::endRestoresWhatStartUpReplaced() {
  int nMessages = 0;
  // Installed before the application starts, so that its end has a reporter to return to. The
  // inner block destroys the application before the message is sent; had its own reporter stayed,
  // the count would still be 0.
  platform::ScopedMessageReporter capture([&](std::string_view) { ++nMessages; });
  {
    CKorvaneApp app(s_argc, s_argv);
    QVERIFY(app.InitInstance());
  }
  platform::ReportMessage("Read error");
  QCOMPARE(nMessages, 1);
}

void TestKorvaneApp::qtDialogsSpeakTheUsersLanguage_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("strCancel");
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("Abbrechen");
  QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << QStringLiteral("Annuler");
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("Cancel");
  QTest::newRow("C") << QLocale::c() << QStringLiteral("Cancel");
}

// Qt's translations (qt6-translations-l10n) for the user's locale: the file
// dialog's buttons in that language, the program's own texts as they are.
void TestKorvaneApp::qtDialogsSpeakTheUsersLanguage() {
  QFETCH(QLocale, locale);
  QFETCH(QString, strCancel);
  // A default-constructed QLocale is the current default, so it must be taken before setDefault.
  // The guard is needed because a failing check returns early and would otherwise leave the locale
  // changed for later tests.
  const QLocale previous;
  QLocale::setDefault(locale);
  const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
  {
    CKorvaneApp app(s_argc, s_argv);
    QVERIFY(app.InitInstance());
    CMainFrame* pFrame = app.GetMainWnd();
    ModalDialogAnswerer answerer;
    QStringList buttons;
    answerer.SetInspector([&](QDialog& dialog) {
      for (const QDialogButtonBox* pBox : dialog.findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* pButton : pBox->buttons()) buttons << pButton->text();
    });
    pFrame->GetAction(ID_FILE_OPEN)->trigger();
    QCOMPARE(answerer.Captions().size(), 1);
    QVERIFY2(buttons.contains(strCancel), qPrintable(buttons.join(u", ")));
    QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Korvane"));
    QCOMPARE(pFrame->GetPaneText(0), QStringLiteral("For Help, press F1"));
  }
  // The program's end takes its translations out of Qt again.
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

QTEST_MAIN(TestKorvaneApp)
#include "korvane_app_test.moc"
