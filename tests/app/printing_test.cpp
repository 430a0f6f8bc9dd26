// Printing in the running program: File Print with the print dialog, to a
// PDF file; the direct print; Print Preview; Print Setup.

#include <QAction>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <algorithm>

#include "tests/hang_guard.h"
#include "text/qt/qt_text.h"
#include "graphics/recording_surface.h"
#include "sheet/qt/korvane_view.h"
#include "sheet/sheet_state.h"
#include "tests/fixed_clock.h"
#include "tests/app/app_test_support.h"

// Loading the desktop's printer support loads a TLS library that leaks a
// locale in its start-up code, once; the leak checker is told so, and walks
// the whole stack to see where a leak comes from.
extern "C" const char* __lsan_default_suppressions() { return "leak:libp11-kit.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using testutil::DialogScript;
using testutil::Q;
using testutil::RunningProgram;

QString Run(const QString& strProgram, const QStringList& arguments) {
  QProcess process;
  process.start(strProgram, arguments);
  if (!process.waitForFinished(testutil::kHangGuardMs)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const std::filesystem::path& pdf) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run(QStringLiteral("/usr/bin/pdfinfo"), {Q(pdf)}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Every character the texts hold but blanks, sorted: what the page reads,
// whatever order a PDF keeps its words in.
QString SortedCharacters(const QString& str) {
  QString strKept;
  for (const QChar ch : str)
    if (!ch.isSpace()) strKept += ch;
  std::sort(strKept.begin(), strKept.end());
  return strKept;
}

// The texts the window's own repaint draws, as the reader sees them: the
// symbol face shows its "f" as the diameter sign.
QString ScreenTexts(CKorvaneView& view) {
  platform::RecordingSurface dc;
  view.OnDraw(dc);
  QString strTexts;
  for (const platform::RecordedCall& call : dc.CallsOf(platform::RecordedCall::Kind::TextOut)) {
    QString strText = platform::ToQString(call.strText);
    if (call.font.nCharSet == platform::SYMBOL_CHARSET)
      strText = strText == QStringLiteral("f") ? QStringLiteral("\u03C6") : QStringLiteral("(unknown sign)");
    strTexts += strText + QLatin1Char(' ');
  }
  return strTexts;
}

// Where pdftotext finds a word on the page, in points from the top-left corner.
QPointF WordPosition(const std::filesystem::path& pdf, const QString& strWord) {
  const QString strBoxes = Run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-bbox"), Q(pdf), QStringLiteral("-")});
  const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(strWord)));
  const QRegularExpressionMatch match = word.match(strBoxes);
  return match.hasMatch() ? QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QPointF(-1, -1);
}

// A fixed day, so that the screen and the paper agree on the date.
// The shown program with its printer writing PDF files.
struct PrintingProgram : RunningProgram {
  PrintingProgram() {
    Frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&Frame(), testutil::kHangGuardMs)) qWarning("frame not active");
  }
  QPrinter& Printer() { return Frame().GetPrinter(); }
  QWidget* Button(int nCommand) { return Frame().GetToolBar()->widgetForAction(Frame().GetAction(nCommand)); }
};

}  // namespace

class TestPrinting : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { m_pEnvironment = std::make_unique<testutil::ProgramEnvironment>(); }
  void cleanup() { m_pEnvironment.reset(); }

  void printToAPdfFileThroughThePrintDialog();
  void thePageStartsAtThePrintableArea();
  void cancelledPrintDialogPrintsNothing();
  void directPrintNeedsNoDialog();
  void aPrinterThatCannotStartIsReported();
  void previewShowsItsWholeToolbar();
  void previewShowsTheOnePageUntilClosed();
  void printSetupSetsUpTheSamePrinter();

 private:
  std::filesystem::path Files() const { return m_pEnvironment->Files(); }
  std::unique_ptr<testutil::ProgramEnvironment> m_pEnvironment;
  testutil::FixedClock m_clock;
};

void TestPrinting::printToAPdfFileThroughThePrintDialog() {
  PrintingProgram program;
  program.Doc().m_strClient = "Acme Steel";
  const auto pdf = Files() / "sheet.pdf";
  program.Printer().setOutputFileName(Q(pdf));
  DialogScript script;
  bool bPrintDialog = false;
  bool bToFile = false;
  int nMaxPage = 0;
  script.Then(DialogScript::Inspect(
      [&](QDialog& dialog) {
        auto* pPrint = qobject_cast<QPrintDialog*>(&dialog);
        bPrintDialog = pPrint != nullptr;
        if (!pPrint) return;
        bToFile = pPrint->testOption(QAbstractPrintDialog::PrintToFile);
        nMaxPage = pPrint->maxPage();
      },
      DialogScript::Accept()));
  QTest::keySequence(program.Frame().GetActiveView(), QKeySequence(QStringLiteral("Ctrl+P")));
  QVERIFY(script.Done());
  QVERIFY(bPrintDialog);
  QVERIFY(bToFile);
  QCOMPARE(nMaxPage, 1);
  QVERIFY(std::filesystem::exists(pdf));
  QCOMPARE(PageCount(pdf), 1);
  const QString strPrinted = Run(QStringLiteral("/usr/bin/pdftotext"), {Q(pdf), QStringLiteral("-")});
  QVERIFY2(strPrinted.contains(QStringLiteral("Acme Steel")), qPrintable(strPrinted));
  QCOMPARE(SortedCharacters(strPrinted), SortedCharacters(ScreenTexts(*program.Frame().GetActiveView())));

  // The toolbar's button prints the same way.
  std::filesystem::remove(pdf);
  script.Then(DialogScript::Accept());
  QTest::mouseClick(program.Button(ID_FILE_PRINT), Qt::LeftButton);
  QVERIFY(script.Done());
  QCOMPARE(PageCount(pdf), 1);
  // Printing is not an edit.
  QVERIFY(!program.Doc().IsModified());
}

void TestPrinting::thePageStartsAtThePrintableArea() {
  PrintingProgram program;
  const auto pdf = Files() / "margins.pdf";
  program.Printer().setOutputFileName(Q(pdf));
  for (const QMarginsF& margins : {QMarginsF(10, 10, 10, 10), QMarginsF(54, 36, 18, 18)}) {
    QVERIFY(program.Printer().setPageMargins(margins, QPageLayout::Point));
    QVERIFY(program.Frame().OnCommand(ID_FILE_PRINT_DIRECT));
    // "Input:" has its cell's top-left at (900, -1700) on the page.
    const QPointF pt = WordPosition(pdf, QStringLiteral("Input:"));
    QVERIFY2(std::abs(pt.x() - (margins.left() + 900 * 0.072)) < 0.5, qPrintable(QString::number(pt.x())));
    QVERIFY2(std::abs(pt.y() - (margins.top() + 1700 * 0.072)) < 2.5, qPrintable(QString::number(pt.y())));
  }
}

void TestPrinting::cancelledPrintDialogPrintsNothing() {
  PrintingProgram program;
  const auto pdf = Files() / "never.pdf";
  program.Printer().setOutputFileName(Q(pdf));
  DialogScript script;
  script.Then(DialogScript::Cancel());
  program.Frame().GetAction(ID_FILE_PRINT)->trigger();
  QVERIFY(script.Done());
  QVERIFY(!std::filesystem::exists(pdf));
}

void TestPrinting::directPrintNeedsNoDialog() {
  PrintingProgram program;
  const auto pdf = Files() / "direct.pdf";
  program.Printer().setOutputFileName(Q(pdf));
  DialogScript script;
  // The command returns only when the page is printed: a dialog would have
  // run, and been noted, before it did.
  QVERIFY(program.Frame().OnCommand(ID_FILE_PRINT_DIRECT));
  QCOMPARE(script.Captions(), QStringList());
  QVERIFY(script.Done());
  QCOMPARE(PageCount(pdf), 1);
  // The command belongs to the sheet: without an active view nobody prints.
  program.Frame().SetActiveView(nullptr);
  QVERIFY(!program.Frame().OnCommand(ID_FILE_PRINT_DIRECT));
}

void TestPrinting::aPrinterThatCannotStartIsReported() {
  PrintingProgram program;
  program.Printer().setOutputFileName(QStringLiteral("/proc/sheet.pdf"));
  DialogScript script;
  script.Then(DialogScript::Press(QMessageBox::Ok));
  program.Frame().OnCommand(ID_FILE_PRINT_DIRECT);
  QVERIFY(script.Done());
  QCOMPARE(script.Texts(),
           QStringList{QStringLiteral("The sheet could not be printed to \"/proc/sheet.pdf\": the file could not be written.")});
}

// At QT_SCALE_FACTOR=2 Close and Print once hid behind the toolbar's
// overflow button. This runs again at scale factors from 1 to 2 on a
// 1280 by 1024 screen (CMakeLists.txt).
void TestPrinting::previewShowsItsWholeToolbar() {
  PrintingProgram program;
  DialogScript script;
  QStringList hidden;
  bool bExtensionShown = true;
  QSize size, available;
  script.Then(DialogScript::Inspect(
      [&](QDialog& dialog) {
        auto* pBar = dialog.findChild<QToolBar*>();
        if (!pBar) return;
        auto* pExtension = pBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        bExtensionShown = pExtension && pExtension->isVisible();
        for (QAction* pAction : pBar->actions()) {
          if (pAction->isSeparator() || !pAction->isVisible()) continue;
          QWidget* pWidget = pBar->widgetForAction(pAction);
          if (!pWidget || !pWidget->isVisible() || !pBar->rect().contains(pWidget->geometry()))
            hidden << (pAction->text().isEmpty() ? pAction->objectName() : pAction->text());
        }
        size = dialog.frameGeometry().size();
        available = dialog.screen()->availableGeometry().size();
      },
      DialogScript::Cancel()));
  program.Frame().GetAction(ID_FILE_PRINT_PREVIEW)->trigger();
  QVERIFY(script.Done());
  QVERIFY(!bExtensionShown);
  QCOMPARE(hidden, QStringList());
  // And it still fits on the screen.
  QVERIFY2(size.width() <= available.width() && size.height() <= available.height(),
           qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(size.width()).arg(size.height()).arg(available.width()).arg(available.height())));
}

void TestPrinting::previewShowsTheOnePageUntilClosed() {
  PrintingProgram program;
  DialogScript script;
  int nPages = 0;
  QString strTooltip;
  QString strPrompt;
  int nRed = 0;
  int nBlue = 0;
  script.Then(DialogScript::Inspect(
      [&](QDialog& dialog) {
        auto* pWidget = dialog.findChild<QPrintPreviewWidget*>();
        if (!qobject_cast<QPrintPreviewDialog*>(&dialog) || !pWidget) return;
        nPages = pWidget->pageCount();
        // The client line is red, the company lines and the sketch blue.
        const QImage image = pWidget->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            nRed += colour.red() > 200 && colour.green() < 90 && colour.blue() < 90;
            nBlue += colour.blue() > 200 && colour.red() < 90 && colour.green() < 90;
          }
        }
        testutil::SaveSnapshot(&dialog, QStringLiteral("print_preview"));
        QAction* pClose = dialog.findChild<QAction*>(QStringLiteral("closePreview"));
        if (!pClose) return;
        strTooltip = pClose->toolTip();
        strPrompt = pClose->statusTip();
        pClose->trigger();
      },
      [](QDialog&) {}));
  QTest::mouseClick(program.Button(ID_FILE_PRINT_PREVIEW), Qt::LeftButton);
  QVERIFY(script.Done());
  QCOMPARE(script.Captions().size(), 1);
  QCOMPARE(nPages, 1);
  QVERIFY2(nRed > 50 && nBlue > 50, qPrintable(QStringLiteral("%1 red, %2 blue").arg(nRed).arg(nBlue)));
  QCOMPARE(strTooltip, QStringLiteral("Cancel Preview"));
  QCOMPARE(strPrompt, QStringLiteral("Close print preview mode"));
  // Back to the sheet.
  QVERIFY(!QApplication::activeModalWidget());
  QVERIFY(program.Frame().isVisible());
  QCOMPARE(program.Frame().GetActiveView(), program.Frame().centralWidget());

  // From the menu, and closed as any window is.
  script.Then(DialogScript::Cancel());
  program.Frame().GetAction(ID_FILE_PRINT_PREVIEW)->trigger();
  QVERIFY(script.Done());
  QVERIFY(!program.Doc().IsModified());
}

void TestPrinting::printSetupSetsUpTheSamePrinter() {
  PrintingProgram program;
  DialogScript script;
  QPrinter* pSetUp = nullptr;
  script.Then(DialogScript::Inspect(
      [&](QDialog& dialog) {
        if (auto* pSetup = qobject_cast<QPageSetupDialog*>(&dialog)) pSetUp = pSetup->printer();
      },
      DialogScript::Accept()));
  program.Frame().GetAction(ID_FILE_PRINT_SETUP)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(pSetUp, &program.Printer());
  // Print Setup is the application's; printing needs the sheet.
  program.Frame().SetActiveView(nullptr);
  QVERIFY(program.Frame().GetAction(ID_FILE_PRINT_SETUP)->isEnabled());
  QVERIFY(!program.Frame().GetAction(ID_FILE_PRINT)->isEnabled());
}

QTEST_MAIN(TestPrinting)
#include "printing_test.moc"
