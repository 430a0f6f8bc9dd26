// The help window's page as a screen reader finds it: headings, paragraphs
// and list items with their text, the links in them as links, and the link
// Tab moves to told as the focus.

#include <QAccessible>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <iterator>

#include "tests/hang_guard.h"
#include "framework/qt/help_accessible.h"
#include "framework/qt/help_viewer.h"
#include "tests/recorded_accessibility.h"

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

namespace {

using platform::CHelpWindow;
using testutil::g_notices;

// Qt's markers of a frame or a table, which a reader must never say.
const QChar kFrameStart(0xFDD0);
const QChar kFrameEnd(0xFDD1);

// A page with what the manual has: headings, a list of links, a table, a
// paragraph with a link in the middle.
const char* const kPage =
    "<html><head><title>Test manual</title></head><body>"
    "<h1>Korvane</h1>"
    "<ul><li><a href=\"#one\">What it computes</a></li><li><a href=\"#two\">The sheet</a></li></ul>"
    "<h2 id=\"one\">1. What it computes</h2>"
    "<table><tr><th>side</th><th>unit</th></tr><tr><td>a</td><td>feet</td></tr></table>"
    "<p>Read <a href=\"#two\">the sheet</a> first.</p>"
    "<h2 id=\"two\">2. The sheet</h2><p>The end.</p>"
    "</body></html>";

struct Shown {
  Shown() : window(QUrl(), nullptr) {
    window.GetBrowser()->setHtml(QString::fromLatin1(kPage));
    window.resize(600, 500);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, testutil::kHangGuardMs)) qWarning("help window not active");
    window.GetBrowser()->setFocus();
  }
  QAccessibleInterface* Page() const { return QAccessible::queryAccessibleInterface(window.GetBrowser()); }
  CHelpWindow window;
};

struct Part {
  QAccessible::Role role;
  QString strName;
  QStringList links;
};

QString LastFocus() {
  QString strName;
  for (const testutil::Notice& notice : g_notices)
    if (notice.type == QAccessible::Focus) strName = notice.strName + QLatin1Char('/') + QString::number(notice.role);
  return strName;
}

}  // namespace

class TestHelpAccessible : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // As when a screen reader listens, so that Qt tells its bridges.
  void initTestCase() { QAccessible::setActive(true); }
  void theReadableTextKeepsItsOffsets();
  void thePageIsADocumentOfItsParts();
  void tabSaysTheLinkItMovesTo();
  void theProgramsManualHasNoMarkers();
};

// A reader gets no marker, and the text stays as long, so that an offset
// in it is one in the document.
void TestHelpAccessible::theReadableTextKeepsItsOffsets() {
  const struct {
    QString strRaw;
    QString strReadable;
  } cases[] = {
      {QString(kFrameStart) + QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b") + kFrameEnd,
       QStringLiteral("\na\nb\n")},
      {QStringLiteral("10") + QChar(QChar::Nbsp) + QStringLiteral("ft") + QChar(QChar::LineSeparator),
       QStringLiteral("10 ft\n")},
      {QStringLiteral("plain"), QStringLiteral("plain")},
  };
  for (const auto& c : cases) QCOMPARE(platform::ReadableText(c.strRaw), c.strReadable);
}

void TestHelpAccessible::thePageIsADocumentOfItsParts() {
  Shown shown;
  QAccessibleInterface* pPage = shown.Page();
  QVERIFY(pPage);
  QCOMPARE(pPage->role(), QAccessible::Document);
  QCOMPARE(pPage->text(QAccessible::Name), QStringLiteral("Test manual"));
  // Not the whole page as a value, read out whenever the page gets the focus.
  QVERIFY(pPage->text(QAccessible::Value).isEmpty());

  const Part expected[] = {
      {QAccessible::Heading, QStringLiteral("Korvane"), {}},
      {QAccessible::ListItem, QStringLiteral("What it computes"), {QStringLiteral("What it computes")}},
      {QAccessible::ListItem, QStringLiteral("The sheet"), {QStringLiteral("The sheet")}},
      {QAccessible::Heading, QStringLiteral("1. What it computes"), {}},
      {QAccessible::Paragraph, QStringLiteral("side"), {}},
      {QAccessible::Paragraph, QStringLiteral("unit"), {}},
      {QAccessible::Paragraph, QStringLiteral("a"), {}},
      {QAccessible::Paragraph, QStringLiteral("feet"), {}},
      {QAccessible::Paragraph, QStringLiteral("Read the sheet first."), {QStringLiteral("the sheet")}},
      {QAccessible::Heading, QStringLiteral("2. The sheet"), {}},
      {QAccessible::Paragraph, QStringLiteral("The end."), {}},
  };
  QCOMPARE(pPage->childCount(), int(std::size(expected)));
  for (int i = 0; i < pPage->childCount(); ++i) {
    QAccessibleInterface* pPart = pPage->child(i);
    const Part& part = expected[i];
    QCOMPARE(pPart->text(QAccessible::Name), part.strName);
    QCOMPARE(pPart->role(), part.role);
    QCOMPARE(pPart->parent(), pPage);
    QCOMPARE(pPage->indexOfChild(pPart), i);
    QStringList links;
    for (int j = 0; j < pPart->childCount(); ++j) {
      QAccessibleInterface* pLink = pPart->child(j);
      QCOMPARE(pLink->role(), QAccessible::Link);
      QCOMPARE(pLink->parent(), pPart);
      QVERIFY(pLink->state().focusable);
      QVERIFY(pLink->actionInterface());
      links << pLink->text(QAccessible::Name);
    }
    QCOMPARE(links, part.links);
  }

  // The page's text, for a reader that reads the line at the cursor: every
  // marker a line end.
  QAccessibleTextInterface* pText = pPage->textInterface();
  QVERIFY(pText);
  const QString strText = pText->text(0, pText->characterCount());
  QVERIFY(!strText.contains(kFrameStart) && !strText.contains(kFrameEnd));
  QCOMPARE(strText.size(), shown.window.GetBrowser()->document()->characterCount() - 1);
  QVERIFY(strText.startsWith(QStringLiteral("Korvane\n")));
}

void TestHelpAccessible::tabSaysTheLinkItMovesTo() {
  Shown shown;
  QAccessibleInterface* pPage = shown.Page();
  QVERIFY(shown.window.GetBrowser()->hasFocus());
  QVERIFY(!pPage->focusChild());
  // Each Tab, and the link it moves to, told as the focus.
  const QString links[] = {QStringLiteral("What it computes"), QStringLiteral("The sheet"),
                           QStringLiteral("the sheet")};
  for (const QString& strLink : links) {
    g_notices.clear();
    QTest::keyClick(shown.window.GetBrowser(), Qt::Key_Tab);
    KORVANE_TRY_COMPARE(LastFocus(), strLink + QLatin1Char('/') + QString::number(QAccessible::Link));
    QAccessibleInterface* pFocus = pPage->focusChild();
    QVERIFY(pFocus);
    QCOMPARE(pFocus->text(QAccessible::Name), strLink);
    QVERIFY(pFocus->state().focused);
  }
  // The link's action follows it, as Enter does.
  pPage->focusChild()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(shown.window.GetBrowser()->source().fragment(), QStringLiteral("two"));
}

// The manual that ships: no part says one of Qt's markers, and its links
// are links.
void TestHelpAccessible::theProgramsManualHasNoMarkers() {
  CHelpWindow window(QUrl::fromLocalFile(QStringLiteral(KORVANE_SOURCE_DIR "/help/index.html")), nullptr);
  QAccessibleInterface* pPage = QAccessible::queryAccessibleInterface(window.GetBrowser());
  QVERIFY(pPage->childCount() > 100);
  int nLinks = 0;
  for (int i = 0; i < pPage->childCount(); ++i) {
    const QAccessibleInterface* pPart = pPage->child(i);
    const QString strName = pPart->text(QAccessible::Name);
    QVERIFY2(!strName.isEmpty() && !strName.contains(kFrameStart) && !strName.contains(kFrameEnd),
             qPrintable(strName));
    nLinks += pPart->childCount();
  }
  QVERIFY(nLinks > 0);
  QCOMPARE(pPage->child(0)->role(), QAccessible::Heading);
}

QTEST_MAIN(TestHelpAccessible)
#include "help_accessible_test.moc"
