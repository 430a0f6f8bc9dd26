/*
 * Opens the project information dialog, edits its seven texts with simulated keys and mouse
 * actions, and checks what comes back. Texts are copied into the dialog's string members, shown in
 * its fields on opening, and read back when OK is pressed; Cancel and Escape leave the members
 * alone. Length limits are tested in two places, while typing and again on OK, because a caller
 * can put in a longer text than a user can type. Other tests cover the two company lines, which
 * can be selected and copied but not edited, the mnemonics, and the names given to a screen
 * reader.
 */
#include "tests/hang_guard.h"
#include "dialogs/project_info_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <QDialog>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "model/korvane_doc.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

using Texts = std::vector<std::string>;

// The order is this function's own. textsOnOk relies on the engineer being at index 2, so change
// the two together.
Texts TextsOf(const CProjectInfoDlg& dlg) {
  return {dlg.m_strClient,    dlg.m_strCompany,   dlg.m_strEngineer, dlg.m_strProject,
          dlg.m_strProjectNo, dlg.m_strCompany2, dlg.m_strTask};
}

// Hands out a reference, so a test can put a text in before opening the dialog and read the same
// member after it has closed. An id that is not listed means the task.
std::string& Member(CProjectInfoDlg& dlg, int nId) {
  switch (nId) {
    case IDC_CLIENT: return dlg.m_strClient;
    case IDC_COMPANY: return dlg.m_strCompany;
    case IDC_ENGINEER: return dlg.m_strEngineer;
    case IDC_PROJECT: return dlg.m_strProject;
    case IDC_PROJECT_NO: return dlg.m_strProjectNo;
    case IDC_COMPANY2: return dlg.m_strCompany2;
    default: return dlg.m_strTask;
  }
}

// The caller's part of an edit: the document's seven texts in.
void PutIn(CProjectInfoDlg& dlg, const CKorvaneDoc& doc) {
  dlg.m_strCompany = doc.m_strCompany;
  dlg.m_strCompany2 = doc.m_strCompany2;
  dlg.m_strClient = doc.m_strClient;
  dlg.m_strProject = doc.m_strProject;
  dlg.m_strTask = doc.m_strTask;
  dlg.m_strProjectNo = doc.m_strProjectNo;
  dlg.m_strEngineer = doc.m_strEngineer;
}

// The members have to be filled before this call, as the fields take their texts when the dialog
// opens. It gives false if the window does not open or does not become active in time.
bool Show(CProjectInfoDlg& dlg) { return dlg.Open() && QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs); }

void PressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

// n characters, each of them different, so that a cut shows where it fell.
QString Letters(int n) {
  QString str;
  // After z the letters start again at a, so Letters(28) ends in "zab". A shorter result is the
  // beginning of a longer one: cutting three characters off the end of Letters(30) gives
  // Letters(27), which longerTextPutInStaysWhole uses.
  for (int i = 0; i < n; ++i) str += QChar(u'a' + i % 26);
  return str;
}

}  // namespace

// Each test builds its own dialog, so the slots do not depend on the order in which they run.
// Those ending in _data supply the rows for the slot they are named after.
class TestProjectInfoDlg : public QObject {
  Q_OBJECT

 private slots:
  void constructsEmpty();
  void opensWithTheTexts();
  void okOnDefaultsChangesNothing();
  void typingStopsAtTheLimit_data();
  void typingStopsAtTheLimit();
  void limitsCountCharacters();
  void companyFieldsOnlyShow();
  void typingAfterAMnemonicIsKept_data();
  void typingAfterAMnemonicIsKept();
  void textsOnOk_data();
  void textsOnOk();
  void longerTextPutInStaysWhole();
  void firstOverlongFieldInExchangeOrderWins();
  void cancelAfterTyping_data();
  void cancelAfterTyping();
  void doModalEndsWithOk();
  void snapshot();
  void ctrlCCopiesTheSelectionTheUserMade();
  void fieldsAreNamedByTheirOwnLabel_data();
  void fieldsAreNamedByTheirOwnLabel();
};

void TestProjectInfoDlg::constructsEmpty() {
  const CProjectInfoDlg dlg;
  // Texts(7) is a vector of seven empty strings.
  QCOMPARE(TextsOf(dlg), Texts(7));
  QCOMPARE(CProjectInfoDlg::IDD, 140);
}

void TestProjectInfoDlg::opensWithTheTexts() {
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  // The members hold UTF-8 and the fields UTF-16. This name has characters of one, two and three
  // bytes, so a conversion that took bytes for characters would garble it.
  dlg.m_strClient = "Zoë Ångström 東京";
  QVERIFY(Show(dlg));
  QCOMPARE(testutil::Edit(dlg, IDC_CLIENT)->text(), QStringLiteral("Zoë Ångström 東京"));
  // Blanks at either end of a text are shown as they are, not trimmed.
  QCOMPARE(testutil::Edit(dlg, IDC_COMPANY)->text(), QStringLiteral("         Kex "));
  QCOMPARE(testutil::Edit(dlg, IDC_COMPANY2)->text(), QString());
  QCOMPARE(testutil::Edit(dlg, IDC_PROJECT)->text(), QStringLiteral("Your Project"));
  QCOMPARE(testutil::Edit(dlg, IDC_TASK)->text(), QStringLiteral("Korvane "));
  QCOMPARE(testutil::Edit(dlg, IDC_PROJECT_NO)->text(), QStringLiteral("1234"));
  QCOMPARE(testutil::Edit(dlg, IDC_ENGINEER)->text(), QStringLiteral("Your Name"));
  // OK has the focus from the start, so that Enter alone accepts the texts.
  QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDOK));
}

// Some of the defaults begin or end with blanks, such as "Korvane ", so this also fails if the way
// through the fields trims a text.
void TestProjectInfoDlg::okOnDefaultsChangesNothing() {
  testutil::MessageLog log;
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  const Texts before = TextsOf(dlg);
  QVERIFY(Show(dlg));
  PressEnter();
  QVERIFY(!dlg.IsOpen());
  QCOMPARE(dlg.GetResult(), IDOK);
  QCOMPARE(TextsOf(dlg), before);
  QVERIFY(log.Messages().empty());
}

// These limits are the same as in the messages of textsOnOk_data; a change to one has to be made
// in both tables. The company lines are left out because nothing can be typed there.
void TestProjectInfoDlg::typingStopsAtTheLimit_data() {
  QTest::addColumn<int>("nField");
  QTest::addColumn<int>("nLimit");
  QTest::newRow("client") << IDC_CLIENT << 27;
  QTest::newRow("engineer") << IDC_ENGINEER << 14;
  QTest::newRow("project") << IDC_PROJECT << 40;
  QTest::newRow("project number") << IDC_PROJECT_NO << 13;
  QTest::newRow("task") << IDC_TASK << 42;
}

void TestProjectInfoDlg::typingStopsAtTheLimit() {
  QFETCH(int, nField);
  QFETCH(int, nLimit);
  testutil::MessageLog log;
  CProjectInfoDlg dlg;
  QVERIFY(Show(dlg));
  QLineEdit* pEdit = testutil::Edit(dlg, nField);
  // Exactly the limit has to fit in full; the next letters, X, Y and Z, are dropped.
  testutil::Retype(pEdit, Letters(nLimit));
  QCOMPARE(pEdit->text(), Letters(nLimit));
  QTest::keyClicks(pEdit, QStringLiteral("XYZ"));
  QCOMPARE(pEdit->text(), Letters(nLimit));
  // Nor can the text grow in the middle, or by pasting.
  pEdit->setCursorPosition(3);
  QTest::keyClick(pEdit, Qt::Key_Q);
  pEdit->insert(QStringLiteral("pasted"));
  // The text has to stay as it was, not just keep its length. Letting new letters in at position 3
  // and cutting the end off would give the right length and the wrong text.
  QCOMPARE(pEdit->text(), Letters(nLimit));
  // One less leaves room for one more.
  QTest::keyClick(pEdit, Qt::Key_Backspace);
  // With the cursor at 3, Backspace takes out the c and the z goes in its place, which brings the
  // text back to its limit.
  QTest::keyClick(pEdit, Qt::Key_Z);
  QCOMPARE(pEdit->text().size(), nLimit);
  QVERIFY(pEdit->text().contains(QLatin1Char('z')));
  PressEnter();
  QCOMPARE(dlg.GetResult(), IDOK);
  QCOMPARE(QString::fromStdString(Member(dlg, nField)), pEdit->text());
  QVERIFY(log.Messages().empty());
}

// 13 characters are 13 whatever their size in bytes or UTF-16 units.
void TestProjectInfoDlg::limitsCountCharacters() {
  CProjectInfoDlg dlg;
  QVERIFY(Show(dlg));
  QLineEdit* pEdit = testutil::Edit(dlg, IDC_PROJECT_NO);
  pEdit->setFocus();
  // Seven letters of two bytes and six of three: 13 characters, but 32 bytes in UTF-8. A limit
  // counted in bytes would have stopped the typing much earlier.
  testutil::Type(pEdit, QStringLiteral("ÄÖÜäöüß東京大阪名古"));
  QCOMPARE(pEdit->text(), QStringLiteral("ÄÖÜäöüß東京大阪名古"));
  testutil::Type(pEdit, QStringLiteral("屋"));
  QCOMPARE(pEdit->text(), QStringLiteral("ÄÖÜäöüß東京大阪名古"));

  // A QChar holds a single UTF-16 unit and this character needs two, so the string is built from
  // 13 placeholders that are then replaced.
  const QString strBuildings = QString(13, QChar(u'x')).replace(QChar(u'x'), QStringLiteral("🏗"));
  testutil::Retype(pEdit, strBuildings);  // 26 UTF-16 units
  QCOMPARE(pEdit->text(), strBuildings);
  // Type() sends both halves of the character in one key event, so the field has to refuse it as a
  // whole and not keep one half.
  testutil::Type(pEdit, QStringLiteral("🏗"));
  QCOMPARE(pEdit->text(), strBuildings);
  PressEnter();
  QCOMPARE(dlg.GetResult(), IDOK);
  QCOMPARE(dlg.m_strProjectNo, strBuildings.toStdString());
}

// What is typed there would be dropped, so no key reaches them.
void TestProjectInfoDlg::companyFieldsOnlyShow() {
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  dlg.m_strCompany2 = "Second line";
  QVERIFY(Show(dlg));
  // Read-only alone would still let Tab or a click bring the focus here; having no focus policy
  // keeps both out. The background matches the window's, so the lines do not look like something
  // to fill in.
  for (int nId : {IDC_COMPANY, IDC_COMPANY2}) {
    QLineEdit* pEdit = testutil::Edit(dlg, nId);
    QVERIFY(pEdit->isReadOnly());
    QCOMPARE(pEdit->focusPolicy(), Qt::NoFocus);
    QCOMPARE(pEdit->palette().color(QPalette::Base), dlg.GetWindow()->palette().color(QPalette::Window));
    // The mouse still selects the text, to copy it.
    const int y = pEdit->height() / 2;
    // Drags along the middle of the line from its left edge to its right one, so the leading
    // blanks are selected as well.
    QTest::mousePress(pEdit, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(pEdit, QPoint(pEdit->width() - 1, y));
    QTest::mouseRelease(pEdit, Qt::LeftButton, {}, QPoint(pEdit->width() - 1, y));
    QCOMPARE(pEdit->selectedText(), pEdit->text());
    // Selecting with the mouse must leave the focus where it was, or the next keys typed would go
    // to a field that ignores them.
    QVERIFY(QApplication::focusWidget() != pEdit);
  }
  for (int nId : {IDC_CLIENT, IDC_PROJECT, IDC_TASK, IDC_PROJECT_NO, IDC_ENGINEER})
    QVERIFY(!testutil::Edit(dlg, nId)->isReadOnly());
  PressEnter();
  QCOMPARE(dlg.GetResult(), IDOK);
  // OK leaves both lines as the caller put them in, blanks included.
  QCOMPARE(dlg.m_strCompany, std::string("         Kex "));
  QCOMPARE(dlg.m_strCompany2, std::string("Second line"));
}

// Alt+C once put the focus in the first company line, and a whole entry
// typed there was dropped without a sign.
void TestProjectInfoDlg::typingAfterAMnemonicIsKept_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<int>("nPresses");
  QTest::addColumn<int>("nField");
  QTest::addColumn<QString>("strTyped");
  // This text has 27 characters, exactly the client's limit, so the comparison would notice even
  // one lost letter.
  QTest::newRow("Alt+C") << Qt::Key_C << 1 << int(IDC_CLIENT) << QStringLiteral("Harbour Authority of Kexmou");
  // When two controls share a mnemonic, Qt moves between them on repeated presses. The second
  // press has to stay in the client field.
  QTest::newRow("Alt+C twice") << Qt::Key_C << 2 << int(IDC_CLIENT) << QStringLiteral("Pier 4");
  QTest::newRow("Alt+T") << Qt::Key_T << 1 << int(IDC_TASK) << QStringLiteral("Bracing of the north wall, bays 3 to 7");
}

void TestProjectInfoDlg::typingAfterAMnemonicIsKept() {
  QFETCH(Qt::Key, key);
  QFETCH(int, nPresses);
  QFETCH(int, nField);
  QFETCH(QString, strTyped);
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  QVERIFY(Show(dlg));
  for (int i = 0; i < nPresses; ++i) QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
  QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(nField));
  // Nothing is deleted first, so the field holds just the typed text if the mnemonic has selected
  // the old one.
  testutil::Type(QApplication::focusWidget(), strTyped);
  QCOMPARE(testutil::Edit(dlg, nField)->text(), strTyped);
  PressEnter();
  QCOMPARE(dlg.GetResult(), IDOK);
  const Texts texts = TextsOf(dlg);
  // Looks for the text among all the members: what matters here is that the entry was kept at all.
  QVERIFY(std::find(texts.begin(), texts.end(), strTyped.toStdString()) != texts.end());
}

// For each field that can be edited, one row is at the limit and one is a character over it. The
// client also has a row three over, which must give the same message, as it names the limit and
// not the excess.
void TestProjectInfoDlg::textsOnOk_data() {
  QTest::addColumn<int>("nField");
  QTest::addColumn<int>("nLength");
  QTest::addColumn<QString>("strMessage");  // empty when OK closes the dialog
  QTest::newRow("project number 13") << IDC_PROJECT_NO << 13 << "";
  QTest::newRow("project number 14") << IDC_PROJECT_NO << 14 << "Enter no more than 13 characters.";
  QTest::newRow("client 27") << IDC_CLIENT << 27 << "";
  QTest::newRow("client 28") << IDC_CLIENT << 28 << "Enter no more than 27 characters.";
  QTest::newRow("client 30") << IDC_CLIENT << 30 << "Enter no more than 27 characters.";
  QTest::newRow("engineer 14") << IDC_ENGINEER << 14 << "";
  QTest::newRow("engineer 15") << IDC_ENGINEER << 15 << "Enter no more than 14 characters.";
  QTest::newRow("project 40") << IDC_PROJECT << 40 << "";
  QTest::newRow("project 41") << IDC_PROJECT << 41 << "Enter no more than 40 characters.";
  QTest::newRow("task 42") << IDC_TASK << 42 << "";
  QTest::newRow("task 43") << IDC_TASK << 43 << "Enter no more than 42 characters.";
  QTest::newRow("empty client") << IDC_CLIENT << 0 << "";
  // Nobody can shorten these, so they never stand in the way of OK.
  QTest::newRow("company 14") << IDC_COMPANY << 14 << "";
  QTest::newRow("company line 2 20") << IDC_COMPANY2 << 20 << "";
}

// Texts put in by the caller, then OK: over its limit, a text keeps the
// dialog open with the field focused and selected, and no member changes.
void TestProjectInfoDlg::textsOnOk() {
  QFETCH(int, nField);
  QFETCH(int, nLength);
  QFETCH(QString, strMessage);
  testutil::MessageLog log;
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  // Put into the member before opening, since typing would stop at the limit. This is the way a
  // text gets to be too long.
  Member(dlg, nField) = Letters(nLength).toStdString();
  // Taken after the change above, so it includes the text under test, even when that text is too
  // long.
  Texts expected = TextsOf(dlg);
  QVERIFY(Show(dlg));
  QLineEdit* pEdit = testutil::Edit(dlg, nField);
  QCOMPARE(pEdit->text(), Letters(nLength));  // whole, even when too long
  // Gives the exchange a second, valid change to handle. It also moves the focus off the field
  // under test, so the focus check after a refusal shows that the dialog moved it back. When the
  // engineer is the field under test, this would overwrite its text, so it is skipped.
  if (nField != IDC_ENGINEER) testutil::Retype(testutil::Edit(dlg, IDC_ENGINEER), QStringLiteral("Zoë"));
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);

  if (strMessage.isEmpty()) {
    QVERIFY(!dlg.IsOpen());
    QCOMPARE(dlg.GetResult(), IDOK);
    // Index 2 is the engineer in TextsOf().
    if (nField != IDC_ENGINEER) expected[2] = "Zoë";
    QCOMPARE(TextsOf(dlg), expected);
    QVERIFY(log.Messages().empty());
  } else {
    QVERIFY(dlg.IsOpen());
    QCOMPARE(log.Messages(), std::vector<std::string>{strMessage.toStdString()});
    QCOMPARE(QApplication::focusWidget(), pEdit);
    QCOMPARE(pEdit->selectedText(), Letters(nLength));
    // The engineer's member still has its old text here, although "Zoë" was valid: one refused
    // field holds back all the changes.
    QCOMPARE(TextsOf(dlg), expected);
  }
}

// An overlong text is not cut behind the user's back, but it can only get shorter: at 30
// characters with a limit of 27, the x is refused and three Backspaces make the text acceptable.
void TestProjectInfoDlg::longerTextPutInStaysWhole() {
  testutil::MessageLog log;
  CProjectInfoDlg dlg;
  dlg.m_strClient = Letters(30).toStdString();
  QVERIFY(Show(dlg));
  QLineEdit* pEdit = testutil::Edit(dlg, IDC_CLIENT);
  pEdit->setFocus();
  // Puts the cursor at the end and drops any selection made with the focus; otherwise the x would
  // replace the selected text.
  QTest::keyClick(pEdit, Qt::Key_End);
  QTest::keyClicks(pEdit, QStringLiteral("x"));
  QCOMPARE(pEdit->text(), Letters(30));  // typing cannot make it longer
  QTest::keyClick(pEdit, Qt::Key_Backspace);
  QTest::keyClick(pEdit, Qt::Key_Backspace);
  QTest::keyClick(pEdit, Qt::Key_Backspace);
  QCOMPARE(pEdit->text(), Letters(27));
  PressEnter();
  QCOMPARE(dlg.GetResult(), IDOK);
  QCOMPARE(dlg.m_strClient, Letters(27).toStdString());
  QVERIFY(log.Messages().empty());
}

void TestProjectInfoDlg::firstOverlongFieldInExchangeOrderWins() {
  testutil::MessageLog log;
  CProjectInfoDlg dlg;
  // On screen the task is above the engineer; the exchange reads the
  // engineer first.
  dlg.m_strTask = Letters(43).toStdString();
  dlg.m_strEngineer = Letters(15).toStdString();
  QVERIFY(Show(dlg));
  PressEnter();
  // 14 is the engineer's limit; for the task the message would say 42. A single message shows that
  // the exchange stopped at the first field over its limit.
  QCOMPARE(log.Messages(), std::vector<std::string>{"Enter no more than 14 characters."});
  QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_ENGINEER));
}

void TestProjectInfoDlg::cancelAfterTyping_data() {
  QTest::addColumn<bool>("bEscape");
  QTest::newRow("Cancel") << false;
  QTest::newRow("Escape") << true;
}

// "typed" has five characters and is within the smallest limit, 13, so OK would have accepted
// every one of these texts. That the members keep their old values is down to the cancelling.
void TestProjectInfoDlg::cancelAfterTyping() {
  QFETCH(bool, bEscape);
  testutil::MessageLog log;
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  const Texts before = TextsOf(dlg);
  QVERIFY(Show(dlg));
  for (int nId : {IDC_CLIENT, IDC_PROJECT, IDC_TASK, IDC_PROJECT_NO, IDC_ENGINEER})
    testutil::Retype(testutil::Edit(dlg, nId), QStringLiteral("typed"));
  if (bEscape)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  else
    QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton);
  QVERIFY(!dlg.IsOpen());
  QCOMPARE(dlg.GetResult(), IDCANCEL);
  QCOMPARE(TextsOf(dlg), before);
  QVERIFY(log.Messages().empty());
}

void TestProjectInfoDlg::doModalEndsWithOk() {
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  // Has to be queued before DoModal(), which does not return until the Enter sent from here has
  // ended the dialog.
  QTimer::singleShot(0, [&] {
    QVERIFY(QTest::qWaitForWindowActive(dlg.GetWindow(), testutil::kHangGuardMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Roof bracing"));
    PressEnter();
  });
  QCOMPARE(dlg.DoModal(), IDOK);
  QCOMPARE(dlg.m_strTask, std::string("Roof bracing"));  // the mnemonic selected the old text
}

void TestProjectInfoDlg::snapshot() {
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  QVERIFY(Show(dlg));
  QVERIFY(testutil::SaveSnapshot(dlg.GetWindow(), QStringLiteral("project_information")));
}

namespace {

// Double-clicks the word that begins at character nAt of a field, as a user
// selects it.
void DoubleClickWord(QLineEdit* pEdit, int nAt) {
  // Steps through the line a pixel at a time. cursorPositionAt() gives the gap between characters
  // nearest to a point, so the first x that gives nAt + 1 is about the middle of character nAt and
  // surely inside the word; the gap nAt itself is also nearest to points in the blank before it.
  // In "         Kex " the K is character 9, and the click falls where the position first becomes
  // 10.
  const int y = pEdit->height() / 2;
  for (int x = 0; x < pEdit->width(); ++x)
    if (pEdit->cursorPositionAt(QPoint(x, y)) == nAt + 1) {
      QTest::mouseDClick(pEdit, Qt::LeftButton, {}, QPoint(x, y));
      return;
    }
  // The helper only warns here; with nothing selected, the caller's next comparison then fails.
  qWarning("no place for character %d", nAt);
}

}  // namespace

// The company lines take no focus: Ctrl+C after selecting their text went to
// the field with the focus, and copied that field's text instead.
void TestProjectInfoDlg::ctrlCCopiesTheSelectionTheUserMade() {
  CProjectInfoDlg dlg;
  PutIn(dlg, CKorvaneDoc());
  dlg.m_strCompany2 = "Steel Works";
  QVERIFY(Show(dlg));
  QLineEdit* pClient = testutil::Edit(dlg, IDC_CLIENT);
  // Tab on to the client field, which selects it all.
  while (QApplication::focusWidget() != pClient) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(pClient->selectedText(), QStringLiteral("Your Client"));
  // Clears the clipboard first, so that text left from an earlier copy cannot pass for a new one.
  // The key goes to the focused widget, as a real key press would.
  const auto copy = [] {
    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
  };
  QCOMPARE(copy(), QStringLiteral("Your Client"));

  DoubleClickWord(testutil::Edit(dlg, IDC_COMPANY), 9);
  // The focus stays in the client field, whose own text was selected before; Ctrl+C must still
  // copy the word just selected in the company line.
  QCOMPARE(QApplication::focusWidget(), pClient);
  QCOMPARE(copy(), QStringLiteral("Kex"));
  DoubleClickWord(testutil::Edit(dlg, IDC_COMPANY2), 6);
  // Of the two company lines, the one selected last is copied.
  QCOMPARE(copy(), QStringLiteral("Works"));
  // The lambda sends Ctrl+C directly; this confirms that it is what Qt uses as its standard copy
  // shortcut.
  QCOMPARE(QKeySequence(QKeySequence::Copy).toString(QKeySequence::PortableText), QStringLiteral("Ctrl+C"));

  // A selection made in the focused field since is the one copied.
  DoubleClickWord(pClient, 0);
  // The double click has narrowed the selection to one word, so the whole "Your Client" from
  // before would be wrong here.
  QCOMPARE(copy(), QStringLiteral("Your"));
  // Copying never changes a text.
  QCOMPARE(testutil::Edit(dlg, IDC_COMPANY)->text(), QStringLiteral("         Kex "));
  dlg.EndDialog(IDCANCEL);
}

void TestProjectInfoDlg::fieldsAreNamedByTheirOwnLabel_data() {
  QTest::addColumn<int>("nId");
  QTest::addColumn<QString>("strName");
  QTest::addColumn<QStringList>("labels");
  // Fills the name and the expected list of labels from one text. With bLabelled false the list is
  // empty: the field must have the name, but no label may claim it.
  const auto row = [](const char* pszName, int nId, const char* pszLabel, bool bLabelled = true) {
    QTest::newRow(pszName) << nId << QString::fromUtf8(pszLabel)
                           << (bLabelled ? QStringList{QString::fromUtf8(pszLabel)} : QStringList());
  };
  // "Your &Company"'s mnemonic leads past its field, which takes no focus, to
  // the client's: the client field was named after the company.
  row("client", IDC_CLIENT, "Your Client:");
  // Expected without the ampersand, which marks the mnemonic in the label's text and is not part
  // of its accessible name.
  row("company", IDC_COMPANY, "Your Company");
  // The second company line has no label: it is the company's too.
  row("second company line", IDC_COMPANY2, "Your Company", false);
  row("project", IDC_PROJECT, "Project:");
  row("project number", IDC_PROJECT_NO, "Project No:");
  row("engineer", IDC_ENGINEER, "Engineer:");
  row("task", IDC_TASK, "Task:");
}

void TestProjectInfoDlg::fieldsAreNamedByTheirOwnLabel() {
  QFETCH(int, nId);
  QFETCH(QString, strName);
  QFETCH(QStringList, labels);
  CProjectInfoDlg dlg;
  // The dialog opens with empty texts, so the names checked here cannot come from what the fields
  // contain.
  QVERIFY(Show(dlg));
  QLineEdit* pEdit = testutil::Edit(dlg, nId);
  QVERIFY(pEdit);
  QCOMPARE(testutil::AccessibleName(pEdit), strName);
  // Compares the whole list, so a field that gained a second, wrong label would fail even with the
  // right name.
  QCOMPARE(testutil::LabelledBy(pEdit), labels);
  dlg.EndDialog(IDCANCEL);
}

QTEST_MAIN(TestProjectInfoDlg)
#include "project_info_dlg_test.moc"
