// The Edit menu in the running program: Undo and Redo through the edits of
// the open document, and Copy, which puts the sheet on the clipboard.

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QXmlStreamReader>
#include <bit>
#include <cstdint>
#include <ctime>

#include "tests/hang_guard.h"
#include "sheet/qt/korvane_view.h"
#include "sheet/sheet_state.h"
#include "tests/fixed_clock.h"
#include "tests/image_difference.h"
#include "tests/app/app_test_support.h"

namespace {

using testutil::DialogScript;
using testutil::ModalDialogAnswerer;
using testutil::Q;
using testutil::RunningProgram;

// A fixed day, so that the copied texts have a known date.
struct EditingProgram : RunningProgram {
  // Keys only reach the menu shortcuts while the frame is the active window, so the constructor
  // waits for that and then gives the view the focus. A timeout only warns: the test goes on, and
  // its own checks decide.
  EditingProgram() {
    Frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&Frame(), testutil::kHangGuardMs)) qWarning("frame not active");
    View()->setFocus();
  }
  CKorvaneView* View() const { return Frame().GetActiveView(); }
  QAction* Undo() const { return Frame().GetAction(ID_EDIT_UNDO); }
  QAction* Redo() const { return Frame().GetAction(ID_EDIT_REDO); }
  // The keys of the window, once it has the keyboard back from a dialog.
  void Keys(const char* pszKeys) const {
    // Activation comes back from the window system some time after a dialog closes. Keys sent
    // before that would not match the window's shortcuts.
    if (!QTest::qWaitForWindowActive(&Frame(), testutil::kHangGuardMs)) qWarning("frame not active");
    QTest::keySequence(View(), QKeySequence(QString::fromLatin1(pszKeys)));
  }
};

}  // namespace

class TestEditCommands : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test runs init before each test function and cleanup after it, also when a check has
  // failed, so no test sees the files or settings objects held by the environment of another. The
  // program is a local of the test function and is therefore gone before cleanup resets the
  // environment.
  void init() { m_pEnvironment = std::make_unique<testutil::ProgramEnvironment>(); }
  void cleanup() { m_pEnvironment.reset(); }

  void undoAndRedoStepThroughTheEdits();
  void anEditOnTheSheetCanBeUndoneAtOnce();
  void undoingBackToTheSavedValuesIsUnmodified();
  void newAndOpenStartAfresh();
  void copyPutsTheSheetOnTheClipboard();
  void metricUnitsSwitchAsOneEdit();

 private:
  // Valid only between init and cleanup, since it dereferences the environment.
  std::filesystem::path Files() const { return m_pEnvironment->Files(); }
  std::unique_ptr<testutil::ProgramEnvironment> m_pEnvironment;
};

void TestEditCommands::undoAndRedoStepThroughTheEdits() {
  EditingProgram program;
  CKorvaneDoc& doc = program.Doc();
  QVERIFY(!program.Undo()->isEnabled());
  QVERIFY(!program.Redo()->isEnabled());
  QCOMPARE(program.Undo()->text(), QStringLiteral("&Undo"));

  DialogScript script;
  // The answers are queued before the commands are triggered, because the checks after each
  // trigger expect its dialog to be answered and closed already. They are used in order: the first
  // for Plate Input, the second for Project Information.
  script.Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("20")}}, IDOK))
      .Then(ModalDialogAnswerer::TypeAndPress({{IDC_CLIENT, QStringLiteral("Acme Steel")}}, IDOK));
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  QCOMPARE(program.Undo()->text(), QStringLiteral("&Undo Plate Input"));
  program.Frame().GetAction(ID_INPUT_PROJECT_INFO)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(program.Undo()->text(), QStringLiteral("&Undo Project Information"));
  QVERIFY(doc.IsModified());

  // Each key, and what the document and the menu say after it.
  const struct {
    const char* pszKeys;
    float fSideA;
    const char* pszClient;
    // The text also stands for the enabled state: a bare "&Undo" or "&Redo" means that there is
    // nothing to step to, and the item must be disabled.
    const char* pszUndo;
    const char* pszRedo;
  } steps[] = {
      {"Ctrl+Z", 20.0f, "Your Client", "&Undo Plate Input", "&Redo Project Information"},
      {"Alt+Backspace", 10.0f, "Your Client", "&Undo", "&Redo Plate Input"},
      // Nothing more to undo.
      {"Ctrl+Z", 10.0f, "Your Client", "&Undo", "&Redo Plate Input"},
      {"Ctrl+Y", 20.0f, "Your Client", "&Undo Plate Input", "&Redo Project Information"},
      {"Ctrl+Shift+Z", 20.0f, "Acme Steel", "&Undo Project Information", "&Redo"},
      {"Ctrl+Y", 20.0f, "Acme Steel", "&Undo Project Information", "&Redo"},
  };
  // The rows build on each other, so their order matters. Two edits are on record at the start,
  // side a from 10 to 20 and then the client. The first two keys take both back, the third finds
  // nothing left, the next two redo both, and the last finds nothing to redo.
  for (const auto& step : steps) {
    program.Keys(step.pszKeys);
    QCOMPARE(doc.m_fSideA, step.fSideA);
    QCOMPARE(doc.m_strClient, std::string(step.pszClient));
    QCOMPARE(program.Undo()->text(), QString::fromLatin1(step.pszUndo));
    QCOMPARE(program.Redo()->text(), QString::fromLatin1(step.pszRedo));
    // The string_view makes this a comparison of the characters; two const char pointers would
    // compare addresses.
    QCOMPARE(program.Undo()->isEnabled(), std::string_view(step.pszUndo) != "&Undo");
    QCOMPARE(program.Redo()->isEnabled(), std::string_view(step.pszRedo) != "&Redo");
  }
  // The menu's items follow.
  QMenu* pEdit = program.Frame().GetPopupMenu(1);
  // The menu holds the very same action objects, so their text and enabled state need no separate
  // check.
  QCOMPARE(pEdit->actions().at(0), program.Undo());
  QCOMPARE(pEdit->actions().at(1), program.Redo());
  // An edit after an undo: what was undone cannot be redone.
  program.Keys("Ctrl+Z");
  script.Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_B, QStringLiteral("30")}}, IDOK));
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  QVERIFY(script.Done());
  // The Ctrl+Z above left Project Information to be redone; the new edit of side b must have
  // dropped it.
  QVERIFY(!program.Redo()->isEnabled());
  QCOMPARE(program.Undo()->text(), QStringLiteral("&Undo Plate Input"));
}

// A double-click and Enter edit without a command: the keys of Undo work at
// once all the same.
void TestEditCommands::anEditOnTheSheetCanBeUndoneAtOnce() {
  EditingProgram program;
  ModalDialogAnswerer answerer(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("14")}}, IDOK));
  // With the focus on the input rows, Enter opens Plate Input, which the caption below confirms.
  program.View()->SetFocusRegion(SheetRegion::InputRows);
  QTest::keyClick(program.View(), Qt::Key_Return);
  QCOMPARE(answerer.Captions(), QStringList{QStringLiteral("Plate Input")});
  QCOMPARE(program.Doc().m_fSideA, 14.0f);
  // Checked before any key is sent, because the shortcut of a disabled action does nothing.
  QVERIFY(program.Undo()->isEnabled());
  program.Keys("Ctrl+Z");
  QCOMPARE(program.Doc().m_fSideA, 10.0f);
}

void TestEditCommands::undoingBackToTheSavedValuesIsUnmodified() {
  EditingProgram program;
  CKorvaneDoc& doc = program.Doc();
  const auto path = Files() / "bay.kvn";
  DialogScript script;
  script.Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("12")}}, IDOK))
      .Then(DialogScript::Choose(path))
      .Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("14")}}, IDOK));
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  // The document has no path yet, so Save asks for one and takes the second answer of the script.
  // The saved values then have side a at 12.
  program.Frame().GetAction(ID_FILE_SAVE)->trigger();
  QVERIFY(!doc.IsModified());
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  QVERIFY(script.Done());
  QVERIFY(doc.IsModified());

  program.Keys("Ctrl+Z");
  QCOMPARE(doc.m_fSideA, 12.0f);
  QVERIFY(!doc.IsModified());
  // Unmodified indeed: New asks nothing.
  program.Keys("Ctrl+Z");
  // This second undo goes past the save to side a at 10, which differs from the file, so the
  // document counts as modified again. Redo brings back 12 and with it the unmodified state.
  QVERIFY(doc.IsModified());
  program.Keys("Ctrl+Y");
  QVERIFY(!doc.IsModified());
  program.Frame().GetAction(ID_FILE_NEW)->trigger();
  QVERIFY(script.Done());
  // Plate Input, the file choice and Plate Input again make three; a question from New would have
  // been a fourth.
  QCOMPARE(script.Captions().size(), 3);
}

void TestEditCommands::newAndOpenStartAfresh() {
  EditingProgram program;
  const auto path = Files() / "pier.kvn";
  {
    // A second document, written without the window, gives Open a file whose client differs from
    // the default.
    CKorvaneDoc other;
    other.m_strClient = "Pier Client";
    QVERIFY(other.OnSaveDocument(path).Ok());
  }
  DialogScript script;
  script.Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("12")}}, IDOK))
      .Then(DialogScript::Press(QMessageBox::No))
      .Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("13")}}, IDOK))
      .Then(DialogScript::Press(QMessageBox::No))
      .Then(DialogScript::Choose(path));
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  program.Frame().GetAction(ID_FILE_NEW)->trigger();
  QVERIFY(!program.Undo()->isEnabled());
  // New empties the undo history but keeps the input: side a stays at 12 and does not return to
  // 10.
  QCOMPARE(program.Doc().m_fSideA, 12.0f);
  // The value 13 differs from the 12 that is kept, so there is an undo step again for Open to
  // clear.
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  QVERIFY(program.Undo()->isEnabled());
  program.Frame().GetAction(ID_FILE_OPEN)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(program.Doc().m_strClient, std::string("Pier Client"));
  QVERIFY(!program.Undo()->isEnabled());
  QVERIFY(!program.Redo()->isEnabled());
}

void TestEditCommands::copyPutsTheSheetOnTheClipboard() {
  // Declared before the program, so the fixed date holds from its start until after its end.
  testutil::FixedClock clock;
  EditingProgram program;
  QVERIFY(program.Frame().GetAction(ID_EDIT_COPY)->isEnabled());
  QVERIFY(!program.Frame().GetAction(ID_EDIT_CUT)->isEnabled());
  QVERIFY(!program.Frame().GetAction(ID_EDIT_PASTE)->isEnabled());
  // Cleared first, so that whatever is read below must come from Ctrl+C.
  QApplication::clipboard()->clear();
  program.Keys("Ctrl+C");
  // The clipboard owns this object, and the pointer is good only until the clipboard changes;
  // nothing may be copied before the last use of pData.
  const QMimeData* pData = QApplication::clipboard()->mimeData();
  QVERIFY(pData);

  // Plain text, a line each, caption and value split by a tab.
  QCOMPARE(pData->text(), QStringLiteral("Kex\n"
                                         "Your Client\n"
                                         "Your Project\n"
                                         "Korvane\n"
                                         "Date:\t05Mar2001\n"
                                         "Engineer:\tYour Name\n"
                                         "Project:\t1234\n"
                                         "\n"
                                         "Input:\n"
                                         "Plate Size: a x b\t=     10.0'  x     20.0'\n"
                                         "Plate Thickness, tp\t=    0.375\"\n"
                                         "k = 0.80,  Poisson's Ratio\t= 0.30\n"
                                         "\n"
                                         "Results:\n"
                                         "Use   \u03C6     22 x    1.184 for a single diagonal, or\n"
                                         "Use   \u03C6     16 x    0.811 for two double X members.\n"));

  // The picture as PNG, at the screen's resolution: the committed picture of
  // the default sheet at 96 dpi, with no focus frame on it.
  QVERIFY(pData->hasFormat(QStringLiteral("image/png")));
  // The buffer reads from this array without copying it, so the array must outlive the buffer and
  // the reader.
  QByteArray png = pData->data(QStringLiteral("image/png"));
  QBuffer buffer(&png);
  QImageReader reader(&buffer, "png");
  const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
  // At 96 dpi this is a page of 8 by 11 inches: 768 / 96 = 8 and 1056 / 96 = 11.
  QCOMPARE(picture.size(), QSize(768, 1056));
  const QImage reference = QImage(QStringLiteral(KORVANE_TEST_DATA "/default_sheet_96dpi.png")).convertToFormat(QImage::Format_RGB32);
  // A picture file that cannot be loaded gives a null image, which is caught here before the
  // comparison.
  QVERIFY(!reference.isNull());
  QVERIFY(testutil::DifferingShare(picture, reference) < 0.002);
  QVERIFY(pData->hasImage());

  // And as SVG, in page units, with the sheet's texts.
  QVERIFY(pData->hasFormat(QStringLiteral("image/svg+xml")));
  const QString strSvg = QString::fromUtf8(pData->data(QStringLiteral("image/svg+xml")));
  QXmlStreamReader xml(strSvg);
  QVERIFY(xml.readNextStartElement());
  QCOMPARE(xml.name(), QStringLiteral("svg"));
  while (!xml.atEnd()) xml.readNext();
  // The loop also ends at a parse error, so only this check shows that the whole text is
  // well-formed.
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(strSvg.contains(QStringLiteral("Your Client")));
  QVERIFY(strSvg.contains(QStringLiteral("\u03C6")));

  // Copying is not an edit.
  QVERIFY(!program.Doc().IsModified());
  QVERIFY(!program.Undo()->isEnabled());
}

// Supplies main with an application object, which widgets and the clipboard need. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEditCommands)
#include "edit_commands_test.moc"

// Input > Metric Units: checked while the document is metric, one edit each
// way, and back at the US values bit for bit however often it is chosen.
void TestEditCommands::metricUnitsSwitchAsOneEdit() {
  EditingProgram program;
  CKorvaneDoc& doc = program.Doc();
  QAction* pMetric = program.Frame().GetAction(ID_INPUT_METRIC);
  QVERIFY(pMetric);
  QVERIFY(pMetric->isCheckable());
  QVERIFY(!pMetric->isChecked());
  // Several rounds, since a rounding error in the conversion could add up from one switch to the
  // next.
  for (int i = 0; i < 3; ++i) {
    pMetric->trigger();
    QVERIFY(pMetric->isChecked());
    QCOMPARE(doc.m_units, UnitSystem::kMetric);
    // QCOMPARE on floats accepts tiny differences, so the bits are compared instead. 10 ft times
    // 0.3048 gives 3.048.
    QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fSideA), 0x4043126Fu);  // 3.048 m
    QCOMPARE(program.Undo()->text(), QStringLiteral("&Undo Metric Units"));
    pMetric->trigger();
    QVERIFY(!pMetric->isChecked());
    QCOMPARE(doc.m_units, UnitSystem::kUs);
    QCOMPARE(doc.m_fSideA, 10.0f);
    QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fThickness), std::bit_cast<std::uint32_t>(0.375f));
  }
  pMetric->trigger();
  // Plate Input now takes metres and millimetres.
  DialogScript script;
  script.Then(ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_A, QStringLiteral("3.05")}}, IDOK));
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  QVERIFY(script.Done());
  // 3.05 is kept as typed, in metres, and is distinct from the converted 3.048.
  QCOMPARE(doc.m_fSideA, 3.05f);
  QCOMPARE(doc.m_units, UnitSystem::kMetric);
  program.Keys("Ctrl+Z");
  // The first undo takes back only the plate edit and restores the exact 3.048; the second takes
  // back the switch of units.
  QCOMPARE(std::bit_cast<std::uint32_t>(doc.m_fSideA), 0x4043126Fu);
  program.Keys("Ctrl+Z");
  QCOMPARE(doc.m_units, UnitSystem::kUs);
  QCOMPARE(doc.m_fSideA, 10.0f);
  QVERIFY(!pMetric->isChecked());
}
