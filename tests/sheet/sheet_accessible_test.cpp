// The sheet as a screen reader finds it through Qt's accessibility: a
// document of its parts with their texts, told when an edit changes them.

#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <ctime>
#include <vector>

#include "tests/hang_guard.h"
#include "model/korvane_doc.h"
#include "sheet/qt/korvane_view.h"
#include "sheet/qt/sheet_accessible.h"
#include "sheet/sheet_state.h"
#include "tests/fixed_clock.h"
#include "tests/modal_dialogs.h"
#include "tests/recorded_accessibility.h"

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

namespace {

using testutil::g_notices;
using testutil::ModalDialogAnswerer;
using testutil::Notice;

// About the sheet view or a part of it.
bool InSheet(const Notice& notice) { return qobject_cast<const CKorvaneView*>(notice.pOwner.data()) != nullptr; }

}  // namespace

namespace {

// A subclass as tests and other windows make them, without a meta-object of
// its own: Qt asks for its interface under its base's name.
class PlainView : public CKorvaneView {
 public:
  using CKorvaneView::CKorvaneView;
};

struct ShownView {
  explicit ShownView(CKorvaneDoc& doc) : view(doc) {
    view.resize(600, 500);
    view.OnInitialUpdate();
    view.show();
    view.activateWindow();
    if (!QTest::qWaitForWindowActive(&view, testutil::kHangGuardMs)) qWarning("view not active");
    view.viewport()->repaint();
  }
  QAccessibleInterface* Sheet() { return QAccessible::queryAccessibleInterface(&view); }
  PlainView view;
};

QStringList Names(const QAccessibleInterface* pParent) {
  QStringList names;
  for (int i = 0; i < pParent->childCount(); ++i) names << pParent->child(i)->text(QAccessible::Name);
  return names;
}

// Each child names its parent, and the parent knows its place: what a
// screen reader relies on to walk the tree both ways.
void CheckTree(QAccessibleInterface* pNode, int nDepth = 0) {
  QVERIFY(nDepth < 6);
  for (int i = 0; i < pNode->childCount(); ++i) {
    QAccessibleInterface* pChild = pNode->child(i);
    QVERIFY2(pChild, qPrintable(pNode->text(QAccessible::Name)));
    QCOMPARE(pChild->parent(), pNode);
    QCOMPARE(pNode->indexOfChild(pChild), i);
    CheckTree(pChild, nDepth + 1);
  }
}

const QString kSign = QStringLiteral("\u03C6");

}  // namespace

class TestSheetAccessible : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InstallSheetAccessibility(); }
  void init() {
    s_nBlockRow = 0;
    s_rcSketch = {};
    g_notices.clear();
  }
  void theSheetIsADocumentOfItsParts();
  void thePartsStandWhereTheSheetShowsThem();
  void anEditSaysWhichTextsChanged();
  void anEditSaysTheNewResults();
  void theFocusedPartIsTheFocusChild();
};

void TestSheetAccessible::theSheetIsADocumentOfItsParts() {
  testutil::FixedClock clock;
  CKorvaneDoc doc;
  ShownView shown(doc);
  // The view here has no meta-object of its own: Qt asks for it by its
  // base's name, and still finds the sheet's interface before its own.
  QAccessibleInterface* pSheet = shown.Sheet();
  QVERIFY(pSheet);
  QCOMPARE(pSheet->role(), QAccessible::Document);
  QCOMPARE(pSheet->text(QAccessible::Name), QStringLiteral("Calculation sheet"));
  QCOMPARE(pSheet->text(QAccessible::Description), QStringLiteral("Untitled"));
  CheckTree(pSheet);

  // The four parts first, in reading order, then the scroll bars; the page
  // the view paints on is not a part of its own.
  QCOMPARE(Names(pSheet).mid(0, 4), (QStringList{QStringLiteral("Title block"), QStringLiteral("Input"),
                                                  QStringLiteral("Results"), QStringLiteral("Plate sketch")}));
  for (int i = 0; i < pSheet->childCount(); ++i) QVERIFY(pSheet->child(i)->object() != shown.view.viewport());
  const QList<QAccessible::Role> roles = {QAccessible::Section, QAccessible::Section, QAccessible::Section,
                                          QAccessible::Graphic};
  for (int i = 0; i < 4; ++i) QCOMPARE(pSheet->child(i)->role(), roles[i]);

  QAccessibleInterface* pTitle = pSheet->child(0);
  QCOMPARE(Names(pTitle), (QStringList{QStringLiteral("Kex"), QStringLiteral("Your Client"),
                                       QStringLiteral("Your Project"), QStringLiteral("Korvane"),
                                       QStringLiteral("Date: 05Mar2001"), QStringLiteral("Engineer: Your Name"),
                                       QStringLiteral("Project: 1234")}));
  QCOMPARE(pTitle->child(1)->text(QAccessible::Description), QStringLiteral("Client"));
  QCOMPARE(pTitle->child(1)->role(), QAccessible::StaticText);
  QCOMPARE(Names(pSheet->child(1)), (QStringList{QStringLiteral("Plate Size: a x b =     10.0'  x     20.0'"),
                                                 QStringLiteral("Plate Thickness, tp =    0.375\""),
                                                 QStringLiteral("k = 0.80,  Poisson's Ratio = 0.30")}));
  QCOMPARE(Names(pSheet->child(2)),
           (QStringList{QStringLiteral("Use   ") + kSign + QStringLiteral("     22 x    1.184 for a single diagonal, or"),
                        QStringLiteral("Use   ") + kSign + QStringLiteral("     16 x    0.811 for two double X members.")}));
  QCOMPARE(pSheet->child(3)->text(QAccessible::Description), QStringLiteral("a=    10.00', b=    20.00', tp= 0.375\""));

}

void TestSheetAccessible::thePartsStandWhereTheSheetShowsThem() {
  CKorvaneDoc doc;
  ShownView shown(doc);
  QAccessibleInterface* pSheet = shown.Sheet();
  const QPoint origin = shown.view.viewport()->mapToGlobal(QPoint(0, 0));
  // At 96 dpi the title block's band is x 72 to 720, y 48 to 144.
  const QRect rcTitle = pSheet->child(0)->rect();
  QCOMPARE(rcTitle, QRect(origin + QPoint(72, 48), origin + QPoint(719, 143)));
  // Asked at a point of the client cell, the sheet names that cell.
  const QAccessibleInterface* pAt = pSheet->childAt(origin.x() + 300, origin.y() + 60);
  QVERIFY(pAt);
  QCOMPARE(pAt->text(QAccessible::Name), QStringLiteral("Your Client"));
  QVERIFY(!pSheet->child(0)->state().offscreen);

  // Scrolled down, the title block is out of view and its rectangle moves up.
  shown.view.verticalScrollBar()->setValue(shown.view.verticalScrollBar()->maximum());
  QCOMPARE(pSheet->child(0)->rect().top(), rcTitle.top() - shown.view.verticalScrollBar()->maximum());
  QVERIFY(pSheet->child(0)->state().offscreen);
}

void TestSheetAccessible::anEditSaysWhichTextsChanged() {
  testutil::FixedClock clock;
  CKorvaneDoc doc;
  ShownView shown(doc);
  QAccessibleInterface* pSheet = shown.Sheet();
  g_notices.clear();
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("20")}}, IDOK));
  shown.view.OnInputPlate();
  QCOMPARE(answerer.Captions(), QStringList{QStringLiteral("Plate Input")});

  // The changed texts, as the accessibility layer heard of them: the row and
  // the lines, and the parts that hold them.
  const QString strRow = QStringLiteral("Plate Size: a x b =     20.0'  x     20.0'");
  const QString strLine1 = QStringLiteral("Use   ") + kSign + QStringLiteral("     22 x    1.199 for a single diagonal, or");
  const QString strLine2 = QStringLiteral("Use   ") + kSign + QStringLiteral("     16 x    0.821 for two double X members.");
  QStringList changed;
  for (const Notice& notice : g_notices)
    if (InSheet(notice) && (notice.type == QAccessible::NameChanged || notice.type == QAccessible::DescriptionChanged))
      changed << (notice.type == QAccessible::NameChanged ? notice.strName : notice.strDescription);
  QCOMPARE(changed, (QStringList{strRow + QStringLiteral("\nPlate Thickness, tp =    0.375\"\n"
                                                         "k = 0.80,  Poisson's Ratio = 0.30"),
                                 strRow, strLine1 + QLatin1Char('\n') + strLine2, strLine1, strLine2,
                                 QStringLiteral("a=    20.00', b=    20.00', tp= 0.375\""),
                                 strLine1 + QLatin1Char('\n') + strLine2}));
  QCOMPARE(pSheet->child(2)->child(0)->text(QAccessible::Name), strLine1);

  // Cancelled, nothing changes and nothing is said.
  g_notices.clear();
  answerer.SetAnswer(ModalDialogAnswerer::PressEscape);
  shown.view.OnInputPlate();
  for (const Notice& notice : g_notices)
    QVERIFY(!InSheet(notice) || (notice.type != QAccessible::NameChanged && notice.type != QAccessible::ObjectShow));
}

namespace {

// What the notification said, in order.
QStringList Announced() {
  QStringList said;
  for (const Notice& notice : g_notices)
    if (InSheet(notice) && notice.type == QAccessible::ObjectShow && notice.role == QAccessible::Notification)
      said << notice.strName;
  return said;
}

// The name of the last part or view told to have the focus.
QString LastFocus() {
  QString strName;
  for (const Notice& notice : g_notices)
    if (notice.type == QAccessible::Focus) strName = notice.strName;
  return strName;
}

}  // namespace

// The new results are said after each edit without moving the focus, once it
// is back in the sheet: after the dialog, at once after Undo and Redo; a
// Project Information edit says the cell it changed.
void TestSheetAccessible::anEditSaysTheNewResults() {
  testutil::FixedClock clock;
  CKorvaneDoc doc;
  ShownView shown(doc);
  shown.view.setFocus();
  shown.view.SetFocusRegion(SheetRegion::InputRows);
  KORVANE_TRY_COMPARE(LastFocus(), QStringLiteral("Input"));
  const QString strDefault = QStringLiteral("Use   ") + kSign + QStringLiteral("     22 x    1.184 for a single diagonal, or\n") +
                             QStringLiteral("Use   ") + kSign + QStringLiteral("     16 x    0.811 for two double X members.");
  const QString strEdited = QStringLiteral("Use   ") + kSign + QStringLiteral("     22 x    1.199 for a single diagonal, or\n") +
                            QStringLiteral("Use   ") + kSign + QStringLiteral("     16 x    0.821 for two double X members.");

  g_notices.clear();
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("20")}}, IDOK));
  shown.view.OnInputPlate();
  KORVANE_TRY_COMPARE(Announced(), QStringList{strEdited});
  // Said after the focus came back to the part, not before.
  QCOMPARE(LastFocus(), QStringLiteral("Input"));
  QVERIFY(g_notices.back().type == QAccessible::ObjectShow);
  QCOMPARE(shown.view.FocusRegion(), SheetRegion::InputRows);

  const struct {
    void (CKorvaneView::*pStep)();
    QString strSaid;
  } steps[] = {{&CKorvaneView::OnEditUndo, strDefault}, {&CKorvaneView::OnEditRedo, strEdited}};
  for (const auto& step : steps) {
    QVERIFY(shown.view.hasFocus());
    g_notices.clear();
    (shown.view.*step.pStep)();
    KORVANE_TRY_COMPARE(Announced(), QStringList{step.strSaid});
    QCOMPARE(shown.view.FocusRegion(), SheetRegion::InputRows);
  }

  g_notices.clear();
  answerer.SetAnswer(ModalDialogAnswerer::TypeAndPress({{IDC_CLIENT, QStringLiteral("Harbour Board")}}, IDOK));
  shown.view.OnInputProjectInfo();
  KORVANE_TRY_COMPARE(Announced(), QStringList{QStringLiteral("Harbour Board")});
}

void TestSheetAccessible::theFocusedPartIsTheFocusChild() {
  testutil::FixedClock clock;
  CKorvaneDoc doc;
  ShownView shown(doc);
  QAccessibleInterface* pSheet = shown.Sheet();
  // However the view gets the focus back (the window's return, a menu or a
  // dialog closing), the part is told after the view, so that the part
  // keeps the focus a screen reader follows.
  for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::OtherFocusReason}) {
    shown.view.clearFocus();
    g_notices.clear();
    shown.view.setFocus(reason);
    QVERIFY(shown.view.hasFocus());
    QCOMPARE(pSheet->focusChild(), pSheet->child(0));
    QVERIFY(pSheet->child(0)->state().focused);
    KORVANE_TRY_COMPARE(LastFocus(), QStringLiteral("Title block"));
  }
  for (int i = 0; i < 4; ++i) QVERIFY(pSheet->child(i)->state().focusable);
  QVERIFY(!pSheet->child(4)->state().focusable);

  // Each part as Tab reaches it: its name, what it says after its name (the
  // text it shows), and what Enter does.
  const struct {
    QString strName;
    QString strText;
    QString strHelp;
  } parts[] = {
      {QStringLiteral("Input"),
       QStringLiteral("Plate Size: a x b =     10.0'  x     20.0'\nPlate Thickness, tp =    0.375\"\n"
                      "k = 0.80,  Poisson's Ratio = 0.30"),
       QStringLiteral("Enter edits the plate.")},
      {QStringLiteral("Results"),
       QStringLiteral("Use   ") + kSign + QStringLiteral("     22 x    1.184 for a single diagonal, or\nUse   ") + kSign +
           QStringLiteral("     16 x    0.811 for two double X members."),
       QStringLiteral("Enter edits the plate.")},
      {QStringLiteral("Plate sketch"), QStringLiteral("a=    10.00', b=    20.00', tp= 0.375\""),
       QStringLiteral("Enter edits the plate.")},
      {QStringLiteral("Title block"),
       QStringLiteral("Kex\nYour Client\nYour Project\nKorvane\nDate: 05Mar2001\nEngineer: Your Name\nProject: 1234"),
       QStringLiteral("Enter edits the project information.")},
  };
  for (const auto& part : parts) {
    g_notices.clear();
    QTest::keyClick(&shown.view, Qt::Key_Tab);
    KORVANE_TRY_COMPARE(LastFocus(), part.strName);
    QAccessibleInterface* pFocus = pSheet->focusChild();
    QVERIFY(pFocus);
    QCOMPARE(pFocus->text(QAccessible::Name), part.strName);
    QVERIFY(pFocus->state().focused);
    QCOMPARE(pFocus->text(QAccessible::Description), part.strText);
    QCOMPARE(pFocus->text(QAccessible::Help), part.strHelp);
  }
  shown.view.clearFocus();
  QVERIFY(!pSheet->child(0)->state().focused);
}

QTEST_MAIN(TestSheetAccessible)
#include "sheet_accessible_test.moc"
