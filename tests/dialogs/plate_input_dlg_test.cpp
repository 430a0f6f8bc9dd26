/*
 * Opens the plate input dialog, types into it as a user would, and checks which numbers reach its
 * five float members and which are refused. A test typically fills the members, opens the dialog,
 * works its fields and buttons with simulated keys and clicks, and then compares the members, the
 * result code and the collected messages. Keys go to whatever widget has the focus, so the window
 * has to be active before the first one is sent. Tests of the modal call queue their input on a
 * timer first, because the call returns only once the dialog has ended.
 */
#include "tests/hang_guard.h"
#include "dialogs/plate_input_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "model/korvane_doc.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

using Bits = std::array<std::uint32_t, 5>;

// Compares floats by their bits, because QCOMPARE on floats is a fuzzy comparison and would let a
// last-digit change through. The order a, b, thickness, k, Poisson is the one FieldIndex maps to,
// and the literal indices 3 and 4 further down rely on it.
Bits BitsOf(const CPlateInputDlg& dlg) {
  return {std::bit_cast<std::uint32_t>(dlg.m_fSideA), std::bit_cast<std::uint32_t>(dlg.m_fSideB),
          std::bit_cast<std::uint32_t>(dlg.m_fThickness), std::bit_cast<std::uint32_t>(dlg.m_fCorrection),
          std::bit_cast<std::uint32_t>(dlg.m_fPoisson)};
}

// The caller's part of an edit: the document's five values in.
void PutIn(CPlateInputDlg& dlg, const CKorvaneDoc& doc) {
  dlg.m_fSideA = doc.m_fSideA;
  dlg.m_fSideB = doc.m_fSideB;
  dlg.m_fThickness = doc.m_fThickness;
  dlg.m_fCorrection = doc.m_fCorrection;
  dlg.m_fPoisson = doc.m_fPoisson;
}

// Gives the slot of a field in Bits. An id that is not listed lands in slot 4, so Poisson's ratio
// is the one field that may use the default; a new field needs its own case and a longer Bits.
std::size_t FieldIndex(int nId) {
  switch (nId) {
    case IDC_SIDE_A: return 0;
    case IDC_SIDE_B: return 1;
    case IDC_THICKNESS: return 2;
    case IDC_CORRECTION: return 3;
    default: return 4;
  }
}

// Waits for the window only when Open() succeeded, and gives false if it does not become active in
// time. Without the wait there may be no focus widget yet, and PressEnter() would have nowhere to
// send its key.
bool OpenOnDefaults(CPlateInputDlg& dlg) {
  PutIn(dlg, CKorvaneDoc());
  return dlg.Open() && QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs);
}

// What Enter does depends on the focus: from an edit field or the OK button it accepts, on the
// Cancel button it cancels. Tests therefore set up the focus before calling this.
void PressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

}  // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills the
// table for the slot of the same name without the ending, which then runs once for each row;
// rename the two together, or the test loses its rows.
class TestPlateInputDlg : public QObject {
  Q_OBJECT

 private slots:
  void constructsWithZeros();
  void opensWithTheMembersAsText_data();
  void opensWithTheMembersAsText();
  void okOnDefaultsGivesBackTheSameFloats();
  void acceptedTexts_data();
  void acceptedTexts();
  void refusedTexts_data();
  void refusedTexts();
  void firstRefusedFieldInExchangeOrderWins();
  void mendedFieldIsAccepted();
  void endsWithoutExchange_data();
  void endsWithoutExchange();
  void doModalEndsWithCancel();
  void snapshot();
  void fieldsAreNamedByTheirLabelAndUnit_data();
  void fieldsAreNamedByTheirLabelAndUnit();
  void metricFieldsAreNamedWithTheirUnits_data();
  void metricFieldsAreNamedWithTheirUnits();
  void metricValuesBeyondTheFloatRangeInFeetAreRefused_data();
  void metricValuesBeyondTheFloatRangeInFeetAreRefused();
  void metricUnitsBoxSwitchesTheFields_data();
  void metricUnitsBoxSwitchesTheFields();
  void metricUnitsBoxIsReachedByTabAfterTheFields();
  void refusedSwitchKeepsTheBoxAndTheFields_data();
  void refusedSwitchKeepsTheBoxAndTheFields();
};

void TestPlateInputDlg::constructsWithZeros() {
  const CPlateInputDlg dlg;
  // All bits zero means +0.0f in each member; a negative zero has its sign bit set and would fail
  // here.
  QCOMPARE(BitsOf(dlg), (Bits{0, 0, 0, 0, 0}));
  QCOMPARE(CPlateInputDlg::IDD, 142);
  // There is no window until the dialog is opened.
  QCOMPARE(dlg.GetWindow(), nullptr);
}

// The expected texts have at most six significant digits, with an exponent once the value reaches
// a million: 1234567 is rounded to 1.23457e+06. The float nearest 0.3 is about 0.300000012, which
// six digits bring back to 0.3.
void TestPlateInputDlg::opensWithTheMembersAsText_data() {
  QTest::addColumn<float>("fValue");
  QTest::addColumn<QString>("strShown");
  QTest::newRow("twenty") << 20.0f << "20";
  QTest::newRow("a quarter") << 0.25f << "0.25";
  QTest::newRow("nearest 0.3") << 0.3f << "0.3";
  QTest::newRow("negative") << -3.0f << "-3";
  QTest::newRow("a million") << 1e6f << "1e+06";
  QTest::newRow("seven digits") << 1234567.0f << "1.23457e+06";
}

// The German locale makes the C library write a decimal comma, so formatting that followed the
// locale would show 0,25 where 0.25 is expected. The locale object is declared before the dialog
// and so outlives it.
void TestPlateInputDlg::opensWithTheMembersAsText() {
  QFETCH(float, fValue);
  QFETCH(QString, strShown);
  testutil::QtUserLocale german("de_DE.UTF-8");  // as Qt leaves the C library
  CPlateInputDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  // Just the thickness varies from row to row; the other four keep the document's defaults, so a
  // value shown in the wrong field is noticed.
  dlg.m_fThickness = fValue;
  QVERIFY(dlg.Open());
  QCOMPARE(testutil::Edit(dlg, IDC_SIDE_A)->text(), QStringLiteral("10"));
  QCOMPARE(testutil::Edit(dlg, IDC_SIDE_B)->text(), QStringLiteral("20"));
  QCOMPARE(testutil::Edit(dlg, IDC_THICKNESS)->text(), strShown);
  QCOMPARE(testutil::Edit(dlg, IDC_CORRECTION)->text(), QStringLiteral("0.8"));
  QCOMPARE(testutil::Edit(dlg, IDC_POISSON)->text(), QStringLiteral("0.3"));
}

// Sends the defaults from float to text and back, with nothing typed. The shown text has to be
// good enough to give the same bits again: the float nearest 0.3 is shown as "0.3", which reads
// back as that same float.
void TestPlateInputDlg::okOnDefaultsGivesBackTheSameFloats() {
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  const Bits before = BitsOf(dlg);
  int nFocusAtOpen = 0;
  // Queued before DoModal(), which blocks; the timer fires once the modal dialog's event loop
  // runs. The locals captured by reference are still alive then, as this function is waiting
  // inside DoModal().
  QTimer::singleShot(0, [&] {
    QVERIFY(QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs));
    // Recorded here and compared after the dialog has ended. A value of -1 means that another
    // widget had the focus, and 0 that this line was not reached.
    nFocusAtOpen = QApplication::focusWidget() == dlg.GetDlgItem(IDOK) ? IDOK : -1;
    PressEnter();
  });
  QCOMPARE(dlg.DoModal(), IDOK);
  QCOMPARE(nFocusAtOpen, IDOK);
  QCOMPARE(BitsOf(dlg), before);
  // These are the bits of the floats nearest 0.8 and 0.3, the correction factor and Poisson's
  // ratio. They pin the document's defaults themselves, not just the round trip.
  QCOMPARE(before[3], 0x3F4CCCCDu);
  QCOMPARE(before[4], 0x3E99999Au);
  QVERIFY(log.Messages().empty());
}

// The range ends at the largest finite float, 3.4028235e38; the 1e39 row among the refused texts
// is on the other side of that limit. Blanks around a number, a plus sign and a missing leading
// digit are all allowed.
void TestPlateInputDlg::acceptedTexts_data() {
  QTest::addColumn<int>("nField");
  QTest::addColumn<QString>("strTyped");
  QTest::addColumn<float>("fExpected");
  QTest::newRow("a = 20") << IDC_SIDE_A << "20" << 20.0f;
  QTest::newRow("blanks around") << IDC_SIDE_B << "  12.5 " << 12.5f;
  QTest::newRow("zero") << IDC_THICKNESS << "0" << 0.0f;
  QTest::newRow("negative") << IDC_SIDE_A << "-3" << -3.0f;
  QTest::newRow("plus sign") << IDC_CORRECTION << "+0.75" << 0.75f;
  QTest::newRow("exponent") << IDC_POISSON << "2.5e-1" << 0.25f;
  QTest::newRow("no leading digit") << IDC_THICKNESS << ".5" << 0.5f;
  QTest::newRow("largest float") << IDC_SIDE_B << "3.4028235e38" << 3.4028235e38f;
  QTest::newRow("nearest 0.1") << IDC_POISSON << "0.1" << 0.1f;
}

// Runs under the German locale, where C library parsing would stop at the point and read 12.5 as
// 12. The field must take the point whatever the locale says.
void TestPlateInputDlg::acceptedTexts() {
  QFETCH(int, nField);
  QFETCH(QString, strTyped);
  QFETCH(float, fExpected);
  testutil::QtUserLocale german("de_DE.UTF-8");
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  // Starts from the members as they are and changes just the typed field's slot, so the comparison
  // also fails when a number lands in another member or an untouched field comes back altered.
  Bits expected = BitsOf(dlg);
  expected[FieldIndex(nField)] = std::bit_cast<std::uint32_t>(fExpected);

  testutil::Retype(testutil::Edit(dlg, nField), strTyped);
  PressEnter();  // from the field: Enter presses OK
  QVERIFY(!dlg.IsOpen());
  QCOMPARE(dlg.GetResult(), IDOK);
  QCOMPARE(BitsOf(dlg), expected);
  QVERIFY(log.Messages().empty());
}

void TestPlateInputDlg::refusedTexts_data() {
  QTest::addColumn<int>("nField");
  QTest::addColumn<QString>("strTyped");
  QTest::newRow("empty") << IDC_SIDE_A << "";
  QTest::newRow("blanks only") << IDC_SIDE_B << "   ";
  QTest::newRow("letters") << IDC_THICKNESS << "abc";
  QTest::newRow("with a unit") << IDC_SIDE_A << "1.5 ft";
  QTest::newRow("decimal comma") << IDC_CORRECTION << "1,5";
  QTest::newRow("hex") << IDC_POISSON << "0x10";
  QTest::newRow("inf") << IDC_SIDE_B << "inf";
  QTest::newRow("nan") << IDC_POISSON << "nan";
  QTest::newRow("beyond float") << IDC_THICKNESS << "1e39";
  QTest::newRow("two numbers") << IDC_CORRECTION << "1 2";
  QTest::newRow("bare exponent") << IDC_POISSON << "1e";
}

// The refused field takes the focus with its text selected; the dialog
// stays open, and no member changes, not even from fields read before it.
void TestPlateInputDlg::refusedTexts() {
  QFETCH(int, nField);
  QFETCH(QString, strTyped);
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  const Bits before = BitsOf(dlg);
  // Puts a good value beside the bad one: a dialog that stored each number as soon as it was read
  // would leave 99 in side a and fail the last comparison. When side a is the field under test, it
  // holds the refused text instead.
  if (nField != IDC_SIDE_A) testutil::Retype(testutil::Edit(dlg, IDC_SIDE_A), QStringLiteral("99"));
  QLineEdit* pField = testutil::Edit(dlg, nField);
  testutil::Retype(pField, strTyped);
  // A click on OK can take the focus away from the field, which Enter pressed in the field would
  // not. The focus check below then shows that the dialog puts it back.
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);

  QVERIFY(dlg.IsOpen());
  // The result stays 0 as long as nothing has ended the dialog.
  QCOMPARE(dlg.GetResult(), 0);
  QCOMPARE(log.Messages(), std::vector<std::string>{"Please enter a number."});
  QCOMPARE(QApplication::focusWidget(), pField);
  // In the empty row both sides are empty, and QString treats null and empty strings as equal.
  QCOMPARE(pField->selectedText(), strTyped);
  QCOMPARE(pField->text(), strTyped);
  QCOMPARE(BitsOf(dlg), before);
}

// Poisson's ratio is spoiled first and side b second, so the order of typing and the order of
// reading disagree. The exchange reads side b earlier and stops there, which gives one message and
// not two.
void TestPlateInputDlg::firstRefusedFieldInExchangeOrderWins() {
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  testutil::Retype(testutil::Edit(dlg, IDC_POISSON), QStringLiteral("x"));
  testutil::Retype(testutil::Edit(dlg, IDC_SIDE_B), QStringLiteral("y"));
  PressEnter();
  QCOMPARE(log.Messages().size(), std::size_t{1});
  QCOMPARE(QApplication::focusWidget(), testutil::Edit(dlg, IDC_SIDE_B));
}

// A refusal leaves the dialog usable: the second Enter runs the whole exchange again. The count of
// one at the end belongs to the first attempt, so the second one went through silently.
void TestPlateInputDlg::mendedFieldIsAccepted() {
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  testutil::Retype(testutil::Edit(dlg, IDC_SIDE_A), QStringLiteral("1.5 ft"));
  PressEnter();
  QVERIFY(dlg.IsOpen());
  // The text is selected, so typing replaces it.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.5"));
  PressEnter();
  QVERIFY(!dlg.IsOpen());
  QCOMPARE(dlg.GetResult(), IDOK);
  QCOMPARE(dlg.m_fSideA, 1.5f);
  QCOMPARE(log.Messages().size(), std::size_t{1});
}

// The row texts are also what the test compares to choose its action. "Enter on Cancel" is handled
// by the final else, so a further way to end the dialog needs its own branch there.
void TestPlateInputDlg::endsWithoutExchange_data() {
  QTest::addColumn<QString>("strHow");
  QTest::newRow("Cancel") << "Cancel";
  QTest::newRow("Escape") << "Escape";
  QTest::newRow("close box") << "close box";
  QTest::newRow("Enter on Cancel") << "Enter on Cancel";
}

// Typed values, even unreadable ones, never reach the members.
void TestPlateInputDlg::endsWithoutExchange() {
  QFETCH(QString, strHow);
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  const Bits before = BitsOf(dlg);
  // One good number and one unreadable text: an exchange run by mistake would either change side a
  // to 20 or report the thickness, and both are checked at the end.
  testutil::Retype(testutil::Edit(dlg, IDC_SIDE_A), QStringLiteral("20"));
  testutil::Retype(testutil::Edit(dlg, IDC_THICKNESS), QStringLiteral("thick"));
  if (strHow == "Cancel") {
    QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton);
  } else if (strHow == "Escape") {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  } else if (strHow == "close box") {
    // QWidget::close() sends the window a close event, as the title bar's button does.
    dlg.GetWindow()->close();
  } else {
    // With the focus on Cancel, Enter has to press that button and not the default OK.
    dlg.GetDlgItem(IDCANCEL)->setFocus();
    PressEnter();
  }
  QVERIFY(!dlg.IsOpen());
  QCOMPARE(dlg.GetResult(), IDCANCEL);
  QCOMPARE(BitsOf(dlg), before);
  QVERIFY(log.Messages().empty());
}

// The same rule as for a dialog opened with Open(), but here the code comes back from DoModal()
// itself. The typed 30 is a valid number, so an exchange on Escape would show up as side b going
// from 20 to 30.
void TestPlateInputDlg::doModalEndsWithCancel() {
  CPlateInputDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  const Bits before = BitsOf(dlg);
  QTimer::singleShot(0, [&] {
    QVERIFY(QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs));
    testutil::Retype(testutil::Edit(dlg, IDC_SIDE_B), QStringLiteral("30"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  QCOMPARE(dlg.DoModal(), IDCANCEL);
  QCOMPARE(BitsOf(dlg), before);
}

void TestPlateInputDlg::snapshot() {
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  // Passes without writing a file when KORVANE_SNAPSHOT_DIR is not set; the window is still
  // grabbed and the picture's size compared with the window's.
  QVERIFY(testutil::SaveSnapshot(dlg.GetWindow(), QStringLiteral("plate_input")));
}

// The two texts differ where a unit exists: the accessible name ends in the unit, the label's own
// text does not. The correction factor and Poisson's ratio have no unit, so theirs are the same.
void TestPlateInputDlg::fieldsAreNamedByTheirLabelAndUnit_data() {
  QTest::addColumn<int>("nId");
  QTest::addColumn<QString>("strName");
  QTest::addColumn<QString>("strLabel");
  QTest::newRow("side a") << int(IDC_SIDE_A) << "Plate Panel Side 1, a= (feet)" << "Plate Panel Side 1, a=";
  QTest::newRow("side b") << int(IDC_SIDE_B) << "Plate Panel Side 2, b= (feet)" << "Plate Panel Side 2, b=";
  QTest::newRow("thickness") << int(IDC_THICKNESS) << "Plate Thickness, tp= (Inches)" << "Plate Thickness, tp=";
  QTest::newRow("k") << int(IDC_CORRECTION) << "Correction Factor: k=" << "Correction Factor: k=";
  QTest::newRow("Poisson") << int(IDC_POISSON) << "Poisson's Ratio =" << "Poisson's Ratio =";
}

// A screen reader said "edit, 10", and later "a= text" without the unit:
// each field is named by the label beside it and its unit, and that label is
// its buddy, shows its own text and is named with the unit too.
void TestPlateInputDlg::fieldsAreNamedByTheirLabelAndUnit() {
  QFETCH(int, nId);
  QFETCH(QString, strName);
  QFETCH(QString, strLabel);
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  QLineEdit* pEdit = testutil::Edit(dlg, nId);
  QVERIFY(pEdit);
  QCOMPARE(testutil::AccessibleName(pEdit), strName);
  // LabelledBy() collects the labels' accessible names, not their visible texts, hence the name
  // with the unit. Comparing the whole list also rules out a second label claiming the field.
  QCOMPARE(testutil::LabelledBy(pEdit), QStringList{strName});
  const QList<QLabel*> labels = dlg.GetWindow()->findChildren<QLabel*>();
  // Looks for the label from the other side, through Qt's buddy link. QLabel::text() would include
  // the ampersand of a mnemonic, so the comparison below also shows that these labels have none.
  const auto buddy = std::find_if(labels.begin(), labels.end(), [&](QLabel* pLabel) { return pLabel->buddy() == pEdit; });
  QVERIFY(buddy != labels.end());
  QCOMPARE((*buddy)->text(), strLabel);
  dlg.EndDialog(IDCANCEL);
}

void TestPlateInputDlg::metricFieldsAreNamedWithTheirUnits_data() {
  QTest::addColumn<int>("nId");
  QTest::addColumn<QString>("strName");
  QTest::addColumn<QString>("strText");
  QTest::newRow("side a") << int(IDC_SIDE_A) << "Plate Panel Side 1, a= (m)" << "3.05";
  QTest::newRow("side b") << int(IDC_SIDE_B) << "Plate Panel Side 2, b= (m)" << "6.1";
  QTest::newRow("thickness") << int(IDC_THICKNESS) << "Plate Thickness, tp= (mm)" << "9.5";
  QTest::newRow("k") << int(IDC_CORRECTION) << "Correction Factor: k=" << "0.8";
}

// A metric document's fields: the values as typed, in m and mm, which the
// labels beside them and their accessible names say.
void TestPlateInputDlg::metricFieldsAreNamedWithTheirUnits() {
  QFETCH(int, nId);
  QFETCH(QString, strName);
  QFETCH(QString, strText);
  CPlateInputDlg dlg(nullptr, UnitSystem::kMetric);
  // The plate's numbers are taken as already being in the dialog's units: 9.5 is a thickness in
  // millimetres and is shown as 9.5, with no conversion on the way in.
  dlg.SetPlate(Plate{3.05f, 6.1f, 9.5f, 0.8f, 0.3f});
  QVERIFY(dlg.Open() && QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs));
  QLineEdit* pEdit = testutil::Edit(dlg, nId);
  QVERIFY(pEdit);
  QCOMPARE(testutil::AccessibleName(pEdit), strName);
  QCOMPARE(pEdit->text(), strText);
  dlg.EndDialog(IDCANCEL);
}

// Each typed number fits in a float as it stands, so just the conversion can refuse it. 1.04e38 m
// is about 3.41e38 ft, over the limit of 3.4028e38, while 1.03e38 m is about 3.38e38 ft and fits.
// The negative row shows that the limit applies to the size of the number, whatever its sign.
// 3.4e38 mm is about 1.34e37 in.
void TestPlateInputDlg::metricValuesBeyondTheFloatRangeInFeetAreRefused_data() {
  QTest::addColumn<int>("nField");
  QTest::addColumn<QString>("strTyped");
  QTest::addColumn<bool>("bRefused");
  // A float's largest is about 3.4e38 ft, or 1.037e38 m.
  QTest::newRow("side a beyond") << IDC_SIDE_A << "1.04e38" << true;
  QTest::newRow("side b beyond") << IDC_SIDE_B << "-2e38" << true;
  QTest::newRow("side a within") << IDC_SIDE_A << "1.03e38" << false;
  // Millimetres are fewer inches: any float's will do.
  QTest::newRow("thickness") << IDC_THICKNESS << "3.4e38" << false;
}

void TestPlateInputDlg::metricValuesBeyondTheFloatRangeInFeetAreRefused() {
  QFETCH(int, nField);
  QFETCH(QString, strTyped);
  QFETCH(bool, bRefused);
  testutil::MessageLog log;
  CPlateInputDlg dlg(nullptr, UnitSystem::kMetric);
  dlg.SetPlate(Plate{3.05f, 6.1f, 9.5f, 0.8f, 0.3f});
  QVERIFY(dlg.Open() && QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs));
  QLineEdit* pField = testutil::Edit(dlg, nField);
  testutil::Retype(pField, strTyped);
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  // An accepted value has already closed the dialog, so this branch returns before the checks that
  // need it open.
  if (!bRefused) {
    QCOMPARE(dlg.GetResult(), int(IDOK));
    QVERIFY(log.Messages().empty());
    return;
  }
  QVERIFY(dlg.IsOpen());
  QCOMPARE(log.Messages(), std::vector<std::string>{"Please enter a number."});
  QCOMPARE(QApplication::focusWidget(), pField);
  // After a refusal the members still hold the metres that were put in; feet matter for the range
  // check and are not what the members contain.
  QCOMPARE(dlg.m_fSideA, 3.05f);
  QCOMPARE(dlg.m_fSideB, 6.1f);
  dlg.EndDialog(IDCANCEL);
}

using Texts = QList<QString>;

// Reads what is on screen, not the members, in the same order as the lists in the test tables.
Texts FieldTexts(const CPlateInputDlg& dlg) {
  Texts texts;
  for (int nId : {IDC_SIDE_A, IDC_SIDE_B, IDC_THICKNESS, IDC_CORRECTION, IDC_POISSON})
    texts << testutil::Edit(dlg, nId)->text();
  return texts;
}

QCheckBox* MetricBox(const CPlateInputDlg& dlg) { return qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_METRIC)); }

// A row gives the texts to type, the texts expected after one switch, the names of two fields
// after it, and the members expected when OK is pressed in the switched units.
void TestPlateInputDlg::metricUnitsBoxSwitchesTheFields_data() {
  QTest::addColumn<int>("nUnits");
  QTest::addColumn<Texts>("typed");
  QTest::addColumn<Texts>("switched");
  QTest::addColumn<QString>("strSideName");
  QTest::addColumn<QString>("strThicknessName");
  QTest::addColumn<float>("fSideA");
  QTest::addColumn<float>("fThickness");
  // 10 ft is 3.048 m, 0.375 in 9.525 mm; k and nu have no unit.
  QTest::newRow("US defaults") << int(UnitSystem::kUs) << Texts{"10", "20", "0.375", "0.8", "0.3"}
                               << Texts{"3.048", "6.096", "9.525", "0.8", "0.3"} << "Plate Panel Side 1, a= (m)"
                               << "Plate Thickness, tp= (mm)" << 3.048f << 9.525f;
  // What was typed counts, not what the dialog opened with.
  QTest::newRow("US typed") << int(UnitSystem::kUs) << Texts{"1", "2.5", "1", "0.7", "0.25"}
                            << Texts{"0.3048", "0.762", "25.4", "0.7", "0.25"} << "Plate Panel Side 1, a= (m)"
                            << "Plate Thickness, tp= (mm)" << 0.3048f << 25.4f;
  // 3.05 m is 10.006562 ft, 9.5 mm 0.37401575 in, shown to six digits as
  // any value is.
  QTest::newRow("metric") << int(UnitSystem::kMetric) << Texts{"3.05", "6.1", "9.5", "0.8", "0.3"}
                          << Texts{"10.0066", "20.0131", "0.374016", "0.8", "0.3"}
                          << "Plate Panel Side 1, a= (feet)" << "Plate Thickness, tp= (Inches)"
                          << 10.006562f << 0.37401575f;
}

// Metric units, from the keyboard: the fields in the other units, their
// unit labels and names with them; back again gives what was shown.
void TestPlateInputDlg::metricUnitsBoxSwitchesTheFields() {
  QFETCH(int, nUnits);
  QFETCH(Texts, typed);
  QFETCH(Texts, switched);
  QFETCH(QString, strSideName);
  QFETCH(QString, strThicknessName);
  QFETCH(float, fSideA);
  QFETCH(float, fThickness);
  const auto units = static_cast<UnitSystem>(nUnits);
  const UnitSystem other = units == UnitSystem::kUs ? UnitSystem::kMetric : UnitSystem::kUs;
  testutil::MessageLog log;
  CPlateInputDlg dlg(nullptr, units);
  QVERIFY(dlg.Open() && QTest::qWaitForWindowActive(dlg.GetWindow()));
  const int ids[] = {IDC_SIDE_A, IDC_SIDE_B, IDC_THICKNESS, IDC_CORRECTION, IDC_POISSON};
  // Nothing was put into the members here, so the numbers compared below come from typing alone.
  for (std::size_t i = 0; i < std::size(ids); ++i)
    testutil::Retype(testutil::Edit(dlg, ids[i]), typed[static_cast<qsizetype>(i)]);
  QCOMPARE(MetricBox(dlg)->isChecked(), units == UnitSystem::kMetric);
  // The table holds just the names after the switch; this one is kept to compare with after
  // switching back.
  const QString strSideBefore = testutil::AccessibleName(testutil::Edit(dlg, IDC_SIDE_A));

  // A mnemonic clicks its button a moment after the key.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
  // Units() is the one thing waited for. The checks after it look at once, so the box, the texts
  // and the names have to be up to date by the time Units() changes.
  QTRY_COMPARE(dlg.Units(), other);
  QCOMPARE(MetricBox(dlg)->isChecked(), other == UnitSystem::kMetric);
  QCOMPARE(FieldTexts(dlg), switched);
  QCOMPARE(testutil::AccessibleName(testutil::Edit(dlg, IDC_SIDE_A)), strSideName);
  QCOMPARE(testutil::AccessibleName(testutil::Edit(dlg, IDC_THICKNESS)), strThicknessName);
  QVERIFY(log.Messages().empty());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
  QTRY_COMPARE(dlg.Units(), units);
  // Shows that switching back does not start from the rounded text. 3.05 m is shown as 10.0066 ft,
  // and 10.0066 ft converted back would be shown as 3.05001 m, not as the 3.05 that was typed.
  QCOMPARE(FieldTexts(dlg), typed);
  QCOMPARE(testutil::AccessibleName(testutil::Edit(dlg, IDC_SIDE_A)), strSideBefore);

  // OK takes the fields in the units the box says.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
  QTRY_COMPARE(dlg.Units(), other);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Nothing is typed between the switch and Enter, so the members come from converted fields: 10
  // ft typed at the start ends as 3.048 in side a.
  QCOMPARE(dlg.GetResult(), int(IDOK));
  QCOMPARE(dlg.Units(), other);
  QCOMPARE(dlg.m_fSideA, fSideA);
  QCOMPARE(dlg.m_fThickness, fThickness);
}

// Fixes the tab order: Poisson's ratio, the units box, OK. Space clicks a focused check box as
// soon as the key is released, so the units can be compared at once, without the wait that the
// mnemonic needs.
void TestPlateInputDlg::metricUnitsBoxIsReachedByTabAfterTheFields() {
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  testutil::Edit(dlg, IDC_POISSON)->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_METRIC));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(dlg.Units(), UnitSystem::kMetric);
  QCOMPARE(FieldTexts(dlg)[0], QStringLiteral("3.048"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDOK));
  QTest::keyClick(dlg.GetWindow(), Qt::Key_Escape);
  QCOMPARE(dlg.GetResult(), int(IDCANCEL));
}

// The first row spoils the correction factor, which has no unit: the switch has to read that field
// too, not just those it converts. In the second row the number is readable in inches and fails in
// the conversion, so the message is a different one.
void TestPlateInputDlg::refusedSwitchKeepsTheBoxAndTheFields_data() {
  QTest::addColumn<int>("nField");
  QTest::addColumn<QString>("strTyped");
  QTest::addColumn<QString>("strMessage");
  QTest::newRow("not a number") << int(IDC_CORRECTION) << "x" << "Please enter a number.";
  // 1.4e37 in is 3.556e38 mm, beyond the float range.
  QTest::newRow("beyond") << int(IDC_THICKNESS) << "1.4e37" << "The thickness is too large for Korvane in millimetres.";
}

void TestPlateInputDlg::refusedSwitchKeepsTheBoxAndTheFields() {
  QFETCH(int, nField);
  QFETCH(QString, strTyped);
  QFETCH(QString, strMessage);
  testutil::MessageLog log;
  CPlateInputDlg dlg;
  QVERIFY(OpenOnDefaults(dlg));
  testutil::Retype(testutil::Edit(dlg, nField), strTyped);
  const Texts before = FieldTexts(dlg);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
  // Waits for the message because the mnemonic's click comes later than the key. Checked right
  // away, the unchanged box and fields would prove nothing.
  QTRY_VERIFY(!log.Messages().empty());
  QCOMPARE(log.Messages(), std::vector<std::string>{strMessage.toStdString()});
  QVERIFY(!MetricBox(dlg)->isChecked());
  QCOMPARE(dlg.Units(), UnitSystem::kUs);
  // The texts stay exactly as typed; "1.4e37" is not rewritten in the dialog's own format.
  QCOMPARE(FieldTexts(dlg), before);
  dlg.EndDialog(IDCANCEL);
}

// Makes the main() that creates the QApplication and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPlateInputDlg)
#include "plate_input_dlg_test.moc"
