// Help, What's This and File Send in the running program.

#include <QAction>
#include <QDesktopServices>
#include <QDirIterator>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>
#include <fstream>

#include <QTextBrowser>

#include "tests/hang_guard.h"
#include "model/document_file.h"
#include "framework/qt/help_viewer.h"
#include "text/qt/qt_text.h"
#include "res/string_table.h"
#include "res/whats_this.h"
#include "sheet/qt/korvane_view.h"
#include "tests/app/app_test_support.h"
#include "tests/temp_dir.h"

namespace {

using testutil::DialogScript;
using testutil::Q;
using testutil::RunningProgram;

using platform::ToQString;

// Takes the URLs the program hands the desktop, in place of a browser.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> urls;

 public Q_SLOTS:
  void Open(const QUrl& url) { urls << url; }
};

// Counts the help requests a widget is asked.
class WhatsThisWatcher : public QObject {
 public:
  explicit WhatsThisWatcher(QWidget* pWidget) { pWidget->installEventFilter(this); }
  int nAsked = 0;

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::WhatsThis) ++nAsked;
    return QObject::eventFilter(pObject, pEvent);
  }
};

// Qt's What's This balloon, when one shows.
bool WhatsThisShown() {
  for (const QWidget* pWindow : QApplication::topLevelWidgets())
    if (pWindow->isVisible() && QByteArray(pWindow->metaObject()->className()) == "QWhatsThat") return true;
  return false;
}

void HideWhatsThis() {
  QWhatsThis::hideText();
  KORVANE_TRY_VERIFY(!WhatsThisShown());
}

struct ActiveProgram : RunningProgram {
  ActiveProgram() {
    Frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&Frame(), testutil::kHangGuardMs)) qWarning("frame not active");
  }
  QWidget* Button(int nCommand) { return Frame().GetToolBar()->widgetForAction(Frame().GetAction(nCommand)); }
  QStringList FileMenu() {
    QStringList items;
    for (const QAction* pItem : Frame().GetPopupMenu(0)->actions())
      if (pItem->isVisible()) items << (pItem->isSeparator() ? QStringLiteral("|") : pItem->text());
    return items;
  }
};

// A mail helper that writes down what it was asked.
QString InstallMailHelper(const testutil::ProgramEnvironment& environment) {
  const QString strHelper = QDir(environment.BinFolder()).filePath(QStringLiteral("xdg-email"));
  const QString strLog = QDir(environment.BinFolder()).filePath(QStringLiteral("mail.log"));
  std::ofstream(QFile::encodeName(strHelper).toStdString())
      << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << strLog.toStdString() << ".part'\n"
      << "/bin/mv '" << strLog.toStdString() << ".part' '" << strLog.toStdString() << "'\n";
  QFile::setPermissions(strHelper, QFile::permissions(strHelper) | QFileDevice::ExeOwner);
  return strLog;
}

// A mail helper that finds no way to make a message, as xdg-email does on a
// desktop without a mail program.
void InstallFailingMailHelper(const testutil::ProgramEnvironment& environment) {
  const QString strHelper = QDir(environment.BinFolder()).filePath(QStringLiteral("xdg-email"));
  std::ofstream(QFile::encodeName(strHelper).toStdString())
      << "#!/bin/sh\necho \"xdg-email: no method available for opening 'mailto:'\" >&2\nexit 3\n";
  QFile::setPermissions(strHelper, QFile::permissions(strHelper) | QFileDevice::ExeOwner);
}

QString MailCopiesRoot() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("korvane/mail"));
}

// Every file below a folder.
QStringList FilesBelow(const QString& strDir) {
  QStringList files;
  for (QDirIterator it(strDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
  return files;
}

QStringList ReadLines(const QString& strPath) {
  QFile file(strPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TestHelpAndMail : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { m_pEnvironment = std::make_unique<testutil::ProgramEnvironment>(); }
  void cleanup() { m_pEnvironment.reset(); }

  void withoutAManualHelpSaysSo();
  void helpOpensTheInstalledManual_data();
  void helpOpensTheInstalledManual();
  void f1AgainKeepsTheReadersPlace();
  void whatsThisModeAsksForAClick();
  void whatsThisOnTheSheetAndOnItems();
  void withoutAMailHelperSendIsLeftOut();
  void sendAttachesTheDocument();
  void sendWithNoMailMethodSaysWhy();
  void mailedCopiesGoWhenTheProgramEnds();

 private:
  std::unique_ptr<testutil::ProgramEnvironment> m_pEnvironment;
};

void TestHelpAndMail::withoutAManualHelpSaysSo() {
  ActiveProgram program;
  UrlCatcher catcher;
  DialogScript script;
  for (int i = 0; i < 3; ++i) script.Then(DialogScript::Press(QMessageBox::Ok));
  QTest::keyClick(program.Frame().GetActiveView(), Qt::Key_F1);
  program.Frame().GetAction(ID_HELP_FINDER)->trigger();
  QVERIFY(program.Frame().OnCommand(ID_DEFAULT_HELP));
  QVERIFY(script.Done());
  QCOMPARE(script.Texts().size(), 3);
  for (const QString& strText : script.Texts()) {
    QVERIFY2(strText.startsWith(QStringLiteral("No help is installed.")), qPrintable(strText));
    // Where it looked, so that the user can put the manual there.
    QVERIFY2(strText.contains(QDir(m_pEnvironment->DataHome()).filePath(QStringLiteral("korvane/help/index.html"))),
             qPrintable(strText));
  }
  QVERIFY(catcher.urls.isEmpty());
}

// No browser on PATH, and none asked for: the program's own window shows
// the manual, whichever command asks for it.
void TestHelpAndMail::helpOpensTheInstalledManual_data() {
  QTest::addColumn<QString>("strHow");
  QTest::newRow("F1") << QStringLiteral("F1");
  QTest::newRow("Help Topics") << QStringLiteral("Help Topics");
  QTest::newRow("default help") << QStringLiteral("default help");
}

void TestHelpAndMail::helpOpensTheInstalledManual() {
  QFETCH(QString, strHow);
  const QString strManual = QDir(m_pEnvironment->DataHome()).filePath(QStringLiteral("korvane/help/index.html"));
  QDir().mkpath(QFileInfo(strManual).path());
  std::ofstream(QFile::encodeName(strManual).toStdString())
      << "<html><head><title>Korvane manual</title></head><body><h1>Korvane</h1></body></html>\n";
  QVERIFY(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty());
  ActiveProgram program;
  UrlCatcher catcher;
  DialogScript script;
  CMainFrame& frame = program.Frame();
  if (strHow == QStringLiteral("F1"))
    QTest::keyClick(frame.GetActiveView(), Qt::Key_F1);
  else if (strHow == QStringLiteral("Help Topics"))
    frame.GetAction(ID_HELP_FINDER)->trigger();
  else
    QVERIFY(frame.OnCommand(ID_DEFAULT_HELP));
  auto* pHelp = frame.findChild<platform::CHelpWindow*>();
  QVERIFY(pHelp);
  QVERIFY(QTest::qWaitForWindowExposed(pHelp, testutil::kHangGuardMs));
  QCOMPARE(pHelp->GetBrowser()->source(), QUrl::fromLocalFile(strManual));
  QVERIFY(pHelp->GetBrowser()->toPlainText().contains(QStringLiteral("Korvane")));
  QVERIFY(catcher.urls.isEmpty());
  QVERIFY(script.Done());
  QCOMPARE(script.Captions(), QStringList());
  // What's This answers as it did.
  QCOMPARE(frame.GetAction(ID_HELP_FINDER)->whatsThis(), ToQString(PromptText(LoadString(ID_HELP_FINDER))));
  // Asked again, the same window comes to the front.
  QTest::keyClick(frame.GetActiveView(), Qt::Key_F1);
  QCOMPARE(frame.findChildren<platform::CHelpWindow*>().size(), 1);
  QVERIFY(pHelp->isVisible());
}

// F1 sent an open help window back to the top of its page.
void TestHelpAndMail::f1AgainKeepsTheReadersPlace() {
  const QString strManual = QDir(m_pEnvironment->DataHome()).filePath(QStringLiteral("korvane/help/index.html"));
  QDir().mkpath(QFileInfo(strManual).path());
  {
    std::ofstream manual(QFile::encodeName(strManual).toStdString());
    manual << "<html><head><title>Korvane manual</title></head><body><h1>Korvane</h1>";
    for (int i = 0; i < 300; ++i) manual << "<p>Paragraph " << i << ".</p>";
    manual << "</body></html>\n";
  }
  ActiveProgram program;
  CMainFrame& frame = program.Frame();
  QTest::keyClick(frame.GetActiveView(), Qt::Key_F1);
  auto* pHelp = frame.findChild<platform::CHelpWindow*>();
  QVERIFY(pHelp);
  QVERIFY(QTest::qWaitForWindowExposed(pHelp, testutil::kHangGuardMs));
  QScrollBar* pBar = pHelp->GetBrowser()->verticalScrollBar();
  QVERIFY(pBar->maximum() > 100);
  pBar->setValue(pBar->maximum() / 2);
  const int nPlace = pBar->value();
  QTest::keyClick(frame.GetActiveView(), Qt::Key_F1);
  QCOMPARE(pBar->value(), nPlace);
  // Help Topics asks for the contents, at the top.
  frame.GetAction(ID_HELP_FINDER)->trigger();
  QCOMPARE(pBar->value(), 0);
}

void TestHelpAndMail::whatsThisModeAsksForAClick() {
  ActiveProgram program;
  CMainFrame& frame = program.Frame();
  const QString strIdle = QStringLiteral("For Help, press F1");
  const QString strHelpMode = QStringLiteral("Select an object on which to get Help");
  QTest::keySequence(frame.GetActiveView(), QKeySequence(QStringLiteral("Shift+F1")));
  QVERIFY(QWhatsThis::inWhatsThisMode());
  QCOMPARE(frame.GetPaneText(0), strHelpMode);
  // Pointing at an item shows its prompt; leaving it, the request again.
  frame.SetMessageText(QStringLiteral("Create a new document"));
  frame.SetMessageText({});
  QCOMPARE(frame.GetPaneText(0), strHelpMode);
  QWhatsThis::leaveWhatsThisMode();
  QCOMPARE(frame.GetPaneText(0), strIdle);

  QTest::mouseClick(program.Button(ID_CONTEXT_HELP), Qt::LeftButton);
  QVERIFY(QWhatsThis::inWhatsThisMode());
  QCOMPARE(frame.GetPaneText(0), strHelpMode);
  QWhatsThis::leaveWhatsThisMode();
  QCOMPARE(frame.GetPaneText(0), strIdle);
}

void TestHelpAndMail::whatsThisOnTheSheetAndOnItems() {
  ActiveProgram program;
  CMainFrame& frame = program.Frame();
  // Each item and button says what its status-bar prompt says.
  for (const int nCommand : {ID_FILE_NEW, ID_FILE_PRINT_PREVIEW, ID_EDIT_CUT, ID_INPUT_PLATE, ID_CONTEXT_HELP, ID_FILE_MRU_FILE1})
    QCOMPARE(frame.GetAction(nCommand)->whatsThis(), ToQString(PromptText(LoadString(nCommand))));
  QCOMPARE(frame.GetActiveView()->whatsThis(), ToQString(SheetWhatsThisText()));

  // A disabled menu item answers too, which a menu by itself would not.
  QMenu* pEdit = frame.GetPopupMenu(1);
  pEdit->popup(frame.mapToGlobal(QPoint(40, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(pEdit, testutil::kHangGuardMs));
  QWhatsThis::enterWhatsThisMode();
  QVERIFY(!frame.GetAction(ID_EDIT_UNDO)->isEnabled());
  QTest::mouseClick(pEdit, Qt::LeftButton, {}, pEdit->actionGeometry(frame.GetAction(ID_EDIT_UNDO)).center());
  KORVANE_TRY_VERIFY(WhatsThisShown());
  KORVANE_TRY_VERIFY(!pEdit->isVisible());
  QVERIFY(!QWhatsThis::inWhatsThisMode());
  HideWhatsThis();

  // A click on the sheet asks it, and shows its description.
  CKorvaneView* pView = frame.GetActiveView();
  WhatsThisWatcher watcher(pView);
  QWhatsThis::enterWhatsThisMode();
  QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
  KORVANE_TRY_VERIFY(WhatsThisShown());
  QVERIFY(watcher.nAsked > 0);
  QVERIFY(!QWhatsThis::inWhatsThisMode());
  HideWhatsThis();
  // No edit came of the click.
  QVERIFY(!program.Doc().IsModified());

  // A disabled button answers as well.
  QWhatsThis::enterWhatsThisMode();
  QTest::mouseClick(program.Button(ID_EDIT_CUT), Qt::LeftButton);
  KORVANE_TRY_VERIFY(WhatsThisShown());
  HideWhatsThis();
  QVERIFY(!QWhatsThis::inWhatsThisMode());

  QCOMPARE(frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
}

void TestHelpAndMail::withoutAMailHelperSendIsLeftOut() {
  ActiveProgram program;
  QCOMPARE(program.FileMenu(), (QStringList{"&New", "&Open...", "&Save", "Save &As...", "|", "&Print...", "Print Pre&view",
                                            "P&rint Setup...", "|", "Recent File", "|", "E&xit"}));
  QVERIFY(!program.Frame().GetAction(ID_FILE_SEND_MAIL)->isEnabled());
}

void TestHelpAndMail::sendAttachesTheDocument() {
  const QString strLog = InstallMailHelper(*m_pEnvironment);
  ActiveProgram program;
  CMainFrame& frame = program.Frame();
  QCOMPARE(program.FileMenu(), (QStringList{"&New", "&Open...", "&Save", "Save &As...", "|", "&Print...", "Print Pre&view",
                                            "P&rint Setup...", "|", "Sen&d...", "|", "Recent File", "|", "E&xit"}));
  QAction* pSend = frame.GetAction(ID_FILE_SEND_MAIL);
  QVERIFY(pSend->isEnabled());

  // Untitled: a copy of what the window shows.
  program.Doc().m_strClient = "Mailed Client";
  pSend->trigger();
  KORVANE_TRY_VERIFY(QFile::exists(strLog));
  QStringList arguments = ReadLines(strLog);
  QCOMPARE(arguments.value(0), QStringLiteral("--utf8"));
  QCOMPARE(arguments.value(3), QStringLiteral("--attach"));
  const QString strCopy = arguments.value(4);
  QCOMPARE(QFileInfo(strCopy).fileName(), QStringLiteral("Untitled.kvn"));
  QVERIFY(testutil::TempDir::Read(QFile::encodeName(strCopy).toStdString()).find("Mailed Client") != std::string::npos);
  // In the program's own folder, not loose in the temporary folder.
  QVERIFY2(strCopy.startsWith(MailCopiesRoot() + QLatin1Char('/')), qPrintable(strCopy));

  // Saved and unchanged: the file itself.
  const auto path = m_pEnvironment->Files() / "pier.kvn";
  DialogScript script;
  script.Then(DialogScript::Choose(path));
  frame.GetAction(ID_FILE_SAVE_AS)->trigger();
  QVERIFY(script.Done());
  QFile::remove(strLog);
  pSend->trigger();
  KORVANE_TRY_VERIFY(QFile::exists(strLog));
  arguments = ReadLines(strLog);
  QCOMPARE(arguments.value(4), Q(path));
  QCOMPARE(arguments.value(2), QStringLiteral("pier.kvn"));
  // Mailing is not an edit, and needs the sheet's document.
  QVERIFY(!program.Doc().IsModified());
  frame.SetActiveView(nullptr);
  QVERIFY(!pSend->isEnabled());
}

// xdg-email present but with nothing to hand the message to once ended
// without a word on screen.
void TestHelpAndMail::sendWithNoMailMethodSaysWhy() {
  InstallFailingMailHelper(*m_pEnvironment);
  ActiveProgram program;
  DialogScript script;
  script.Then(DialogScript::Press(QMessageBox::Ok));
  program.Frame().GetAction(ID_FILE_SEND_MAIL)->trigger();
  KORVANE_TRY_COMPARE(script.Texts().size(), 1);
  QVERIFY(script.Done());
  QCOMPARE(script.Texts().front(),
           QStringLiteral("No message could be made to send the document: xdg-email ended with status 3:\n\n"
                          "xdg-email: no method available for opening 'mailto:'"));
  // Nothing is left for a mail program that will never read it.
  QCOMPARE(FilesBelow(MailCopiesRoot()).filter(QStringLiteral(".kvn")), QStringList());
  QVERIFY(!program.Doc().IsModified());
}

// The mail program reads the copy only when the message goes: it stays while
// Korvane runs, goes when it ends, and what a crashed run left goes at the
// next start.
void TestHelpAndMail::mailedCopiesGoWhenTheProgramEnds() {
  const QString strLog = InstallMailHelper(*m_pEnvironment);
  QString strCopy;
  {
    ActiveProgram program;
    program.Frame().GetAction(ID_FILE_SEND_MAIL)->trigger();
    KORVANE_TRY_VERIFY(QFile::exists(strLog));
    strCopy = ReadLines(strLog).value(4);
    QVERIFY(QFile::exists(strCopy));
  }
  QVERIFY(!QFile::exists(strCopy));
  QCOMPARE(FilesBelow(MailCopiesRoot()), QStringList());

  // As a run that was killed leaves its folder.
  const QString strLeft = QDir(MailCopiesRoot()).filePath(QStringLiteral("run-killed/message-1/Untitled.kvn"));
  QVERIFY(QDir().mkpath(QFileInfo(strLeft).path()));
  std::ofstream(QFile::encodeName(strLeft).toStdString()) << "{}";
  ActiveProgram program;
  QVERIFY(!QFile::exists(strLeft));
  QCOMPARE(QDir(MailCopiesRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(TestHelpAndMail)
#include "help_and_mail_test.moc"
