// The help window: the installed manual, its links, its history.

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <set>
#include <string>
#include <unistd.h>

#include "tests/hang_guard.h"
#include "framework/message.h"
#include "framework/qt/help_viewer.h"
#include "tests/modal_dialogs.h"

// Loading the desktop's printer support loads a TLS library that leaks a
// locale in its start-up code, once; the leak checker is told so, and walks
// the whole stack to see where a leak comes from.
extern "C" const char* __lsan_default_suppressions() { return "leak:libp11-kit.so\n"; }
// The sanitizer runtimes find both functions by their exact names, hence the C linkage; a build
// without sanitizers simply never calls them. The slower unwinding also gets through libraries
// built without frame pointers, so the suppressed library's name can turn up in the stack.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using platform::CHelpWindow;

// Stands in for the desktop's programs: keeps the URLs it is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // The handler is registered by the slot's name as text. Renaming Open without changing this
  // string still compiles, but the URLs no longer arrive.
  explicit UrlRecorder(const QStringList& schemes) : m_schemes(schemes) {
    for (const QString& strScheme : m_schemes) QDesktopServices::setUrlHandler(strScheme, this, "Open");
  }
  ~UrlRecorder() override {
    // Handlers hold for the whole process, so they must be gone before this object is.
    for (const QString& strScheme : m_schemes) QDesktopServices::unsetUrlHandler(strScheme);
  }
  QList<QUrl> urls;

 public Q_SLOTS:
  // Keeps the URLs in the order they come, repeats included, so a test can check that a link was
  // opened exactly once.
  void Open(const QUrl& url) { urls << url; }

 private:
  QStringList m_schemes;
};

// Standard data folders of the test's own, restored afterwards.
class DataFolders {
 public:
  // The old values are read in the initializer list, before the body overwrites them. The user's
  // folder comes ahead of the shared ones, and among those first comes ahead of second.
  DataFolders() : m_oldHome(qgetenv("XDG_DATA_HOME")), m_oldDirs(qgetenv("XDG_DATA_DIRS")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(first.path() + QLatin1Char(':') + second.path()));
  }
  ~DataFolders() {
    // A variable that was not set comes back empty, which the XDG base directory rules treat the
    // same way.
    qputenv("XDG_DATA_HOME", m_oldHome);
    qputenv("XDG_DATA_DIRS", m_oldDirs);
  }
  // A copy's destructor would put the old values back while the first object still needs its own.
  DataFolders(const DataFolders&) = delete;
  DataFolders& operator=(const DataFolders&) = delete;

  /// A manual of two pages in dir's share folder; the path of its first.
  static QString Install(const QTemporaryDir& dir, const QString& strTitle = QStringLiteral("Test manual")) {
    // The place below a data folder where the program looks for its manual.
    const QString strHelp = dir.filePath(QStringLiteral("korvane/help"));
    QDir().mkpath(strHelp);
    QString strFiller;
    // Enough paragraphs to push the table far below the first screen, so that a jump to it has to
    // move the scroll bar.
    for (int i = 0; i < 200; ++i) strFiller += QStringLiteral("<p>Filler paragraph %1.</p>\n").arg(i);
    // The order of the links matters: the keyboard test reaches "#tables" with its second Tab. The
    // links stand above the filler, where they can be clicked without scrolling. Title and filler
    // go in with one arg call, so that the text put in for one is not searched for the other's
    // marker.
    Write(strHelp + QStringLiteral("/index.html"),
          QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body>"
                         "<p><a href=\"second.html\">Second page</a></p>"
                         "<p><a href=\"#tables\">To the table</a></p>"
                         "<p><a href=\"https://example.org/steel\">Steel</a></p>"
                         "<p><a href=\"mailto:help@example.org\">Write to us</a></p>%2"
                         "<h2 id=\"tables\">Tables</h2>"
                         "<table><tr><th>a</th><th>b</th></tr><tr><td>10 ft</td><td>20 ft</td></tr></table>"
                         "</body></html>")
              .arg(strTitle, strFiller));
    // Leads into the middle of the first page, for the test of a link that changes both page and
    // position.
    Write(strHelp + QStringLiteral("/second.html"),
          QStringLiteral("<html><head><title>Second</title></head><body>"
                         "<p><a href=\"index.html#tables\">Back to the table</a></p></body></html>"));
    return strHelp + QStringLiteral("/index.html");
  }
  static void Write(const QString& strPath, const QString& strText) {
    QFile file(strPath);
    // QVERIFY returns from the function it stands in, which must therefore return void. A failure
    // here marks the test as failed but leaves only Write, and the caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(strText.toUtf8());
  }

  // The folders are deleted with this object, so it has to outlive the windows that read from
  // them.
  QTemporaryDir home, first, second;

 private:
  QByteArray m_oldHome, m_oldDirs;
};

// Where the link to strHref is drawn, in the browser's viewport.
QPoint LinkPoint(const QTextBrowser& browser, const QString& strHref) {
  // Compares with the link as the page spells it, so pass "second.html" and not the full address.
  // The first match counts.
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorHref() == strHref) {
        QTextCursor cursor(browser.document());
        // One character into the link, so that the point does not fall on its left edge, next to
        // what stands before it.
        cursor.setPosition(it.fragment().position() + 1);
        return browser.cursorRect(cursor).center();
      }
  // The point returned is then the viewport's corner. The warning tells why the checks after the
  // click fail.
  qWarning("no link to %s", qPrintable(strHref));
  return {};
}

// The click goes to the viewport, whose coordinates LinkPoint gives. Nothing is scrolled first, so
// the link must be in view already.
void ClickLink(QTextBrowser& browser, const QString& strHref) {
  QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, LinkPoint(browser, strHref));
}

// Every anchor name the shown document holds.
std::set<QString> AnchorNames(const QTextDocument& document) {
  std::set<QString> names;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // An anchor can belong to the block's own format or to a piece of text within it, so both are
    // gathered.
    for (const QString& strName : block.charFormat().anchorNames()) names.insert(strName);
    for (auto it = block.begin(); !it.atEnd(); ++it)
      for (const QString& strName : it.fragment().charFormat().anchorNames()) names.insert(strName);
  }
  return names;
}

}  // namespace

// The tests share no state: each makes its own data folders and parent widget, or opens the manual
// from the source tree in a window of its own.
class TestHelpWindow : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void opensTheFirstManualFound();
  void linksBetweenPagesAndHistory();
  void anchorWithinThePage();
  // Qt Test pairs this with the slot of the same name without the suffix, and runs that once for
  // each row.
  void externalLinksGoToTheDesktop_data();
  void externalLinksGoToTheDesktop();
  void saysWhenTheManualCannotBeRead();
  void showsTheProgramsManual();
  void backAndForwardComeBackToWhereTheReaderWas();
  void backAfterAKeyboardLinkReturnsToTheLink();
  void helpAgainKeepsTheReadersPlace();
  void longPreformattedLinesWrap();
  void printsTheManual();
};

void TestHelpWindow::opensTheFirstManualFound() {
  DataFolders folders;
  // The second folder gets its manual before the first does, under another title, so neither the
  // order of installing nor a mix-up can pass for the right search order.
  DataFolders::Install(folders.second, QStringLiteral("Second manual"));
  const QString strFirst = DataFolders::Install(folders.first);
  // Takes file addresses as well, so that a manual handed to the desktop's browser instead of the
  // help window would be noticed.
  UrlRecorder desktop({QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")});
  std::vector<std::string> messages;
  platform::ScopedMessageReporter reporter([&](std::string_view str) { messages.emplace_back(str); });
  // Declared last, so it is destroyed first and takes the help window, its child, along while the
  // folders and the recorder still exist.
  QWidget parent;

  CHelpWindow* pWindow = platform::OpenHelpContents(&parent);
  QVERIFY(pWindow);
  QVERIFY(pWindow->isVisible());
  QVERIFY(pWindow->isWindow());
  QCOMPARE(pWindow->GetBrowser()->source(), QUrl::fromLocalFile(strFirst));
  QCOMPARE(pWindow->windowTitle(), QStringLiteral("Test manual - %1 Help").arg(QCoreApplication::applicationName()));
  QVERIFY(pWindow->GetBrowser()->toPlainText().contains(QStringLiteral("Second page")));
  // Asked again, the same window shows the contents again.
  ClickLink(*pWindow->GetBrowser(), QStringLiteral("second.html"));
  QCOMPARE(pWindow->GetBrowser()->source().fileName(), QStringLiteral("second.html"));
  // The same pointer, and below a single child window: asking again must not make another one.
  QCOMPARE(platform::OpenHelpContents(&parent), pWindow);
  QCOMPARE(pWindow->GetBrowser()->source(), QUrl::fromLocalFile(strFirst));
  QCOMPARE(parent.findChildren<CHelpWindow*>().size(), 1);
  QVERIFY(desktop.urls.isEmpty());
  QVERIFY(messages.empty());
}

void TestHelpWindow::linksBetweenPagesAndHistory() {
  DataFolders folders;
  const QString strIndex = DataFolders::Install(folders.home);
  QWidget parent;
  CHelpWindow* pWindow = platform::OpenHelpContents(&parent);
  QVERIFY(pWindow);
  // Until the window is exposed its layout may not have its final size, and LinkPoint could give a
  // place where the link is not drawn.
  QVERIFY(QTest::qWaitForWindowExposed(pWindow, testutil::kHangGuardMs));
  QTextBrowser& browser = *pWindow->GetBrowser();
  // Opening the contents must not itself count as a step in the history.
  QVERIFY(!pWindow->GetBackAction()->isEnabled());
  QVERIFY(!pWindow->GetForwardAction()->isEnabled());

  ClickLink(browser, QStringLiteral("second.html"));
  // The link is relative and is resolved against the folder of the page that holds it.
  QCOMPARE(browser.source(), QUrl::fromLocalFile(QFileInfo(strIndex).path() + QStringLiteral("/second.html")));
  QVERIFY(browser.toPlainText().contains(QStringLiteral("Back to the table")));
  QCOMPARE(pWindow->windowTitle(), QStringLiteral("Second - %1 Help").arg(QCoreApplication::applicationName()));
  QVERIFY(pWindow->GetBackAction()->isEnabled());

  // Triggering a disabled action does nothing, which is why its state is checked first.
  pWindow->GetBackAction()->trigger();
  QCOMPARE(browser.source(), QUrl::fromLocalFile(strIndex));
  QVERIFY(pWindow->GetForwardAction()->isEnabled());
  pWindow->GetForwardAction()->trigger();
  QCOMPARE(browser.source().fileName(), QStringLiteral("second.html"));

  // From the second page into the middle of the first.
  ClickLink(browser, QStringLiteral("index.html#tables"));
  QCOMPARE(browser.source().fileName(), QStringLiteral("index.html"));
  QCOMPARE(browser.source().fragment(), QStringLiteral("tables"));
  QVERIFY(browser.verticalScrollBar()->value() > 0);

  // Home is a step like any other: it goes to the top of the contents, and Back afterwards returns
  // to the table.
  pWindow->GetHomeAction()->trigger();
  QCOMPARE(browser.source(), QUrl::fromLocalFile(strIndex));
  QCOMPARE(browser.verticalScrollBar()->value(), 0);
  // The keys a browser has.
  QTest::keySequence(pWindow, QKeySequence::Back);
  QCOMPARE(browser.source().fragment(), QStringLiteral("tables"));
}

void TestHelpWindow::anchorWithinThePage() {
  DataFolders folders;
  const QString strIndex = DataFolders::Install(folders.home);
  QWidget parent;
  CHelpWindow* pWindow = platform::OpenHelpContents(&parent);
  QVERIFY(pWindow);
  QVERIFY(QTest::qWaitForWindowExposed(pWindow, testutil::kHangGuardMs));
  QTextBrowser& browser = *pWindow->GetBrowser();
  QCOMPARE(browser.verticalScrollBar()->value(), 0);
  ClickLink(browser, QStringLiteral("#tables"));
  // Without the fragment the address is still the first page's; the jump has not loaded another.
  QCOMPARE(browser.source().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(strIndex));
  QCOMPARE(browser.source().fragment(), QStringLiteral("tables"));
  QVERIFY(browser.verticalScrollBar()->value() > 0);
  // The table shows as one, heading row and all.
  const QTextCursor table = browser.document()->find(QStringLiteral("20 ft"));
  // Text that is not found gives a null cursor, which has no table, so the test stops here before
  // the table is used.
  QVERIFY(table.currentTable());
  QCOMPARE(table.currentTable()->rows(), 2);
  QCOMPARE(table.currentTable()->columns(), 2);
  // A jump within one page is a step in the history too, and Back undoes it.
  pWindow->GetBackAction()->trigger();
  QCOMPARE(browser.verticalScrollBar()->value(), 0);
}

void TestHelpWindow::externalLinksGoToTheDesktop_data() {
  QTest::addColumn<QString>("strHref");
  // The addresses must be spelled as Install writes them, since ClickLink looks for the exact
  // text.
  QTest::newRow("web") << QStringLiteral("https://example.org/steel");
  QTest::newRow("mail") << QStringLiteral("mailto:help@example.org");
}

void TestHelpWindow::externalLinksGoToTheDesktop() {
  QFETCH(QString, strHref);
  DataFolders folders;
  const QString strIndex = DataFolders::Install(folders.home);
  // Both schemes are taken for both rows, so the test starts no real browser or mail program.
  UrlRecorder desktop({QStringLiteral("https"), QStringLiteral("mailto")});
  QWidget parent;
  CHelpWindow* pWindow = platform::OpenHelpContents(&parent);
  QVERIFY(pWindow);
  QVERIFY(QTest::qWaitForWindowExposed(pWindow, testutil::kHangGuardMs));
  ClickLink(*pWindow->GetBrowser(), strHref);
  // Exactly one request, with the address unchanged.
  QCOMPARE(desktop.urls, QList<QUrl>{QUrl(strHref)});
  // The manual stays where it was.
  QCOMPARE(pWindow->GetBrowser()->source(), QUrl::fromLocalFile(strIndex));
  QVERIFY(!pWindow->GetBackAction()->isEnabled());
}

void TestHelpWindow::saysWhenTheManualCannotBeRead() {
  DataFolders folders;
  const QString strIndex = DataFolders::Install(folders.home);
  // The file is still there to be found but cannot be opened, which is the case under test.
  QFile::setPermissions(strIndex, QFileDevice::Permissions());
  // Root reads the file all the same; then there is no failure to observe.
  if (QFile file(strIndex); file.open(QIODevice::ReadOnly)) QSKIP("this user reads files whatever their permissions");
  std::vector<std::string> messages;
  platform::ScopedMessageReporter reporter([&](std::string_view str) { messages.emplace_back(str); });
  QWidget parent;
  QCOMPARE(platform::OpenHelpContents(&parent), nullptr);
  QCOMPARE(messages.size(), 1u);
  // Only the start is compared; what follows the path and the reason's wording are left open.
  QVERIFY2(messages.front().starts_with("The help in \"" + strIndex.toStdString() + "\" could not be read"),
           messages.front().c_str());
  // The window that could not show its page must not stay behind as a child of the parent.
  QVERIFY(parent.findChildren<CHelpWindow*>().isEmpty());
  QFile::setPermissions(strIndex, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The manual that ships: it opens with its title, shows its tables as
// tables, and every link within it has somewhere to go.
void TestHelpWindow::showsTheProgramsManual() {
  const QString strManual = QStringLiteral(KORVANE_SOURCE_DIR "/help/index.html");
  CHelpWindow window(QUrl::fromLocalFile(strManual), nullptr);
  const QTextDocument& document = *window.GetBrowser()->document();
  QVERIFY(!document.isEmpty());
  QVERIFY(window.windowTitle().startsWith(QStringLiteral("Korvane manual")));
  int nTables = 0;
  // Looks at the frames directly below the root, so a table inside another frame is not counted.
  for (const QTextFrame* pFrame : document.rootFrame()->childFrames())
    if (qobject_cast<const QTextTable*>(pFrame)) ++nTables;
  QVERIFY(nTables > 0);
  const std::set<QString> anchors = AnchorNames(document);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString strHref = it.fragment().charFormat().anchorHref();
      // Links to other places are passed over. For the rest the # is cut off, so "#tables" needs
      // an anchor named "tables".
      if (strHref.startsWith(QLatin1Char('#')))
        QVERIFY2(anchors.count(strHref.mid(1)) == 1, qPrintable(strHref));
    }
}

namespace {

// Where the view shows the document, in document pixels from its top.
int TopShown(const QTextBrowser& browser) { return browser.verticalScrollBar()->value(); }

// The top of the block that holds the anchor strName.
int AnchorTop(const QTextBrowser& browser, const QString& strName) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    // As in AnchorNames, the name may be on the block or on a piece of its text.
    bool bHolds = block.charFormat().anchorNames().contains(strName);
    for (auto it = block.begin(); !it.atEnd(); ++it) bHolds |= it.fragment().charFormat().anchorNames().contains(strName);
    // In document coordinates, cut to whole pixels so that it can be compared with a scroll bar's
    // value.
    if (bHolds) return static_cast<int>(browser.document()->documentLayout()->blockBoundingRect(block).top());
  }
  qWarning("no anchor %s", qPrintable(strName));
  // No scroll position here is negative, so a comparison with this result fails.
  return -1;
}

}  // namespace

// A browser's history: Back returns to where the link was, Forward to where
// the link led, each scrolled as the reader left it.
void TestHelpWindow::backAndForwardComeBackToWhereTheReaderWas() {
  DataFolders folders;
  DataFolders::Install(folders.home);
  QWidget parent;
  CHelpWindow* pWindow = platform::OpenHelpContents(&parent);
  QVERIFY(pWindow);
  // Small, so that the page is much taller than the view.
  pWindow->resize(500, 300);
  QVERIFY(QTest::qWaitForWindowExposed(pWindow, testutil::kHangGuardMs));
  QTextBrowser& browser = *pWindow->GetBrowser();
  QCOMPARE(TopShown(browser), 0);

  ClickLink(browser, QStringLiteral("#tables"));
  const int nChapter = TopShown(browser);
  QVERIFY(nChapter > 0);
  // The view puts the anchor at its top unless the document ends first. With an anchor at 6000 and
  // a maximum of 5900, say, it stops at 5900.
  QCOMPARE(nChapter, std::min(AnchorTop(browser, QStringLiteral("tables")), browser.verticalScrollBar()->maximum()));
  // The reader scrolls up a little in the chapter before going back.
  browser.verticalScrollBar()->setValue(nChapter - 40);
  pWindow->GetBackAction()->trigger();
  QCOMPARE(TopShown(browser), 0);
  pWindow->GetForwardAction()->trigger();
  QCOMPARE(browser.source().fragment(), QStringLiteral("tables"));
  // The place the reader scrolled to, not the anchor's: Forward must restore the position and not
  // simply follow the link again.
  QCOMPARE(TopShown(browser), nChapter - 40);
  // And the same with the keys.
  QTest::keyClick(&browser, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(TopShown(browser), 0);
  QTest::keyClick(&browser, Qt::Key_Right, Qt::AltModifier);
  QCOMPARE(TopShown(browser), nChapter - 40);
}

void TestHelpWindow::backAfterAKeyboardLinkReturnsToTheLink() {
  DataFolders folders;
  DataFolders::Install(folders.home);
  QWidget parent;
  CHelpWindow* pWindow = platform::OpenHelpContents(&parent);
  QVERIFY(pWindow);
  pWindow->resize(500, 300);
  pWindow->activateWindow();
  // Keys reach the browser, and Tab moves between links, only in an active window with the focus
  // set.
  QVERIFY(QTest::qWaitForWindowActive(pWindow, testutil::kHangGuardMs));
  QTextBrowser& browser = *pWindow->GetBrowser();
  browser.setFocus();
  // Tab from link to link: the second page, then the table.
  QTest::keyClick(&browser, Qt::Key_Tab);
  QTest::keyClick(&browser, Qt::Key_Tab);
  // The browser puts its text cursor on the link that has the focus, so the cursor's format tells
  // which link that is.
  QCOMPARE(browser.textCursor().charFormat().anchorHref(), QStringLiteral("#tables"));
  // Read after the Tabs, which may have scrolled the view to show the link.
  const int nAtLink = TopShown(browser);
  QTest::keyClick(&browser, Qt::Key_Return);
  QCOMPARE(browser.source().fragment(), QStringLiteral("tables"));
  const int nChapter = TopShown(browser);
  QVERIFY(nChapter > nAtLink);

  QTest::keyClick(&browser, Qt::Key_Left, Qt::AltModifier);
  // The contents were opened without a fragment, so going back must drop it again.
  QCOMPARE(browser.source().fragment(), QString());
  QCOMPARE(TopShown(browser), nAtLink);
  // The link followed has the focus again, as in a browser.
  QCOMPARE(browser.textCursor().selectedText(), QStringLiteral("To the table"));
  QTest::keyClick(&browser, Qt::Key_Right, Qt::AltModifier);
  QCOMPARE(TopShown(browser), nChapter);
}

// F1 while the help is open brings it to the front where the reader was;
// Help Topics goes to the contents, and Back from there to the reader's place.
void TestHelpWindow::helpAgainKeepsTheReadersPlace() {
  DataFolders folders;
  const QString strIndex = DataFolders::Install(folders.home);
  QWidget parent;
  CHelpWindow* pWindow = platform::OpenHelp(&parent);
  QVERIFY(pWindow);
  pWindow->resize(500, 300);
  QVERIFY(QTest::qWaitForWindowExposed(pWindow, testutil::kHangGuardMs));
  QTextBrowser& browser = *pWindow->GetBrowser();
  ClickLink(browser, QStringLiteral("#tables"));
  browser.verticalScrollBar()->setValue(TopShown(browser) - 25);
  // Read back from the scroll bar after moving 25 pixels up from the anchor. A window that jumped
  // to the top or to the anchor again would give another value.
  const int nPlace = TopShown(browser);

  QCOMPARE(platform::OpenHelp(&parent), pWindow);
  QCOMPARE(browser.source().fragment(), QStringLiteral("tables"));
  QCOMPARE(TopShown(browser), nPlace);

  // Closed, it opens again at the contents.
  pWindow->close();
  // Closing hides the window and does not delete it: the same object comes back, but no longer at
  // the reader's place.
  QCOMPARE(platform::OpenHelp(&parent), pWindow);
  QCOMPARE(browser.source(), QUrl::fromLocalFile(strIndex));
  QCOMPARE(TopShown(browser), 0);
}

void TestHelpWindow::longPreformattedLinesWrap() {
  const QString strManual = QStringLiteral(KORVANE_SOURCE_DIR "/help/index.html");
  CHelpWindow window(QUrl::fromLocalFile(strManual), nullptr);
  // Narrow on purpose: the last check needs lines that would not fit unwrapped.
  window.resize(420, 500);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window, testutil::kHangGuardMs));
  QTextBrowser& browser = *window.GetBrowser();
  const QTextDocument& document = *browser.document();
  // The manual's preformatted blocks, set in its fixed-pitch face: commands,
  // the document file, the sheet's lines. Tables of numbers may be wider.
  int nLong = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // Preformatted blocks are known by their typeface, so a change of face in the manual has to be
    // made here too; otherwise nLong stays 0 and the last check fails.
    if (!block.charFormat().fontFamilies().toStringList().contains(QStringLiteral("Liberation Mono")) ||
        QTextCursor(block).currentTable())
      continue;
    // Measured in the browser's own font, as a count of lines that must have been wrapped.
    if (browser.fontMetrics().horizontalAdvance(block.text()) > browser.viewport()->width()) ++nLong;
    // The rectangle takes in all the lines a block was broken into, so its right edge tells
    // whether one of them sticks out.
    const QRectF rc = document.documentLayout()->blockBoundingRect(block);
    QVERIFY2(rc.right() <= browser.viewport()->width(), qPrintable(block.text().left(60)));
  }
  // There are lines longer than the window is wide, and they wrap.
  QVERIFY(nLong > 0);
}

// The manual asks to be printed: Print in the help window does it, after
// the print dialog.
void TestHelpWindow::printsTheManual() {
  QTemporaryDir dir;
  const QString strManual = QStringLiteral(KORVANE_SOURCE_DIR "/help/index.html");
  CHelpWindow window(QUrl::fromLocalFile(strManual), nullptr);
  QCOMPARE(window.GetPrintAction()->shortcut(), QKeySequence(QKeySequence::Print));
  // The command asks first; cancelled, it prints nothing.
  {
    // Has to exist before the trigger, which does not return until the print dialog is closed.
    testutil::ModalDialogAnswerer answerer;
    bool bPrintDialog = false;
    answerer.SetInspector([&](QDialog& dialog) { bPrintDialog = qobject_cast<QPrintDialog*>(&dialog) != nullptr; });
    window.GetPrintAction()->trigger();
    // Starts as false, so this also fails when no dialog came up at all.
    QVERIFY(bPrintDialog);
    QCOMPARE(answerer.LeftOpen(), QStringList());
  }
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("manual.pdf")));
  // Given a printer, the window prints without asking, so the result can be read back from the
  // file.
  window.Print(printer);
  QProcess text;
  // The dash makes pdftotext write to its standard output. The tool has to be installed at this
  // path; if it cannot start, the wait below fails.
  text.start(QStringLiteral("/usr/bin/pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
  QVERIFY(text.waitForFinished(testutil::kHangGuardMs));
  const QString strText = QString::fromUtf8(text.readAllStandardOutput());
  QVERIFY2(strText.contains(QStringLiteral("9. Verification")), qPrintable(strText.left(200)));
  QVERIFY(strText.contains(QStringLiteral("1.184 for a single diagonal")));
  // A Greek letter must survive as text that can be read back, not just as a drawn shape.
  QVERIFY(strText.contains(QStringLiteral("\u03C6")));
}

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the Q_OBJECT classes are declared in a source file, not in a header.
QTEST_MAIN(TestHelpWindow)
#include "help_window_test.moc"
