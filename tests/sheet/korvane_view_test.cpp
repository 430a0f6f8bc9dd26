/*
 * Drives the sheet's view as a user would, with keys, clicks and scroll bars, and checks what it
 * draws, which dialogs it opens and what ends up in the document. RecordingView keeps the drawing
 * calls of the latest repaint, and ShownView puts it on the screen and converts page points to
 * client points. A ModalDialogAnswerer has to exist before the action that opens a dialog, because
 * the dialog runs inside that action. Drawing leaves s_nBlockRow and s_rcSketch behind for later
 * clicks, so init() resets them and a repaint must come before a click that depends on them.
 */
#include "tests/hang_guard.h"
#include "sheet/qt/korvane_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "app/sheet_export.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "text/c_format.h"
#include "graphics/recording_surface.h"
#include "sheet/sheet_state.h"
#include "tests/fixed_clock.h"
#include "tests/modal_dialogs.h"

namespace {

using platform::POINT;
using platform::RecordedCall;
using Kind = platform::RecordedCall::Kind;
using testutil::ModalDialogAnswerer;

// These are compared with the captions the answerer collects, so they must match the dialogs'
// titles exactly.
const QString kProjectInfo = QStringLiteral("Project Information");
const QString kPlateInput = QStringLiteral("Plate Input");

// The view as the window has it, which also keeps each repaint's calls.
class RecordingView : public CKorvaneView {
 public:
  using CKorvaneView::CKorvaneView;

  // Draws twice: first into the recorder, then onto the real surface, so tests can read the texts
  // while the window still shows its picture. Clearing first means m_record describes the latest
  // drawing alone. A direct call counts as a repaint too.
  void OnDraw(platform::Surface& dc) override {
    m_record.Clear();
    CKorvaneView::OnDraw(m_record);
    ++m_nRepaints;
    CKorvaneView::OnDraw(dc);
  }

  // Looks for a text drawn in one call and equal as a whole; a part of a longer line does not
  // match.
  bool ShowsText(const std::string& strText) const {
    const auto texts = m_record.CallsOf(Kind::TextOut);
    return std::ranges::any_of(texts, [&](const RecordedCall& call) { return call.strText == strText; });
  }

  platform::RecordingSurface m_record;
  // Tests note this before an action and wait for it to grow, which tells a new repaint from the
  // contents of an old one.
  int m_nRepaints = 0;
};

// The page in pixels at 96 dpi: 768 / 96 = 8 inches by 1056 / 96 = 11 inches.
QSize TotalSizeAt96() { return QSize(768, 1056); }

// A fixed day, so that two pictures of the sheet agree.
// A shown view on doc, nShownWidth x nShownHeight, scrolled to the top left.
struct ShownView {
  // On return the view has its pictures and scroll range and has drawn once, so s_rcSketch belongs
  // to this document. Whatever affects the first drawing must be set in the document beforehand.
  ShownView(CKorvaneDoc& doc, int nWidth = 600, int nHeight = 500) : view(doc) {
    view.resize(nWidth, nHeight);
    view.OnInitialUpdate();
    view.show();
    // QVERIFY would only return from this constructor, so trouble is reported as a warning and the
    // test's own checks then fail.
    if (!QTest::qWaitForWindowExposed(&view, testutil::kHangGuardMs)) qWarning("view not shown");
    WaitForRepaint();
  }
  void WaitForRepaint() {
    const int nBefore = view.m_nRepaints;
    // repaint() draws before it returns, unlike update(), so the counter can be compared straight
    // away.
    view.viewport()->repaint();
    if (view.m_nRepaints == nBefore) qWarning("no repaint");
  }
  // The scroll bars clamp the values to their range, so the position reached can be less than the
  // one asked for.
  void ScrollTo(int x, int y) {
    view.horizontalScrollBar()->setValue(x);
    view.verticalScrollBar()->setValue(y);
    WaitForRepaint();
  }
  // The client point of a page point, at the screen's 96 dpi and the scroll position.
  QPoint Client(int x, int y) const {
    // Uses the current scroll values, so a point must be converted after scrolling. On the page y
    // falls downwards, which is why the tests pass negative y values.
    const platform::PageMapping mapping{96.0, 96.0, view.horizontalScrollBar()->value(),
                                        view.verticalScrollBar()->value()};
    const POINT pt = mapping.LPtoDP(POINT{x, y});
    return QPoint(pt.x, pt.y);
  }
  // s_rcSketch is in page units and comes from the latest drawing, so the result follows changes
  // of the plate's sides only after a repaint.
  QPoint SketchCentre() const {
    return Client((s_rcSketch.left + s_rcSketch.right) / 2, (s_rcSketch.top + s_rcSketch.bottom) / 2);
  }
  // Mouse events go to the viewport, the child that covers the scrolled area, and pt is relative
  // to it.
  void DoubleClick(QPoint pt) { QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pt); }

  RecordingView view;
};

// Builds the row as the sheet prints it. Numbers are padded to eight characters, so 10.0 is
// preceded by four extra spaces, and the comparison is exact.
std::string InputRow(float a, float b) {
  return platform::FormatC("= %8.1f'  x %8.1f'", static_cast<double>(a), static_cast<double>(b));
}

// Recomputes the result from the document's present values, so the expected line follows an edit
// without fixed numbers in the test.
std::string SingleDiagonalLine(const CKorvaneDoc& doc) {
  const BraceSizing sizing =
      ComputeBraceSizing(doc.m_fSideA, doc.m_fSideB, doc.m_fThickness, doc.m_fCorrection, doc.m_fPoisson);
  return platform::FormatC("Use   %8.0f x %8.3f for a single diagonal, or", sizing.dSingleDiameter,
                           sizing.dSingleWall);
}

}  // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A slot ending in
// _data is not a test itself but fills the rows for the slot of the same name.
class TestKorvaneView : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void pageAndStepsAtTheScreensResolution();
  void pageStepsAreATenthOfThePage();
  void initialUpdateAttachesThePicturesEachTime();
  void screenShowsTheSheetAtAnyScrollPosition();
  void doubleClicks_data();
  void doubleClicks();
  void rightDoubleClickOpensNothing();
  void beforeTheFirstRepaint();
  void plateInputOk();
  void plateInputOkWithoutChange_data();
  void plateInputOkWithoutChange();
  void plateInputCancel();
  void plateInputMetricUnitsIsOneEdit();
  void projectInfoOk();
  void projectInfoCancel();
  void tabAndArrowsMoveBetweenTheParts();
  void enterOpensThePartsEdit_data();
  void enterOpensThePartsEdit();
  void aPartTakingTheFocusScrollsIntoView();
  void theFocusFrameIsOnTheScreenOnly();
  void homeAndEndScrollToTopAndBottom();
};

// Runs before each test and each data row. Without it, the block row and sketch stored by an
// earlier test's drawing would decide where clicks land in the next one.
void TestKorvaneView::init() {
  // Each test starts as a fresh program would: nothing drawn yet.
  s_nBlockRow = 0;
  s_rcSketch = {};
}

// Fixes the scroll geometry at 96 dpi. A page step is a tenth of the page and a line step a tenth
// of that, rounded down: 1056 / 10 = 105 and 105 / 10 = 10; 768 / 10 = 76 and 76 / 10 = 7.
void TestKorvaneView::pageAndStepsAtTheScreensResolution() {
  CKorvaneDoc doc;
  ShownView shown(doc, 600, 500);
  CKorvaneView& view = shown.view;
  QCOMPARE(view.viewport()->logicalDpiX(), 96);
  QCOMPARE(view.TotalSize(), QSize(768, 1056));
  QCOMPARE(view.PageStep(), QSize(76, 105));
  QCOMPARE(view.LineStep(), QSize(7, 10));
  // Taken from the viewport rather than the 600 x 500 window, because scroll bars may take some of
  // that space.
  const QSize client = view.viewport()->size();
  QCOMPARE(view.horizontalScrollBar()->maximum(), 768 - client.width());
  QCOMPARE(view.verticalScrollBar()->maximum(), 1056 - client.height());
  // The thumb shows how much of the page is in view.
  QCOMPARE(view.verticalScrollBar()->pageStep(), client.height());

  // Larger than the page: nothing to scroll.
  view.resize(1000, 1200);
  // 1000 x 1200 exceeds the page's 768 x 1056 both ways, so both ranges shrink to nothing.
  QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
  QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

// The steps add up in one run, so each value depends on those before it: 105, 210, 220 after a
// line step, then 220 - 105 = 115. Sideways it is 76, then 76 + 7 = 83.
void TestKorvaneView::pageStepsAreATenthOfThePage() {
  CKorvaneDoc doc;
  ShownView shown(doc, 400, 300);
  QScrollBar* pBar = shown.view.verticalScrollBar();
  pBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(pBar->value(), 105);
  QTest::keyClick(&shown.view, Qt::Key_PageDown);
  QCOMPARE(pBar->value(), 210);
  // The arrow keys move between the parts of the sheet; the bar's arrow
  // scrolls by a line.
  pBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(pBar->value(), 220);
  QTest::keyClick(&shown.view, Qt::Key_PageUp);
  QCOMPARE(pBar->value(), 115);
  shown.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(shown.view.horizontalScrollBar()->value(), 76);
  shown.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(shown.view.horizontalScrollBar()->value(), 83);
  // The last page step stops at the end.
  pBar->setValue(pBar->maximum() - 20);
  // 20 pixels are left and a step is 105, so the bar must stop at its maximum.
  pBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(pBar->value(), pBar->maximum());
}

// Uses RecordingView directly, since ShownView would already have called OnInitialUpdate. The
// second round of the loop shows that a repeated call neither loses the pictures nor adds more,
// and leaves the scroll range as it was.
void TestKorvaneView::initialUpdateAttachesThePicturesEachTime() {
  CKorvaneDoc doc;
  RecordingView view(doc);
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view, testutil::kHangGuardMs));
  view.viewport()->repaint();
  // Not prepared yet: the sheet without its two pictures.
  QCOMPARE(view.m_record.CallsOf(Kind::StretchDIBits).size(), 0u);
  for (int i = 0; i < 2; ++i) {
    view.OnInitialUpdate();
    view.viewport()->repaint();
    const auto pictures = view.m_record.CallsOf(Kind::StretchDIBits);
    QCOMPARE(pictures.size(), 2u);
    // A picture call may be made and still fail, so the recorded results are checked as well as
    // the number.
    QVERIFY(pictures[0].bResult && pictures[1].bResult);
    QCOMPARE(view.verticalScrollBar()->maximum(), 1056 - view.viewport()->height());
  }
}

// Compares the window with the matching cut-out of the whole page drawn at the same 96 dpi. The
// clock is fixed first so that both drawings carry the same date.
void TestKorvaneView::screenShowsTheSheetAtAnyScrollPosition() {
  testutil::FixedClock clock;
  CKorvaneDoc doc;
  const QImage page = RenderSheetImage(doc, 96);
  ShownView shown(doc, 500, 400);
  // The frame round the focused part is the screen's own, not the sheet's.
  shown.view.clearFocus();
  // Positions include the start, odd offsets and, at 268 = 768 - 500 and 656 = 1056 - 400, the far
  // corner for a 500 x 400 client area.
  for (const QPoint scroll : {QPoint(0, 0), QPoint(100, 333), QPoint(268, 656), QPoint(37, 511)}) {
    shown.ScrollTo(scroll.x(), scroll.y());
    // Confirms that no value was clamped, since the cut-out below is taken at the requested
    // position.
    QCOMPARE(QPoint(shown.view.horizontalScrollBar()->value(), shown.view.verticalScrollBar()->value()), scroll);
    const QImage screen = shown.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = page.copy(QRect(scroll, screen.size()));
    QCOMPARE(screen.size(), expected.size());
    // A picture cut by the window's edge may sample its columns a pixel
    // apart; anything out of place would differ over whole texts and lines.
    int nDiffering = 0;
    // Adds one for every differing pixel; the comparison's bool counts as 0 or 1.
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) nDiffering += screen.pixel(x, y) != expected.pixel(x, y);
    // The allowance is two pixels per row: with 400 rows, 800 of 200000 pixels.
    QVERIFY2(nDiffering <= 2 * screen.height(), qPrintable(QStringLiteral("%1 pixels differ at scroll %2, %3")
                                                              .arg(nDiffering).arg(scroll.x()).arg(scroll.y())));
  }
}

// Each row gives a page point, a scroll position and the dialogs a double-click there must open.
// With bOnSketchCentre set, ptPage is ignored and the centre of the drawn sketch is used instead.
void TestKorvaneView::doubleClicks_data() {
  QTest::addColumn<QPoint>("ptPage");
  QTest::addColumn<QPoint>("scroll");
  QTest::addColumn<float>("fSideA");
  QTest::addColumn<bool>("bOnSketchCentre");
  QTest::addColumn<QStringList>("opened");
  const QPoint top(0, 0);
  const QStringList none;
  const QStringList info{kProjectInfo};
  const QStringList plate{kPlateInput};
  QTest::newRow("title band") << QPoint(4000, -1000) << top << 10.0f << false << info;
  QTest::newRow("margin above the band") << QPoint(4000, -100) << top << 10.0f << false << info;
  QTest::newRow("plate size row") << QPoint(1500, -2150) << top << 10.0f << false << plate;
  QTest::newRow("thickness row") << QPoint(2800, -2350) << top << 10.0f << false << plate;
  QTest::newRow("k and Poisson row") << QPoint(3900, -2600) << top << 10.0f << false << plate;
  QTest::newRow("inside the plate") << QPoint(5650, -2416) << top << 10.0f << false << plate;
  // Dimension line a lies to the right of what a 600-pixel window shows at first, so the view is
  // scrolled by 168 = 768 - 600, its far right.
  QTest::newRow("dimension line a") << QPoint(7033, -2400) << QPoint(168, 0) << 10.0f << false << none;
  QTest::newRow("label a") << QPoint(6720, -2340) << QPoint(168, 0) << 10.0f << false << none;
  QTest::newRow("dimension line b") << QPoint(5650, -3132) << top << 10.0f << false << none;
  QTest::newRow("label b") << QPoint(5500, -3110) << top << 10.0f << false << none;
  QTest::newRow("results") << QPoint(2000, -3350) << top << 10.0f << false << none;
  QTest::newRow("formulation figure") << QPoint(2500, -4400) << top << 10.0f << false << none;
  // The same page points as before at other scroll positions: the answer must depend on the place
  // on the sheet, not on the place in the window.
  QTest::newRow("scrolled: title band") << QPoint(4000, -1000) << QPoint(100, 40) << 10.0f << false << info;
  QTest::newRow("scrolled: thickness row") << QPoint(2800, -2350) << QPoint(100, 150) << 10.0f << false << plate;
  QTest::newRow("scrolled: plate") << QPoint(5650, -2416) << QPoint(168, 150) << 10.0f << false << plate;
  QTest::newRow("scrolled: results") << QPoint(2000, -3350) << QPoint(100, 150) << 10.0f << false << none;
  // With a side of zero or less, the drawn sketch no longer opens the plate dialog, while the
  // input rows still do, so the value can be put right.
  QTest::newRow("side a zero: drawn line") << QPoint() << top << 0.0f << true << none;
  QTest::newRow("side a zero: rows") << QPoint(2800, -2350) << top << 0.0f << false << plate;
  QTest::newRow("side a negative: drawn plate") << QPoint() << top << -10.0f << true << none;
  QTest::newRow("side a negative: rows") << QPoint(2800, -2350) << top << -10.0f << false << plate;
}

void TestKorvaneView::doubleClicks() {
  QFETCH(QPoint, ptPage);
  QFETCH(QPoint, scroll);
  QFETCH(float, fSideA);
  QFETCH(bool, bOnSketchCentre);
  QFETCH(QStringList, opened);
  CKorvaneDoc doc;
  // Set before the view is shown, so that the first drawing already stores the sketch for this
  // side.
  doc.m_fSideA = fSideA;
  ShownView shown(doc, 600, 500);
  shown.ScrollTo(scroll.x(), scroll.y());
  const QPoint ptClient = bOnSketchCentre ? shown.SketchCentre() : shown.Client(ptPage.x(), ptPage.y());
  // Guards the rows that expect nothing: a point outside the viewport would open no dialog either,
  // and the test would pass without proving much.
  QVERIFY(shown.view.viewport()->rect().contains(ptClient));

  // Given no answer of its own, it leaves the dialog with Escape. It has to be in place before the
  // click, which does not return until the dialog is closed.
  ModalDialogAnswerer answerer;
  shown.DoubleClick(ptClient);
  QCOMPARE(answerer.Captions(), opened);
  // Leaving a dialog with Escape changes no value.
  QCOMPARE(doc.m_fSideA, fSideA);
}

void TestKorvaneView::rightDoubleClickOpensNothing() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  ModalDialogAnswerer answerer;
  // Left to the window, as any click the sheet does not take.
  QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseDClick\" not accepted by receiving widget");
  // Clicks the title band, where the left button opens Project Information, so an empty list is
  // due to the button alone. The ignored warning is also required: Qt Test fails if it does not
  // appear.
  QTest::mouseDClick(shown.view.viewport(), Qt::RightButton, Qt::NoModifier, shown.Client(4000, -1000));
  QVERIFY(answerer.Captions().isEmpty());
}

void TestKorvaneView::beforeTheFirstRepaint() {
  // No repaint has stored a block row or a sketch: the input band is row
  // 0's, inside the title block, so the title block opens both edits.
  CKorvaneDoc doc;
  // Not shown, so nothing is drawn and the values reset by init() stay. That is why ShownView,
  // which repaints, is not used.
  CKorvaneView view(doc);
  view.resize(600, 500);
  view.OnInitialUpdate();
  // Built by hand with no scrolling, since the view stands at its origin.
  const platform::PageMapping mapping{96.0, 96.0, 0, 0};
  const auto client = [&](int x, int y) {
    const POINT pt = mapping.LPtoDP(POINT{x, y});
    return QPoint(pt.x, pt.y);
  };
  ModalDialogAnswerer answerer;
  // The handler is called directly because there is no visible window to click. This point is
  // inside the plate once a sketch has been drawn, but opens nothing yet.
  view.OnLButtonDblClk(client(5650, -2416));
  QCOMPARE(answerer.Captions(), QStringList());
  view.OnLButtonDblClk(client(2800, -2350));
  QCOMPARE(answerer.Captions(), QStringList());
  view.OnLButtonDblClk(client(2000, -800));
  // One double-click opens two dialogs in turn, in this order, as the point lies in both the title
  // block and the input band.
  QCOMPARE(answerer.Captions(), (QStringList{kProjectInfo, kPlateInput}));
  answerer.Clear();
  // Further to the right at the same height, the point is outside the input band, so the title
  // block alone answers.
  view.OnLButtonDblClk(client(5000, -800));
  QCOMPARE(answerer.Captions(), QStringList{kProjectInfo});
}

// Follows one edit all the way: a double-click opens the dialog, a typed value reaches the
// document, and the next repaint shows the new row, result and sketch.
void TestKorvaneView::plateInputOk() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  QVERIFY(shown.view.ShowsText(InputRow(10.0f, 20.0f)));
  // A copy, because the repaint after the edit overwrites s_rcSketch.
  const platform::RECT rcBefore = s_rcSketch;
  const int nRepaints = shown.view.m_nRepaints;

  // Takes control numbers with the text to type, and then the button to press.
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("20")}}, IDOK));
  shown.DoubleClick(shown.Client(2800, -2350));
  QCOMPARE(answerer.Captions(), QStringList{kPlateInput});
  QCOMPARE(doc.m_fSideA, 20.0f);
  QCOMPARE(doc.m_fSideB, 20.0f);
  QVERIFY(doc.IsModified());

  // The next repaint shows the new row, results and sketch.
  KORVANE_TRY_VERIFY(shown.view.m_nRepaints > nRepaints && shown.view.ShowsText(InputRow(20.0f, 20.0f)));
  // The record holds one drawing, so the old row being absent shows that it was replaced and not
  // merely joined by the new one.
  QVERIFY(!shown.view.ShowsText(InputRow(10.0f, 20.0f)));
  QVERIFY(shown.view.ShowsText(SingleDiagonalLine(doc)));
  // Makes the check before it meaningful: if both documents gave the same line, finding it would
  // not show that the results were recomputed.
  QVERIFY(SingleDiagonalLine(doc) != SingleDiagonalLine(CKorvaneDoc()));
  QVERIFY(s_rcSketch != rcBefore);
  // Sides of 20 and 20 must draw as a square. The height is top minus bottom because y falls
  // downwards, and one unit is allowed for rounding.
  QVERIFY(std::abs((s_rcSketch.right - s_rcSketch.left) - (s_rcSketch.top - s_rcSketch.bottom)) <= 1);  // a square now
}

// OK marks the document as modified when a value has really changed; a flag that was already set
// must survive an OK without changes.
void TestKorvaneView::plateInputOkWithoutChange_data() {
  QTest::addColumn<bool>("bModifiedBefore");
  QTest::addColumn<float>("fThicknessBefore");
  QTest::addColumn<QString>("strTyped");
  QTest::addColumn<bool>("bModifiedAfter");
  QTest::newRow("nothing typed") << false << 0.375f << QString() << false;
  QTest::newRow("nothing typed, modified before") << true << 0.375f << QString() << true;
  QTest::newRow("same value retyped") << false << 0.375f << QStringLiteral("0.3750") << false;
  // Floats near 0.375 are about 0.00000003 apart, so the extra 0.00000001 rounds back to the same
  // value and is no change.
  QTest::newRow("a text for the same float") << false << 0.375f << QStringLiteral("0.37500001") << false;
  QTest::newRow("nearest float to 0.3 retyped") << false << 0.3f << QStringLiteral("0.3") << false;
  // Zero and negative zero compare equal with ==, yet this row expects a change, so an ordinary
  // comparison of old and new would not satisfy it.
  QTest::newRow("negative zero for zero") << false << 0.0f << QStringLiteral("-0") << true;
  QTest::newRow("changed") << false << 0.375f << QStringLiteral("0.5") << true;
}

void TestKorvaneView::plateInputOkWithoutChange() {
  QFETCH(bool, bModifiedBefore);
  QFETCH(float, fThicknessBefore);
  QFETCH(QString, strTyped);
  QFETCH(bool, bModifiedAfter);
  CKorvaneDoc doc;
  doc.m_fThickness = fThicknessBefore;
  // Set after the thickness and before the dialog, so that bModifiedBefore is the state the edit
  // starts from.
  doc.SetModifiedFlag(bModifiedBefore);
  ShownView shown(doc);
  std::map<int, QString> typed;
  // A null QString stands for a row in which nothing is typed, and the map then stays empty.
  if (!strTyped.isNull()) typed[IDC_THICKNESS] = strTyped;
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress(typed, IDOK));
  shown.view.OnInputPlate();
  QCOMPARE(answerer.Captions(), QStringList{kPlateInput});
  QCOMPARE(doc.IsModified(), bModifiedAfter);
}

// Two fields are typed into before Cancel, and neither may reach the document or set the modified
// flag. The sheet is still repainted, with its old values.
void TestKorvaneView::plateInputCancel() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  const int nRepaints = shown.view.m_nRepaints;
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress(
      {{IDC_SIDE_A, QStringLiteral("20")}, {IDC_POISSON, QStringLiteral("0.25")}}, IDCANCEL));
  shown.DoubleClick(shown.SketchCentre());
  QCOMPARE(answerer.Captions(), QStringList{kPlateInput});
  QCOMPARE(doc.m_fSideA, 10.0f);
  QCOMPARE(doc.m_fPoisson, CKorvaneDoc().m_fPoisson);
  QVERIFY(!doc.IsModified());
  KORVANE_TRY_VERIFY(shown.view.m_nRepaints > nRepaints);
  QVERIFY(shown.view.ShowsText(InputRow(10.0f, 20.0f)));
}

// The units switched in Plate Input and the values typed there are one
// edit: one Undo gives the US document back bit for bit.
void TestKorvaneView::plateInputMetricUnitsIsOneEdit() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  QString strShown;
  ModalDialogAnswerer answerer([&](QDialog& dialog) {
    // A mnemonic clicks its box a moment after the key.
    auto* pBox = platform::GetDlgItem(dialog, IDC_METRIC);
    // Keys go to the application's focus widget, so the dialog must be the active window first;
    // otherwise Alt+M could land elsewhere.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return pBox->property("checked").toBool(); }));
    // Read after the box is checked, to catch the field already converted: 10 ft * 0.3048 = 3.048
    // m.
    strShown = qobject_cast<QLineEdit*>(platform::GetDlgItem(dialog, IDC_SIDE_A))->text();
    auto* pPoisson = qobject_cast<QLineEdit*>(platform::GetDlgItem(dialog, IDC_POISSON));
    pPoisson->setFocus();
    // Selecting the old text makes the typed one replace it instead of being added to it.
    pPoisson->selectAll();
    QTest::keyClicks(pPoisson, "0.25");
    QTest::keyClick(pPoisson, Qt::Key_Return);
  });
  shown.view.OnInputPlate();
  QCOMPARE(answerer.Captions(), QStringList{kPlateInput});
  QCOMPARE(strShown, QStringLiteral("3.048"));
  QCOMPARE(doc.m_units, UnitSystem::kMetric);
  // Sides turn from feet into metres, 20 * 0.3048 = 6.096, and the thickness from inches into
  // millimetres, 0.375 * 25.4 = 9.525.
  QCOMPARE(doc.m_fSideA, 3.048f);
  QCOMPARE(doc.m_fSideB, 6.096f);
  QCOMPARE(doc.m_fThickness, 9.525f);
  QCOMPARE(doc.m_fPoisson, 0.25f);
  QVERIFY(doc.IsModified());
  QTRY_VERIFY(shown.view.ShowsText("tp= 9.5 mm"));

  QCOMPARE(doc.UndoName(), std::string("Plate Input"));
  QVERIFY(doc.Undo());
  // Nothing is left after one Undo, so the change of units and the new Poisson value were recorded
  // as a single step.
  QVERIFY(!doc.CanUndo());
  const CKorvaneDoc defaults;
  QCOMPARE(doc.m_units, UnitSystem::kUs);
  // Compared as bits because QCOMPARE treats nearly equal floats as equal. Converting 3.048 m back
  // to feet might be off in the last bit, and this would show it.
  QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fSideA), std::bit_cast<std::uint32_t>(defaults.m_fSideA));
  QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fSideB), std::bit_cast<std::uint32_t>(defaults.m_fSideB));
  QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fThickness), std::bit_cast<std::uint32_t>(defaults.m_fThickness));
  QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fPoisson), std::bit_cast<std::uint32_t>(defaults.m_fPoisson));
  // Undoing back to the starting state also takes back the modified mark.
  QVERIFY(!doc.IsModified());

  // Cancel after switching changes nothing.
  answerer.SetAnswer([](QDialog& dialog) {
    auto* pBox = platform::GetDlgItem(dialog, IDC_METRIC);
    dialog.activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return pBox->property("checked").toBool(); }));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  shown.view.OnInputPlate();
  QCOMPARE(doc.m_units, UnitSystem::kUs);
  QCOMPARE(doc.m_fSideA, 10.0f);
  QVERIFY(!doc.IsModified());
  // The cancelled dialog must leave no step behind, even an empty one.
  QVERIFY(!doc.CanUndo());
}

// Types into seven fields, of which five must be taken. The two company lines keep their defaults
// in the document, on the sheet and when the dialog is opened again.
void TestKorvaneView::projectInfoOk() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  const int nRepaints = shown.view.m_nRepaints;
  const std::map<int, QString> typed = {
      {IDC_CLIENT, QStringLiteral("Harbour Authority")}, {IDC_PROJECT, QStringLiteral("Pier 4")},
      {IDC_TASK, QStringLiteral("Shear wall W3")},       {IDC_PROJECT_NO, QStringLiteral("77-012")},
      {IDC_ENGINEER, QStringLiteral("Ana Müller")},       {IDC_COMPANY, QStringLiteral("Other Co")},
      {IDC_COMPANY2, QStringLiteral("Other line")},
  };
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress(typed, IDOK));
  // The margin above the title band counts as part of the title block.
  shown.DoubleClick(shown.Client(4000, -100));
  QCOMPARE(answerer.Captions(), QStringList{kProjectInfo});
  QCOMPARE(doc.m_strClient, std::string("Harbour Authority"));
  QCOMPARE(doc.m_strProject, std::string("Pier 4"));
  QCOMPARE(doc.m_strTask, std::string("Shear wall W3"));
  QCOMPARE(doc.m_strProjectNo, std::string("77-012"));
  QCOMPARE(doc.m_strEngineer, std::string("Ana Müller"));
  // Compared with a fresh document, so the test does not repeat the default wording.
  QCOMPARE(doc.m_strCompany, CKorvaneDoc().m_strCompany);
  QCOMPARE(doc.m_strCompany2, CKorvaneDoc().m_strCompany2);
  QVERIFY(doc.IsModified());

  KORVANE_TRY_VERIFY(shown.view.m_nRepaints > nRepaints && shown.view.ShowsText("Harbour Authority"));
  for (const char* pszText : {"Harbour Authority", "Pier 4", "Shear wall W3", "77-012", "Ana Müller"})
    QVERIFY2(shown.view.ShowsText(pszText), pszText);
  QVERIFY(shown.view.ShowsText(CKorvaneDoc().m_strCompany));

  // The next opening shows the old company lines again.
  QString strCompanyShown;
  answerer.SetAnswer(ModalDialogAnswerer::PressEscape);
  // Reads the field while the dialog is open, since its controls cannot be relied on once it has
  // closed.
  answerer.SetInspector([&](QDialog& dialog) {
    strCompanyShown = qobject_cast<QLineEdit*>(platform::GetDlgItem(dialog, IDC_COMPANY))->text();
  });
  shown.view.OnInputProjectInfo();
  QCOMPARE(strCompanyShown, QString::fromStdString(CKorvaneDoc().m_strCompany));
}

// Values typed before Cancel are dropped, but the document is marked as modified, unlike after a
// cancelled Plate Input.
void TestKorvaneView::projectInfoCancel() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  const int nRepaints = shown.view.m_nRepaints;
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress(
      {{IDC_CLIENT, QStringLiteral("Nobody")}, {IDC_ENGINEER, QStringLiteral("Someone")}}, IDCANCEL));
  shown.DoubleClick(shown.Client(4000, -1000));
  QCOMPARE(answerer.Captions(), QStringList{kProjectInfo});
  const CKorvaneDoc defaults;
  QCOMPARE(doc.m_strClient, defaults.m_strClient);
  QCOMPARE(doc.m_strEngineer, defaults.m_strEngineer);
  QCOMPARE(doc.m_strProject, defaults.m_strProject);
  // Counted as an edit all the same.
  QVERIFY(doc.IsModified());
  KORVANE_TRY_VERIFY(shown.view.m_nRepaints > nRepaints);
  QVERIFY(shown.view.ShowsText(defaults.m_strClient));
}

namespace {

// Turns a part into words, so that a failed comparison names the parts instead of showing bare
// numbers.
QString RegionName(SheetRegion region) {
  switch (region) {
    case SheetRegion::TitleBlock: return QStringLiteral("title block");
    case SheetRegion::InputRows: return QStringLiteral("input rows");
    case SheetRegion::Results: return QStringLiteral("results");
    case SheetRegion::PlateSketch: return QStringLiteral("plate sketch");
  }
  // Reached by a value outside the four cases, which then gives an empty name.
  return {};
}

}  // namespace

// Walks one view through a chain of keys, starting from the title block. Each step begins where
// the last one ended, so inserting or reordering a step changes what the following ones must
// expect.
void TestKorvaneView::tabAndArrowsMoveBetweenTheParts() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  CKorvaneView& view = shown.view;
  view.setFocus();
  QVERIFY(view.hasFocus());
  // Each key, and the part that has the focus after it.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    SheetRegion after;
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, SheetRegion::InputRows},
      {Qt::Key_Tab, Qt::NoModifier, SheetRegion::Results},
      {Qt::Key_Tab, Qt::NoModifier, SheetRegion::PlateSketch},
      // The view is the window's only field: Tab goes round.
      {Qt::Key_Tab, Qt::NoModifier, SheetRegion::TitleBlock},
      {Qt::Key_Tab, Qt::ShiftModifier, SheetRegion::PlateSketch},
      {Qt::Key_Backtab, Qt::ShiftModifier, SheetRegion::Results},
      {Qt::Key_Up, Qt::NoModifier, SheetRegion::InputRows},
      {Qt::Key_Up, Qt::NoModifier, SheetRegion::TitleBlock},
      // The arrows stop at the ends.
      {Qt::Key_Up, Qt::NoModifier, SheetRegion::TitleBlock},
      {Qt::Key_Left, Qt::NoModifier, SheetRegion::TitleBlock},
      {Qt::Key_Right, Qt::NoModifier, SheetRegion::InputRows},
      {Qt::Key_Down, Qt::NoModifier, SheetRegion::Results},
      {Qt::Key_Down, Qt::NoModifier, SheetRegion::PlateSketch},
      {Qt::Key_Down, Qt::NoModifier, SheetRegion::PlateSketch},
      {Qt::Key_Down, Qt::KeypadModifier, SheetRegion::PlateSketch},
      {Qt::Key_Up, Qt::KeypadModifier, SheetRegion::Results},
  };
  for (const auto& step : steps) {
    QTest::keyClick(&view, step.key, step.modifiers);
    QCOMPARE(RegionName(view.FocusRegion()), RegionName(step.after));
    // Tab normally hands the focus to another widget; here it must stay with the view and change
    // the part alone.
    QVERIFY(view.hasFocus());
  }
  // A click on a part gives it the focus.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Client(4000, -1000));
  QCOMPARE(RegionName(view.FocusRegion()), RegionName(SheetRegion::TitleBlock));
}

// The number of Tabs picks the part: 0 is the title block, 3 the plate sketch. The results and the
// sketch open the plate dialog just as the input rows do.
void TestKorvaneView::enterOpensThePartsEdit_data() {
  QTest::addColumn<int>("nTabs");
  QTest::addColumn<int>("nKey");
  QTest::addColumn<QString>("strOpened");
  QTest::newRow("title block, Enter") << 0 << int(Qt::Key_Return) << kProjectInfo;
  QTest::newRow("title block, keypad Enter") << 0 << int(Qt::Key_Enter) << kProjectInfo;
  QTest::newRow("input rows") << 1 << int(Qt::Key_Return) << kPlateInput;
  QTest::newRow("results") << 2 << int(Qt::Key_Return) << kPlateInput;
  QTest::newRow("plate sketch") << 3 << int(Qt::Key_Return) << kPlateInput;
}

void TestKorvaneView::enterOpensThePartsEdit() {
  QFETCH(int, nTabs);
  QFETCH(int, nKey);
  QFETCH(QString, strOpened);
  CKorvaneDoc doc;
  ShownView shown(doc);
  shown.view.setFocus();
  for (int i = 0; i < nTabs; ++i) QTest::keyClick(&shown.view, Qt::Key_Tab);
  // The text "12" suits both dialogs: it is a valid side length and a valid client name, so one
  // value serves all rows.
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress(
      {{strOpened == kPlateInput ? IDC_SIDE_A : IDC_CLIENT, QStringLiteral("12")}}, IDOK));
  // Key_Enter is the key on the number pad and is sent with the keypad modifier, as a keyboard
  // would; Key_Return is the main one.
  QTest::keyClick(&shown.view, static_cast<Qt::Key>(nKey), nKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCOMPARE(answerer.Captions(), QStringList{strOpened});
  // The edit is taken as from a double-click.
  if (strOpened == kPlateInput) QCOMPARE(doc.m_fSideA, 12.0f);
  else QCOMPARE(doc.m_strClient, std::string("12"));
  // Ctrl+Enter is not Enter.
  answerer.Clear();
  // The view still has the focus on the same part, so an empty list is due to the modifier.
  QTest::keyClick(&shown.view, Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(answerer.Captions().isEmpty());
}

// A 300 x 200 window is far smaller than the page. Starting at the sketch and ending at the title
// block makes the view scroll both to the right and back to the top left.
void TestKorvaneView::aPartTakingTheFocusScrollsIntoView() {
  CKorvaneDoc doc;
  ShownView shown(doc, 300, 200);
  CKorvaneView& view = shown.view;
  view.setFocus();
  for (const SheetRegion region :
       {SheetRegion::PlateSketch, SheetRegion::Results, SheetRegion::InputRows, SheetRegion::TitleBlock}) {
    view.SetFocusRegion(region);
    // Asked for after the focus has moved, because the frame is in client coordinates and shifts
    // with the scrolling.
    const QRect rcFrame = view.FocusFrame();
    // Where the part is larger than the view, its start shows.
    QVERIFY2(view.viewport()->rect().contains(rcFrame.topLeft()), qPrintable(RegionName(region)));
    // The lower edge is required only where the whole part fits; for a taller one the top left
    // corner is enough.
    if (rcFrame.height() <= view.viewport()->height())
      QVERIFY2(view.viewport()->rect().contains(rcFrame.bottomLeft()), qPrintable(RegionName(region)));
  }
}

// Takes a screen picture and a page picture without the focus, then both again with it. The page
// must stay identical, while the screen may change along the frame alone.
void TestKorvaneView::theFocusFrameIsOnTheScreenOnly() {
  testutil::FixedClock clock;
  CKorvaneDoc doc;
  ShownView shown(doc);
  CKorvaneView& view = shown.view;
  const auto screen = [&] {
    view.viewport()->repaint();
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  // What printing, the preview and the exports draw: the repaint on a page.
  const auto page = [&] {
    // The page starts out white, as the comparison with RenderSheetImage covers every pixel,
    // including those the sheet does not paint.
    QImage image(TotalSizeAt96(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterSurface dc(painter, platform::PageMapping{96.0, 96.0, 0, 0});
    view.OnDraw(dc);
    return image;
  };
  view.clearFocus();
  const QImage unfocusedScreen = screen();
  const QImage unfocusedPage = page();
  view.setFocus();
  view.SetFocusRegion(SheetRegion::InputRows);
  const QImage focusedScreen = screen();
  QVERIFY(page() == unfocusedPage);
  // Both images need the same format, because QImage's equality treats different formats as
  // different images.
  QVERIFY(page() == RenderSheetImage(doc, 96).convertToFormat(QImage::Format_RGB32));

  // On the screen the frame goes round the input rows, clear of them, and
  // changes nothing else.
  const QRect rcFrame = view.FocusFrame();
  // Two opposite corners of the input rows, in page units, must lie within the frame, so it does
  // not cut through them.
  QVERIFY(rcFrame.contains(shown.Client(1050, -2100)) && rcFrame.contains(shown.Client(3999, -2699)));
  int nChanged = 0;
  for (int y = 0; y < focusedScreen.height(); ++y)
    for (int x = 0; x < focusedScreen.width(); ++x) {
      if (focusedScreen.pixel(x, y) == unfocusedScreen.pixel(x, y)) continue;
      ++nChanged;
      // A changed pixel may lie from one pixel outside the frame to about two inside it, a thin
      // band along its edge.
      QVERIFY2(rcFrame.adjusted(-1, -1, 1, 1).contains(x, y) && !rcFrame.adjusted(2, 2, -2, -2).contains(x, y),
               qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }
  // Without this the loop would also pass if no frame were drawn; a line all the way round changes
  // more pixels than one side is long.
  QVERIFY(nChanged > rcFrame.width());
}

void TestKorvaneView::homeAndEndScrollToTopAndBottom() {
  CKorvaneDoc doc;
  ShownView shown(doc, 400, 300);
  QScrollBar* pBar = shown.view.verticalScrollBar();
  shown.view.setFocus();
  // Starts away from both ends, so the first End has a way to go.
  pBar->setValue(300);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool bTop;
  } keys[] = {
      {Qt::Key_End, Qt::NoModifier, false},
      {Qt::Key_Home, Qt::NoModifier, true},
      {Qt::Key_End, Qt::ControlModifier, false},
      {Qt::Key_Home, Qt::ControlModifier, true},
  };
  // End and Home alternate, so each key has to move the bar; one that did nothing would leave it
  // at the opposite end.
  for (const auto& key : keys) {
    QTest::keyClick(&shown.view, key.key, key.modifiers);
    QCOMPARE(pBar->value(), key.bTop ? 0 : pBar->maximum());
  }
  // With nothing to scroll, top and bottom would be the same value and the loop would prove
  // nothing.
  QVERIFY(pBar->maximum() > 0);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included at the
// end because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestKorvaneView)
#include "korvane_view_test.moc"
