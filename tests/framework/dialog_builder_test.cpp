#include "tests/hang_guard.h"
#include "framework/qt/dialog_builder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "text/qt/qt_text.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

int IdOf(const QWidget* pWidget) { return platform::GetDlgCtrlID(pWidget); }

// The caller owns the dialog, which is not shown yet; tests that need focus show it themselves.
// The template pointer is used without a check, so the number must be that of an existing
// template. Without a second argument the icon provider is empty.
std::unique_ptr<QDialog> Build(int nTemplate, const platform::IconProvider& icons = {}) {
  auto pDialog = std::make_unique<QDialog>();
  platform::BuildDialog(*pDialog, *LoadDialogTemplate(nTemplate), icons);
  return pDialog;
}

// A picture drawn here, so that the test needs no picture file.
QPixmap TestIcon() {
  // The size matters to aboutBoxIcon, which expects a label of 32 by 32 pixels. The blue square
  // leaves a white border of 4 pixels on each side.
  QPixmap icon(32, 32);
  icon.fill(Qt::white);
  QPainter painter(&icon);
  painter.fillRect(4, 4, 24, 24, Qt::darkBlue);
  return icon;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test but fills the table for the slot of the same name without the ending, which then runs once
// per row.
class TestDialogBuilder : public QObject {
  Q_OBJECT

 private slots:
  void standInFace();
  void geometry_data();
  void geometry();
  void fixedFrame_data();
  void fixedFrame();
  void controlsInTemplateOrder_data();
  void controlsInTemplateOrder();
  void tabOrder_data();
  void tabOrder();
  void mnemonicsLeadToTheNextControl();
  void staticTextsFit_data();
  void staticTextsFit();
  void aboutBoxIcon();
  void aboutBoxSnapshot();
};

// 8-point "MS Sans Serif" becomes 8-point Liberation Sans: at 96 dots per
// inch an 11-pixel em, 6.4 pixels per letter on average and a 12-pixel cell.
void TestDialogBuilder::standInFace() {
  // Points become pixels by the resolution: 8 · 96 / 72 is 10.67, which rounds to 11. At 144 dots
  // per inch the same 8 points give exactly 16.
  const QFont font = platform::DialogFont(*LoadDialogTemplate(IDD_PLATE_INPUT), 96);
  QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(font.pixelSize(), 11);
  // The average of 6.4 pixels per letter counts as 6 whole pixels. These two numbers are the
  // factors behind the rectangles in geometry_data, so another face would move and resize the
  // controls.
  QCOMPARE(platform::DialogBaseUnitsOf(font), (platform::DialogBaseUnits{6, 12}));
  QCOMPARE(platform::DialogFont(*LoadDialogTemplate(IDD_PLATE_INPUT), 144).pixelSize(), 16);
}

void TestDialogBuilder::geometry_data() {
  QTest::addColumn<int>("nTemplate");
  QTest::addColumn<int>("nControl");  // index in template order
  QTest::addColumn<QRect>("expected");
  // x · 6 / 4 and y · 12 / 8, halves rounded up.
  QTest::newRow("plate OK") << IDD_PLATE_INPUT << 0 << QRect(30, 186, 75, 21);
  QTest::newRow("plate Cancel") << IDD_PLATE_INPUT << 1 << QRect(168, 186, 75, 21);
  QTest::newRow("plate side 2 label") << IDD_PLATE_INPUT << 2 << QRect(29, 32, 116, 21);
  // The width shows the rounding: 47 units are 47 · 6 / 4 = 70.5 pixels, which becomes 71. The
  // height comes out even, as 14 · 12 / 8 = 21.
  QTest::newRow("plate side a") << IDD_PLATE_INPUT << 3 << QRect(164, 11, 71, 21);
  QTest::newRow("plate side b") << IDD_PLATE_INPUT << 4 << QRect(164, 33, 71, 21);
  QTest::newRow("plate Inches") << IDD_PLATE_INPUT << 7 << QRect(236, 59, 35, 12);
  QTest::newRow("plate k label") << IDD_PLATE_INPUT << 11 << QRect(30, 102, 116, 17);
  QTest::newRow("plate Poisson") << IDD_PLATE_INPUT << 14 << QRect(164, 123, 71, 21);
  QTest::newRow("project OK") << IDD_PROJECT_INFO << 0 << QRect(296, 140, 75, 21);
  QTest::newRow("project Cancel") << IDD_PROJECT_INFO << 1 << QRect(297, 168, 75, 21);
  QTest::newRow("project company label") << IDD_PROJECT_INFO << 2 << QRect(23, 15, 75, 15);
  QTest::newRow("project company") << IDD_PROJECT_INFO << 3 << QRect(113, 8, 135, 21);
  QTest::newRow("project project") << IDD_PROJECT_INFO << 7 << QRect(113, 83, 273, 21);
  QTest::newRow("project company 2") << IDD_PROJECT_INFO << 12 << QRect(131, 33, 116, 21);
  QTest::newRow("project task") << IDD_PROJECT_INFO << 14 << QRect(113, 110, 273, 21);
  QTest::newRow("about version") << IDD_ABOUTBOX << 1 << QRect(60, 15, 179, 12);
  QTest::newRow("about OK") << IDD_ABOUTBOX << 5 << QRect(267, 11, 75, 21);
}

void TestDialogBuilder::geometry() {
  QFETCH(int, nTemplate);
  QFETCH(int, nControl);
  QFETCH(QRect, expected);
  const auto pDialog = Build(nTemplate);
  const DialogControl& control = LoadDialogTemplate(nTemplate)->controls[static_cast<std::size_t>(nControl)];
  const auto children = pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // The list may not be indexed past its end. QVERIFY returns from the test when it fails, so the
  // next line is not reached with a bad index.
  QVERIFY(static_cast<std::size_t>(nControl) < static_cast<std::size_t>(children.size()));
  QWidget* pWidget = children[nControl];
  // The control number is compared before the rectangle, so that a shifted order shows up as the
  // wrong control and not as a puzzling difference in pixels.
  QCOMPARE(IdOf(pWidget), control.nId);
  QCOMPARE(pWidget->geometry(), expected);
}

void TestDialogBuilder::fixedFrame_data() {
  QTest::addColumn<int>("nTemplate");
  QTest::addColumn<QString>("strCaption");
  QTest::addColumn<QSize>("expected");
  QTest::newRow("plate") << IDD_PLATE_INPUT << "Plate Input" << QSize(311, 218);
  QTest::newRow("project") << IDD_PROJECT_INFO << "Project Information" << QSize(407, 215);
  QTest::newRow("about") << IDD_ABOUTBOX << "About Korvane" << QSize(353, 194);
}

void TestDialogBuilder::fixedFrame() {
  QFETCH(int, nTemplate);
  QFETCH(QString, strCaption);
  QFETCH(QSize, expected);
  const auto pDialog = Build(nTemplate);
  QCOMPARE(pDialog->windowTitle(), strCaption);
  QCOMPARE(pDialog->size(), expected);
  // Equal smallest and largest sizes are what keep the user from resizing the dialog; the current
  // size alone would not.
  QCOMPARE(pDialog->minimumSize(), expected);
  QCOMPARE(pDialog->maximumSize(), expected);
  QVERIFY(!pDialog->isSizeGripEnabled());
  const Qt::WindowFlags flags = pDialog->windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
}

void TestDialogBuilder::controlsInTemplateOrder_data() {
  QTest::addColumn<int>("nTemplate");
  QTest::newRow("plate") << IDD_PLATE_INPUT;
  QTest::newRow("project") << IDD_PROJECT_INFO;
  QTest::newRow("about") << IDD_ABOUTBOX;
}

void TestDialogBuilder::controlsInTemplateOrder() {
  QFETCH(int, nTemplate);
  const DialogTemplate& dialogTemplate = *LoadDialogTemplate(nTemplate);
  const auto pDialog = Build(nTemplate);
  const auto children = pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // The counts must agree first: the loop indexes the children by the template's controls, and a
  // surplus child would otherwise go unnoticed.
  QCOMPARE(static_cast<std::size_t>(children.size()), dialogTemplate.controls.size());
  for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
    const DialogControl& control = dialogTemplate.controls[i];
    QWidget* pWidget = children[static_cast<qsizetype>(i)];
    const QString strText = platform::ToQString(control.strText);
    switch (control.kind) {
      case DialogControlKind::PushButton:
      case DialogControlKind::DefPushButton: {
        auto* pButton = qobject_cast<QPushButton*>(pWidget);
        QVERIFY(pButton);
        QCOMPARE(pButton->text(), strText);
        // Compared in both directions: the default button must be marked as such, and a plain push
        // button must not be.
        QCOMPARE(pButton->isDefault(), control.kind == DialogControlKind::DefPushButton);
        break;
      }
      case DialogControlKind::LeftText: {
        auto* pLabel = qobject_cast<QLabel*>(pWidget);
        QVERIFY(pLabel);
        // The label keeps its text with the ampersand in it, since QLabel itself turns that into
        // the mnemonic. The raw template text is therefore the right thing to compare with.
        QCOMPARE(pLabel->text(), strText);
        QCOMPARE(pLabel->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(pLabel->focusPolicy(), Qt::NoFocus);
        break;
      }
      case DialogControlKind::Edit: {
        auto* pEdit = qobject_cast<QLineEdit*>(pWidget);
        QVERIFY(pEdit);
        QVERIFY(pEdit->hasFrame());
        // Read-only is one bit of the template's style word. The focus policy expected below
        // depends on it, and so do the stops listed in tabOrder_data.
        QCOMPARE(pEdit->isReadOnly(), (control.dwStyle & ES_READONLY) != 0);
        // Keys never go into a field that would drop them.
        QCOMPARE(pEdit->focusPolicy(), pEdit->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
        break;
      }
      case DialogControlKind::CheckBox: {
        auto* pBox = qobject_cast<QCheckBox*>(pWidget);
        QVERIFY(pBox);
        QCOMPARE(pBox->text(), strText);
        QCOMPARE(pBox->focusPolicy(), Qt::StrongFocus);
        break;
      }
      // Here the kind of widget is enough; picture, size and accessible name are checked in
      // aboutBoxIcon.
      case DialogControlKind::Icon:
        QVERIFY(qobject_cast<QLabel*>(pWidget));
        break;
    }
    // IDC_STATIC does not identify a control, as several labels can carry it, so a lookup by that
    // number could not be held to one widget.
    if (control.nId != IDC_STATIC) QCOMPARE(platform::GetDlgItem(*pDialog, control.nId), pWidget);
  }
  // A number that no control has gives a null pointer and not some other child.
  QCOMPARE(platform::GetDlgItem(*pDialog, 4711), nullptr);
}

void TestDialogBuilder::tabOrder_data() {
  QTest::addColumn<int>("nTemplate");
  QTest::addColumn<QList<int>>("expected");
  // OK first, then template order, then round to OK again.
  QTest::newRow("plate") << IDD_PLATE_INPUT
                         << QList<int>{IDOK,          IDCANCEL,       IDC_SIDE_A, IDC_SIDE_B,
                                       IDC_THICKNESS, IDC_CORRECTION, IDC_POISSON, IDC_METRIC, IDOK};
  QTest::newRow("project") << IDD_PROJECT_INFO
                           << QList<int>{IDOK,           IDCANCEL,     IDC_CLIENT, IDC_PROJECT,
                                         IDC_PROJECT_NO, IDC_ENGINEER, IDC_TASK,   IDOK};
  QTest::newRow("about") << IDD_ABOUTBOX << QList<int>{IDOK, IDOK};
}

// Starts from the widget that has the focus after showing and presses Tab until as many stops are
// noted as expected. Labels and read-only fields take no focus, so they are missing from the
// expected lists. The lists end with OK once more, which proves that the order closes into a ring.
void TestDialogBuilder::tabOrder() {
  QFETCH(int, nTemplate);
  QFETCH(QList<int>, expected);
  const auto pDialog = Build(nTemplate);
  pDialog->show();
  // Without an active window QApplication::focusWidget is null, and there would be no widget to
  // send the keys to.
  QVERIFY(QTest::qWaitForWindowActive(pDialog.get(), testutil::kHangGuardMs));
  QList<int> visited{IdOf(QApplication::focusWidget())};
  // Bounded by the count and not by the return to OK, so a wrong order ends in a failed comparison
  // and not in an endless loop.
  while (visited.size() < expected.size()) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.append(IdOf(QApplication::focusWidget()));
  }
  QCOMPARE(visited, expected);
  QVERIFY(qobject_cast<QPushButton*>(platform::GetDlgItem(*pDialog, IDOK))->isDefault());

  // Shift+Tab goes back the same way.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  // The focus is now on the last entry, the repeated OK, so one step back must reach the entry
  // before it. For the plate dialog that is IDC_METRIC; in the about box, with its single stop, it
  // is OK itself.
  QCOMPARE(IdOf(QApplication::focusWidget()), expected[expected.size() - 2]);
}

void TestDialogBuilder::mnemonicsLeadToTheNextControl() {
  const auto pDialog = Build(IDD_PROJECT_INFO);
  pDialog->show();
  QVERIFY(QTest::qWaitForWindowActive(pDialog.get(), testutil::kHangGuardMs));
  // Sends Alt with the key to whichever widget has the focus and returns the control number that
  // has it afterwards. The presses therefore build on one another, and their order matters.
  const auto press = [&](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    return IdOf(QApplication::focusWidget());
  };
  // Both "C" labels lead to the client: the company field next to the first
  // takes no typing, so its mnemonic passes over it.
  QCOMPARE(press(Qt::Key_C), IDC_CLIENT);
  // Moves the focus away first, so that the next Alt+C has to bring it back. The one after that is
  // pressed with the client already focused and must leave it there.
  QCOMPARE(press(Qt::Key_E), IDC_ENGINEER);
  QCOMPARE(press(Qt::Key_C), IDC_CLIENT);
  QCOMPARE(press(Qt::Key_C), IDC_CLIENT);
  QCOMPARE(press(Qt::Key_P), IDC_PROJECT);
  QCOMPARE(press(Qt::Key_N), IDC_PROJECT_NO);
  QCOMPARE(press(Qt::Key_E), IDC_ENGINEER);
  // This has to be the last key that leads anywhere: the check below expects Alt+Y to leave the
  // focus on the task.
  QCOMPARE(press(Qt::Key_T), IDC_TASK);
  // Nothing leads to the second company line.
  QCOMPARE(press(Qt::Key_Y), IDC_TASK);
}

void TestDialogBuilder::staticTextsFit_data() { controlsInTemplateOrder_data(); }

// With the stand-in face every label shows whole: no text wraps onto a line
// that its control cuts off, and none runs past its control's right edge.
// A line needs the face's cell height, and the line spacing from one line to
// the next.
void TestDialogBuilder::staticTextsFit() {
  QFETCH(int, nTemplate);
  const auto pDialog = Build(nTemplate);
  const QFontMetrics metrics(pDialog->font());
  for (QLabel* pLabel : pDialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    // A label without text, such as one that holds a picture, has nothing to measure.
    if (pLabel->text().isEmpty()) continue;
    // The ampersand marks the mnemonic and is not drawn, so measuring it would make the text wider
    // than it shows.
    const QString strShown = QString(pLabel->text()).remove(QLatin1Char('&'));
    // The rectangle is as wide as the label but far taller, so the text wraps where the label
    // would wrap it while its height is not cut off.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, pLabel->width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, strShown);
    // The last line needs just the cell height, the others the full spacing. With a height of 12
    // and a spacing of 13, two lines would take 13 + 12 = 25 pixels; 25 / 13 is 1.92, which rounds
    // back to two lines.
    const int nLines = qRound(double(needed.height()) / metrics.lineSpacing());
    const int nHeight = (nLines - 1) * metrics.lineSpacing() + metrics.height();
    QVERIFY2(nLines >= 1 && needed.width() <= pLabel->width() && nHeight <= pLabel->height(),
             qPrintable(QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                            .arg(strShown)
                            .arg(needed.width())
                            .arg(nHeight)
                            .arg(pLabel->width())
                            .arg(pLabel->height())));
  }
}

void TestDialogBuilder::aboutBoxIcon() {
  QList<int> asked;
  // Notes each number the builder asks for, so the comparison below fails on a wrong number as
  // well as on a second request.
  const auto pDialog = Build(IDD_ABOUTBOX, [&](int nId) {
    asked.append(nId);
    return TestIcon();
  });
  QCOMPARE(asked, QList<int>{IDR_MAINFRAME});
  // The icon is the first control in the about box template, hence the first direct child.
  auto* pIcon = qobject_cast<QLabel*>(pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front());
  QVERIFY(pIcon);
  // Compared as images, pixel by pixel. Each call of TestIcon draws the same picture anew, so a
  // second one serves as the expected value.
  QCOMPARE(pIcon->pixmap().toImage(), TestIcon().toImage());
  // At the template's place, as large as the icon.
  QCOMPARE(pIcon->geometry(), QRect(17, 26, 32, 32));
  // A picture with a name for whoever cannot see it.
  const QAccessibleInterface* pPicture = QAccessible::queryAccessibleInterface(pIcon);
  QCOMPARE(pPicture->role(), QAccessible::Graphic);
  QCOMPARE(pPicture->text(QAccessible::Name), QStringLiteral("Korvane icon"));

  // Without a provider the place stays empty.
  const auto pBare = Build(IDD_ABOUTBOX);
  auto* pEmpty = qobject_cast<QLabel*>(pBare->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front());
  QVERIFY(pEmpty->pixmap().isNull());
  // The template's own height of 30 pixels stays when there is no picture, against 32 with the
  // icon above.
  QCOMPARE(pEmpty->geometry(), QRect(17, 26, 32, 30));
}

// Shows the about box with the drawn icon, checks that OK starts with the focus and saves a
// picture of the window. The provider ignores the number it is asked for.
void TestDialogBuilder::aboutBoxSnapshot() {
  const auto pDialog = Build(IDD_ABOUTBOX, [](int) { return TestIcon(); });
  pDialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(pDialog.get(), testutil::kHangGuardMs));
  QCOMPARE(IdOf(QApplication::focusWidget()), IDOK);
  QVERIFY(testutil::SaveSnapshot(pDialog.get(), QStringLiteral("about_box")));
}

// Supplies main with a QApplication, which widgets need before the first of them is made. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestDialogBuilder)
#include "dialog_builder_test.moc"
