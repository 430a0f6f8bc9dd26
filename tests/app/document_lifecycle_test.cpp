// The document's life in the running program: New, Open, Save and Save As
// through the menu and the desktop's file dialogs, the save prompt, failed
// opens and saves, the recent files, and the command line.

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <bit>
#include <cfloat>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sys/resource.h>
#include <QFileInfo>
#include <QToolBar>

#include "tests/hang_guard.h"
#include "app/recent_file_menu.h"
#include "model/document_file.h"
#include "framework/qt/recent_file_settings.h"
#include "framework/recent_file_list.h"
#include "sheet/qt/korvane_view.h"
#include "tests/app/app_test_support.h"
#include "tests/temp_dir.h"

namespace {

// The document's file as a save writes it.
std::string FileText(const DocumentFileContents& contents) {
  // WriteDocumentFile gives back the problem as a text, empty when it succeeds. A document that
  // cannot be written would make the later checks meaningless, so the whole test program stops.
  std::string strFile;
  if (!WriteDocumentFile(contents, strFile).empty()) qFatal("the document cannot be written");
  return strFile;
}

using testutil::DialogScript;
using testutil::Q;
using testutil::RunningProgram;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A saved document whose client line tells it apart.
std::filesystem::path WriteDocument(const std::filesystem::path& path, const std::string& strClient) {
  // A document of its own, apart from any running program's. Side A is set to 12.5 so that a test
  // can tell a value read from the file from one typed in a dialog. The stream is a temporary,
  // closed at the end of its statement, so the file is complete when the path is returned.
  CKorvaneDoc doc;
  doc.m_strClient = strClient;
  doc.m_fSideA = 12.5f;
  std::ofstream(path, std::ios::binary) << FileText(ContentsOf(doc));
  return path;
}

// The recent-file items the File menu shows, top to bottom.
QStringList RecentItems(CMainFrame& frame) {
  // Recent files are told from the menu's other items by their status tip, not by their text,
  // which changes with the paths. The placeholder shown for an empty list carries the same tip, so
  // it is listed too; slots not in use are hidden and skipped.
  QStringList items;
  for (QAction* pItem : frame.GetPopupMenu(0)->actions()) {
    if (!pItem->isVisible() || pItem->isSeparator()) continue;
    const QString strText = pItem->text();
    if (pItem->statusTip() == QStringLiteral("Open this document")) items << strText;
  }
  return items;
}

// The File menu's item for recent file n, shortened as menus shorten paths
// (how the temporary folder is named decides whether a path is shortened).
QString MenuItem(int n, const std::filesystem::path& path) {
  // Items count from 1 as the menu shows them, but RecentFileMenuText counts from 0: MenuItem(1,
  // path) asks for entry 0. The expected text comes from the program's own function, so the tests
  // check which files are listed and in what order, not how a path is shortened.
  const std::string strHome = QFile::encodeName(QDir::homePath()).toStdString();
  return QFile::decodeName(QByteArray::fromStdString(
      platform::RecentFileMenuText(static_cast<std::size_t>(n - 1), path.string(), strHome)));
}

// The ways to leave the current document that savePrompt tries: each must ask first when there are
// unsaved changes.
enum class Command { New, Open, RecentFile, Exit, CloseBox };

}  // namespace

// Lets a Command be a column of a test table, which keeps its values in QVariants. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

class TestDocumentLifecycle : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QtTest calls init before and cleanup after each test and each row of a table, so each starts
  // with empty settings and no recent files. The test's own program is a local variable and is
  // gone before cleanup removes the folders under it.
  void init() { m_pEnvironment = std::make_unique<testutil::ProgramEnvironment>(); }
  void cleanup() { m_pEnvironment.reset(); }

  // A slot whose name ends in _data fills the table for the slot of the same name without that
  // ending, which then runs once for each row.
  void newKeepsTheValues();
  void saveThenOpenGivesBackEveryValueBitForBit();
  void anEmptyLegacyFileLeavesTheFields();
  void filesThatDoNotOpenChangeNothing_data();
  void filesThatDoNotOpenChangeNothing();
  void savePrompt_data();
  void savePrompt();
  void saveOnAnUntitledDocumentIsSaveAs();
  void theFileDialogsOfferAllFilesAndAppendNothing();
  void openAfterNewStartsWhereTheUserWasWorking();
  void whereTheFileDialogsStart_data();
  void whereTheFileDialogsStart();
  void savesThatFailChangeNothing_data();
  void savesThatFailChangeNothing();
  void recentFilesThroughTheMenu();
  void aRecentFileThatVanishedIsRemoved();
  void commandLineOpensTheFileGiven();
  void commandLineKeepsANameThatIsNotUtf8();
  void commandLineFileThatDoesNotOpenEndsTheProgram();
  void commandLineTextsAndErrors_data();
  void commandLineTextsAndErrors();
  void commandLineWithoutADisplay_data();
  void commandLineWithoutADisplay();

 private:
  // Valid only between init and cleanup, while there is an environment.
  std::filesystem::path Files() const { return m_pEnvironment->Files(); }
  std::unique_ptr<testutil::ProgramEnvironment> m_pEnvironment;
};

// New starts an untitled document but leaves the values in the fields. The three values checked at
// the end have different sources: side A from the opened file, the client and side B from the
// dialogs.
void TestDocumentLifecycle::newKeepsTheValues() {
  RunningProgram program;
  QVERIFY(program.bStarted);
  const auto path = WriteDocument(Files() / "pier.kvn", "Pier Client");
  DialogScript script;
  // Answers are queued before the command is triggered, because the dialogs open while trigger()
  // runs.
  script.Then(DialogScript::Choose(path));
  program.Frame().GetAction(ID_FILE_OPEN)->trigger();
  QCOMPARE(program.Title(), QStringLiteral("pier.kvn - Korvane"));

  // Edited from the dialogs, as the user would.
  script.Then(testutil::ModalDialogAnswerer::TypeAndPress({{IDC_CLIENT, QStringLiteral("Acme Steel")}}, IDOK))
      .Then(testutil::ModalDialogAnswerer::TypeAndPress({{IDC_SIDE_B, QStringLiteral("33")}}, IDOK))
      .Then(DialogScript::Press(QMessageBox::No));
  // The dialogs take the answers in the order they open: client, side B, then No to the save
  // prompt. That the prompt comes at all shows that the two input dialogs marked the document as
  // modified.
  program.Frame().GetAction(ID_INPUT_PROJECT_INFO)->trigger();
  program.Frame().GetAction(ID_INPUT_PLATE)->trigger();
  program.Frame().GetAction(ID_FILE_NEW)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(script.Texts(), QStringList{QStringLiteral("Save changes to pier.kvn?")});

  CKorvaneDoc& doc = program.Doc();
  QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));
  QVERIFY(doc.GetPathName().empty());
  // The kept values count as a fresh start: there is nothing to save until the next edit.
  QVERIFY(!doc.IsModified());
  QCOMPARE(doc.m_strClient, std::string("Acme Steel"));
  QCOMPARE(doc.m_fSideA, 12.5f);
  QCOMPARE(doc.m_fSideB, 33.0f);
  // The file is as it was.
  QVERIFY(testutil::TempDir::Read(path).find("Pier Client") != std::string::npos);
}

void TestDocumentLifecycle::saveThenOpenGivesBackEveryValueBitForBit() {
  RunningProgram program;
  CKorvaneDoc& doc = program.Doc();
  // Values that a careless text form would change: the smallest and the largest positive float, a
  // zero whose sign is easily lost, and two fractions, 1/3 and 0.1, that binary cannot hold
  // exactly and that need enough digits to come back as the same bits.
  doc.m_fSideA = std::bit_cast<float>(std::uint32_t{1});  // the smallest subnormal
  doc.m_fSideB = FLT_MAX;
  doc.m_fThickness = -0.0f;
  doc.m_fCorrection = 1.0f / 3.0f;
  doc.m_fPoisson = 0.1f;
  // Texts with letters beyond ASCII, double quotes that the file has to escape, and characters of
  // two and three UTF-8 bytes.
  doc.m_strClient = "Träger & Söhne";
  doc.m_strProject = "Level 3 \"east\" bay";
  doc.m_strTask = "";
  doc.m_strProjectNo = "№ 17/24";
  doc.m_strEngineer = "K. Ito 伊藤";
  doc.SetModifiedFlag();
  // Taken before the save, so that the comparison below is with what was set and not with what the
  // save may have left in the document.
  const DocumentFileContents saved = ContentsOf(doc);

  const auto path = Files() / "bay 3.kvn";
  DialogScript script;
  // The document has no file yet, so Save opens the Save As dialog and needs a name.
  script.Then(DialogScript::Choose(path));
  program.Frame().GetAction(ID_FILE_SAVE)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(program.Title(), QStringLiteral("bay 3.kvn - Korvane"));
  QVERIFY(!doc.IsModified());

  // Other values in the window, then the file again.
  ApplyContents(ContentsOf(CKorvaneDoc()), doc);
  // The fields now hold a new document's values, so a load that skipped one would show. The flag
  // makes Open ask about changes first; without it the No would go to the file dialog, which has
  // no such button, and the script would fail.
  doc.SetModifiedFlag();
  script.Then(DialogScript::Press(QMessageBox::No)).Then(DialogScript::Choose(path));
  program.Frame().GetAction(ID_FILE_OPEN)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(Bits(doc.m_fSideA), Bits(saved.plate.fSideA));
  QCOMPARE(Bits(doc.m_fSideB), Bits(saved.plate.fSideB));
  QCOMPARE(Bits(doc.m_fThickness), Bits(saved.plate.fThickness));
  QCOMPARE(Bits(doc.m_fCorrection), Bits(saved.plate.fCorrection));
  QCOMPARE(Bits(doc.m_fPoisson), Bits(saved.plate.fPoisson));
  QCOMPARE(doc.m_strClient, saved.strClient);
  QCOMPARE(doc.m_strProject, saved.strProject);
  QCOMPARE(doc.m_strTask, saved.strTask);
  QCOMPARE(doc.m_strProjectNo, saved.strProjectNo);
  QCOMPARE(doc.m_strEngineer, saved.strEngineer);
  QCOMPARE(program.Title(), QStringLiteral("bay 3.kvn - Korvane"));
  QVERIFY(!doc.IsModified());
}

// A file of 0 bytes opens without an error: the document takes its name and path, but the fields
// stay as they were.
void TestDocumentLifecycle::anEmptyLegacyFileLeavesTheFields() {
  RunningProgram program;
  CKorvaneDoc& doc = program.Doc();
  // The fields are set directly and the modified flag is left alone, so Open shows no save prompt
  // and one answer is enough.
  doc.m_strClient = "Acme Steel";
  doc.m_fThickness = 0.5f;
  const auto path = Files() / "old panel";
  // Opening the stream for output is what creates the file; nothing is written to it.
  std::ofstream(path, std::ios::binary).flush();
  DialogScript script;
  script.Then(DialogScript::Choose(path));
  program.Frame().GetAction(ID_FILE_OPEN)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(program.Title(), QStringLiteral("old panel - Korvane"));
  QCOMPARE(doc.m_strClient, std::string("Acme Steel"));
  QCOMPARE(doc.m_fThickness, 0.5f);
  QVERIFY(!doc.IsModified());
  QCOMPARE(doc.GetPathName(), path);
}

// Each row is a file that must be refused, with a part of the message that says why.
void TestDocumentLifecycle::filesThatDoNotOpenChangeNothing_data() {
  QTest::addColumn<QString>("strName");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("strReason");
  QTest::newRow("a letter") << "letter.txt" << QByteArray("Dear Sir,\n") << "it is not a Korvane document";
  QTest::newRow("another program's JSON") << "settings.json" << QByteArray(R"({"theme": "dark"})")
                                          << "it is not a Korvane document";
  // The reason is looked for within the message, so it can stop in the middle of a sentence, here
  // after the version number.
  QTest::newRow("a newer version") << "future.kvn"
                                   << QByteArray(R"({"format": "korvane-document", "version": 3})")
                                   << "saved by a newer version of Korvane (format version 3";
  // 1024 * 1024 + 1 is 1,048,577 bytes, one more than the limit the message names, so this row
  // holds the limit to the byte.
  QTest::newRow("too large to read") << "huge.kvn" << QByteArray(1024 * 1024 + 1, ' ') << "it is larger than 1 MiB";
}

// A failed open must leave the open document exactly as it was, its unsaved edit, path and title
// included.
void TestDocumentLifecycle::filesThatDoNotOpenChangeNothing() {
  QFETCH(QString, strName);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, strReason);
  RunningProgram program;
  CKorvaneDoc& doc = program.Doc();
  const auto current = WriteDocument(Files() / "current.kvn", "Current Client");
  DialogScript script;
  script.Then(DialogScript::Choose(current));
  program.Frame().GetAction(ID_FILE_OPEN)->trigger();
  // An edit in one field and the file's value in another: both must survive the failed open.
  doc.m_strProject = "edited";
  doc.SetModifiedFlag();

  const auto path = Files() / strName.toStdString();
  std::ofstream(path, std::ios::binary) << bytes.toStdString();
  // Forgets the captions and texts of the first Open, so that Texts() below holds the save prompt
  // at 0 and the error message at 1. Answers still waiting would stay in the script.
  script.Clear();
  script.Then(DialogScript::Press(QMessageBox::No))
      .Then(DialogScript::Choose(path))
      .Then(DialogScript::Press(QMessageBox::Ok));
  program.Frame().GetAction(ID_FILE_OPEN)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(script.Texts().size(), 2);
  const QString strMessage = script.Texts().at(1);
  QVERIFY2(strMessage.contains(Q(path)) && strMessage.contains(strReason), qPrintable(strMessage));
  QCOMPARE(program.Title(), QStringLiteral("current.kvn - Korvane"));
  QCOMPARE(doc.GetPathName(), current);
  QCOMPARE(doc.m_strProject, std::string("edited"));
  QCOMPARE(doc.m_strClient, std::string("Current Client"));
  // Answering No allowed the edit to be dropped, but as nothing was opened it is still there and
  // still unsaved.
  QVERIFY(doc.IsModified());
  // The file that failed is not remembered; the one opened before it still is.
  QCOMPARE(program.app.GetRecentFiles().List().Entries(), std::vector<std::string>{current.string()});
}

void TestDocumentLifecycle::savePrompt_data() {
  QTest::addColumn<Command>("command");
  QTest::addColumn<bool>("bModified");
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  // The names are only for the rows' titles, as in "Exit, Cancel".
  const struct {
    const char* pszName;
    Command command;
  } commands[] = {{"New", Command::New},
                  {"Open", Command::Open},
                  {"recent file", Command::RecentFile},
                  {"Exit", Command::Exit},
                  {"close box", Command::CloseBox}};
  for (const auto& command : commands) {
    // Four rows for each of the five commands, 20 in all. NoButton stands for the unmodified
    // document, where no prompt may appear.
    QTest::addRow("%s, unmodified", command.pszName) << command.command << false << QMessageBox::NoButton;
    QTest::addRow("%s, Yes", command.pszName) << command.command << true << QMessageBox::Yes;
    QTest::addRow("%s, No", command.pszName) << command.command << true << QMessageBox::No;
    QTest::addRow("%s, Cancel", command.pszName) << command.command << true << QMessageBox::Cancel;
  }
}

// Goes through each command with each answer. The script is built from the row first, then the
// command runs, and then the dialogs seen, the files on disk and the document are compared with
// what the answer should lead to.
void TestDocumentLifecycle::savePrompt() {
  QFETCH(Command, command);
  QFETCH(bool, bModified);
  QFETCH(QMessageBox::StandardButton, answer);
  RunningProgram program;
  CMainFrame& frame = program.Frame();
  CKorvaneDoc& doc = program.Doc();
  const auto other = WriteDocument(Files() / "other.kvn", "Other Client");
  const auto saved = Files() / "saved.kvn";
  // The other file among the recent ones, the document untitled again.
  DialogScript script;
  // Opening the file makes it the first recent file, which the RecentFile rows choose; New then
  // takes the document back to having no name, so that Yes has to ask for one.
  script.Then(DialogScript::Choose(other));
  frame.GetAction(ID_FILE_OPEN)->trigger();
  frame.GetAction(ID_FILE_NEW)->trigger();
  QVERIFY(script.Done());
  script.Clear();
  doc.m_strClient = "Edited";
  // The client is changed in the unmodified rows too, so these show that the prompt goes by the
  // flag and not by comparing values.
  doc.SetModifiedFlag(bModified);

  // The answers go in the order the dialogs open. For Open with Yes they are the prompt, Save As
  // for the untitled document, then the Open dialog; for Open with Cancel the prompt is the only
  // one.
  if (bModified) script.Then(DialogScript::Press(answer));
  if (answer == QMessageBox::Yes) script.Then(DialogScript::Choose(saved));
  // True for NoButton as well: without a prompt the command simply goes on.
  const bool bGoesOn = answer != QMessageBox::Cancel;
  if (command == Command::Open && bGoesOn) script.Then(DialogScript::Choose(other));
  switch (command) {
    case Command::New: frame.GetAction(ID_FILE_NEW)->trigger(); break;
    case Command::Open: frame.GetAction(ID_FILE_OPEN)->trigger(); break;
    case Command::RecentFile: frame.GetAction(ID_FILE_MRU_FILE1)->trigger(); break;
    case Command::Exit: frame.GetAction(ID_APP_EXIT)->trigger(); break;
    // Closes the window itself rather than through the menu, so the prompt has to come from the
    // window's close handling.
    case Command::CloseBox: frame.close(); break;
  }
  QVERIFY(script.Done());
  QCOMPARE(script.Texts(), bModified ? QStringList{QStringLiteral("Save changes to Untitled?")} : QStringList());
  // The captions expected, built in the same order as the script: Open with Yes gives "Korvane",
  // "Save As", "Open"; New without changes gives none.
  QStringList captions;
  if (bModified) captions << QStringLiteral("Korvane");
  if (answer == QMessageBox::Yes) captions << QStringLiteral("Save As");
  if (command == Command::Open && bGoesOn) captions << QStringLiteral("Open");
  QCOMPARE(script.Captions(), captions);
  // Yes saves first, under a name the user chooses.
  QCOMPARE(std::filesystem::exists(saved), answer == QMessageBox::Yes);
  if (answer == QMessageBox::Yes) QVERIFY(testutil::TempDir::Read(saved).find("Edited") != std::string::npos);

  // After Cancel the window, the title, the edit and the modified flag are all as they were before
  // the command.
  if (!bGoesOn) {
    QVERIFY(frame.isVisible());
    QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));
    QCOMPARE(doc.m_strClient, std::string("Edited"));
    QVERIFY(doc.IsModified());
    return;
  }
  switch (command) {
    case Command::New:
      QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));
      // As in newKeepsTheValues, New keeps the fields, whether or not they were saved.
      QCOMPARE(doc.m_strClient, std::string("Edited"));
      QVERIFY(!doc.IsModified());
      break;
    case Command::Open:
    case Command::RecentFile:
      QCOMPARE(program.Title(), QStringLiteral("other.kvn - Korvane"));
      QCOMPARE(doc.m_strClient, std::string("Other Client"));
      QVERIFY(!doc.IsModified());
      break;
    case Command::Exit:
    case Command::CloseBox:
      QVERIFY(!frame.isVisible());
      break;
  }
}

void TestDocumentLifecycle::saveOnAnUntitledDocumentIsSaveAs() {
  RunningProgram program;
  CMainFrame& frame = program.Frame();
  DialogScript script;
  // The first Save is cancelled: the document stays untitled, so the next Save has to ask again.
  script.Then(DialogScript::Cancel());
  frame.GetAction(ID_FILE_SAVE)->trigger();
  QCOMPARE(script.Captions(), QStringList{QStringLiteral("Save As")});
  QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));

  // Saved once, Save writes the same file without asking; Save As asks again.
  const auto first = Files() / "first.kvn";
  const auto second = Files() / "second.kvn";
  script.Then(DialogScript::Choose(first));
  frame.GetAction(ID_FILE_SAVE)->trigger();
  // A field set directly does not mark the document, so the flag is set by hand. The Save that
  // follows has no answer waiting: a dialog here would be noted as unexpected and make Done()
  // fail.
  program.Doc().m_strTask = "Level 2";
  program.Doc().SetModifiedFlag();
  frame.GetAction(ID_FILE_SAVE)->trigger();
  QVERIFY(testutil::TempDir::Read(first).find("Level 2") != std::string::npos);
  // This answer is meant for Save As alone. If the click on the toolbar's Save opened a dialog, it
  // would use up the answer and leave Save As without one.
  script.Then(DialogScript::Choose(second));
  QTest::mouseClick(qobject_cast<QWidget*>(frame.GetToolBar()->widgetForAction(frame.GetAction(ID_FILE_SAVE))),
                    Qt::LeftButton);
  frame.GetAction(ID_FILE_SAVE_AS)->trigger();
  QVERIFY(script.Done());
  // Captions add up from the start of the test: the cancelled Save, the Save that chose the first
  // file, and Save As. The Save from the menu and the one from the toolbar after that opened
  // nothing.
  QCOMPARE(script.Captions(), (QStringList{"Save As", "Save As", "Save As"}));
  QCOMPARE(program.Title(), QStringLiteral("second.kvn - Korvane"));
  // Nothing was edited between the two saves, so the files must be the same byte for byte.
  QCOMPARE(testutil::TempDir::Read(second), testutil::TempDir::Read(first));
}

void TestDocumentLifecycle::theFileDialogsOfferAllFilesAndAppendNothing() {
  RunningProgram program;
  CMainFrame& frame = program.Frame();
  DialogScript script;
  QStringList filters;
  // Starts as a text no dialog would give, so an empty suffix below shows that it was read from
  // the dialog.
  QString strSuffix = QStringLiteral("unset");
  QString strOffered;
  // Runs before the dialog is answered, so it sees what the dialog offers on its own. The name on
  // offer is noted only when saving; value(0) gives an empty text if nothing is selected.
  const auto look = [&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    filters << files.nameFilters();
    strSuffix = files.defaultSuffix();
    if (files.acceptMode() == QFileDialog::AcceptSave) strOffered = files.selectedFiles().value(0);
  };
  const auto plain = Files() / "panel without extension";
  script.Then(DialogScript::Inspect(look, DialogScript::Choose(plain)));
  frame.GetAction(ID_FILE_SAVE_AS)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(filters, QStringList{QStringLiteral("All files (*)")});
  QCOMPARE(strSuffix, QString());
  QCOMPARE(QFileInfo(strOffered).fileName(), QStringLiteral("Untitled.kvn"));
  // The name as typed.
  QVERIFY(std::filesystem::exists(plain));
  QCOMPARE(program.Title(), QStringLiteral("panel without extension - Korvane"));

  // look appends to the list, so it is emptied to show the Open dialog's filters alone.
  filters.clear();
  script.Then(DialogScript::Inspect(look, DialogScript::Choose(plain)));
  frame.GetAction(ID_FILE_OPEN)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(filters, QStringList{QStringLiteral("All files (*)")});
  QCOMPARE(script.Captions().last(), QStringLiteral("Open"));
  // Save As offers the document's own file once it has one.
  script.Then(DialogScript::Inspect(look, DialogScript::Cancel()));
  // Cancelled after look has run, so this only reads the name on offer, now the full path of the
  // saved file instead of Untitled.kvn.
  frame.GetAction(ID_FILE_SAVE_AS)->trigger();
  QCOMPARE(strOffered, Q(plain));
}

// File New once left the Open dialog in the folder the program was started
// from, where a bare name typed gave "File not found".
void TestDocumentLifecycle::openAfterNewStartsWhereTheUserWasWorking() {
  // Two folders, so that starting in the right one cannot be chance: the file is in "work", while
  // the process runs in "started here".
  const std::filesystem::path work = Files() / "work";
  const std::filesystem::path elsewhere = Files() / "started here";
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(elsewhere);
  const auto pier = WriteDocument(work / "pier.kvn", "Pier Client");
  const QString strPrevious = QDir::currentPath();
  QDir::setCurrent(Q(elsewhere));
  QString strStart;
  const auto look = [&](QDialog& dialog) { strStart = static_cast<QFileDialog&>(dialog).directory().absolutePath(); };
  // As a user types a name in the dialog's folder and presses Enter.
  const auto typeName = [](const QString& strName) {
    // Unlike Choose, which selects a full path, this types the bare name, so the file is found
    // only if the dialog is already in its folder.
    return [strName](QDialog& dialog) {
      auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!pName) qWarning("no name box in \"%s\"", qPrintable(dialog.windowTitle()));
      if (pName) pName->setText(strName);
      dialog.accept();
    };
  };
  {
    // This program ends with the block, so the one after it can know the folder only from what was
    // stored.
    RunningProgram program;
    CMainFrame& frame = program.Frame();
    DialogScript script;
    script.Then(DialogScript::Choose(pier));
    frame.GetAction(ID_FILE_OPEN)->trigger();
    QVERIFY(script.Done());
    frame.GetAction(ID_FILE_NEW)->trigger();
    QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));
    // look notes the folder first, then the name is typed into the same dialog.
    script.Then(DialogScript::Inspect(look, typeName(QStringLiteral("pier.kvn"))));
    frame.GetAction(ID_FILE_OPEN)->trigger();
    QVERIFY(script.Done());
    QCOMPARE(strStart, Q(work));
    QCOMPARE(program.Title(), QStringLiteral("pier.kvn - Korvane"));
    QCOMPARE(program.Doc().m_strClient, std::string("Pier Client"));
  }
  // The next run starts there too.
  RunningProgram program;
  DialogScript script;
  script.Then(DialogScript::Inspect(look, DialogScript::Cancel()));
  program.Frame().GetAction(ID_FILE_SAVE_AS)->trigger();
  QVERIFY(script.Done());
  // Put back before the last check, because a check that fails leaves the function at once.
  QDir::setCurrent(strPrevious);
  QCOMPARE(strStart, Q(work));
}

void TestDocumentLifecycle::whereTheFileDialogsStart_data() {
  QTest::addColumn<int>("nCommand");
  QTest::addColumn<QString>("strLastUsed");  // "gone": a folder since removed
  QTest::addColumn<bool>("bDocumentsFolder");
  QTest::addColumn<bool>("bDocumentOpen");
  QTest::addColumn<QString>("strExpected");  // last, documents, home, document
  // Both dialogs follow the same order: the open document's folder, the last one used if it still
  // exists, the documents folder, then home. With five rows each, the table has 10.
  for (const int nCommand : {ID_FILE_OPEN, ID_FILE_SAVE_AS}) {
    const QByteArray name = nCommand == ID_FILE_OPEN ? "Open: " : "Save As: ";
    QTest::newRow(name + "first run") << nCommand << "" << true << false << "documents";
    QTest::newRow(name + "first run, no documents folder") << nCommand << "" << false << false << "home";
    QTest::newRow(name + "last used") << nCommand << "last" << true << false << "last";
    QTest::newRow(name + "last used is gone") << nCommand << "gone" << true << false << "documents";
    QTest::newRow(name + "the document's folder first") << nCommand << "last" << true << true << "document";
  }
}

void TestDocumentLifecycle::whereTheFileDialogsStart() {
  QFETCH(int, nCommand);
  QFETCH(QString, strLastUsed);
  QFETCH(bool, bDocumentsFolder);
  QFETCH(bool, bDocumentOpen);
  QFETCH(QString, strExpected);
  // Checks first that Qt takes Documents in the home folder as the documents folder, since the
  // rows with and without one depend on making exactly that folder.
  const QString strDocuments = QDir::home().filePath(QStringLiteral("Documents"));
  QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), strDocuments);
  if (bDocumentsFolder) QVERIFY(QDir().mkpath(strDocuments));
  // A local object, so that Documents is removed on every way out from here, a failed check
  // included. It goes with everything in it.
  const struct RemoveDocuments {
    QString strPath;
    ~RemoveDocuments() { QDir(strPath).removeRecursively(); }
  } removeDocuments{strDocuments};
  const std::filesystem::path last = Files() / "last";
  std::filesystem::create_directories(last);
  // A folder becomes the last one used only by use, so a first program saves a file there and
  // ends. For "gone" the folder is removed after that, which leaves a stored name that leads
  // nowhere.
  if (!strLastUsed.isEmpty()) {
    const std::filesystem::path used = strLastUsed == QStringLiteral("gone") ? Files() / "gone" : last;
    std::filesystem::create_directories(used);
    RunningProgram program;
    DialogScript script;
    script.Then(DialogScript::Choose(used / "kept.kvn"));
    program.Frame().GetAction(ID_FILE_SAVE_AS)->trigger();
    QVERIFY(script.Done());
    if (strLastUsed == QStringLiteral("gone")) std::filesystem::remove_all(used);
  }
  const std::filesystem::path own = Files() / "own";
  std::filesystem::create_directories(own);
  // An empty path starts the program without a document. The document's folder differs from the
  // last one used, so the row with both shows which comes first.
  const std::filesystem::path file = bDocumentOpen ? WriteDocument(own / "own.kvn", "Own") : std::filesystem::path();

  RunningProgram program(file);
  QVERIFY(program.bStarted);
  QString strStart;
  DialogScript script;
  script.Then(DialogScript::Inspect(
      [&](QDialog& dialog) { strStart = static_cast<QFileDialog&>(dialog).directory().absolutePath(); },
      DialogScript::Cancel()));
  program.Frame().GetAction(nCommand)->trigger();
  QVERIFY(script.Done());
  // Turns the row's keyword into a folder. The real paths are known only now, as the temporary
  // folder is made anew for each row.
  const QString strWanted = strExpected == QStringLiteral("last")        ? Q(last)
                            : strExpected == QStringLiteral("documents") ? strDocuments
                            : strExpected == QStringLiteral("document")  ? Q(own)
                                                                         : QDir::homePath();
  QCOMPARE(strStart, strWanted);
}

// What stands in a save's way, and how the user asks for the save.
enum SaveObstacle { kNoObstacle, kFileSizeLimit, kFolderInItsPlace };
// Plain enums, so that they turn into the int columns of the table without being registered with
// Qt.
enum SaveRequest { kSaveAsMenu, kSaveMenu, kSaveKeys };

// A file size limit makes a write fail partway, as a full disk does.
class FileSizeLimit {
 public:
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with EFBIG instead, the "File too large" the test looks for.
  explicit FileSizeLimit(rlim_t nBytes) : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    struct rlimit tiny = m_saved;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    tiny.rlim_cur = nBytes;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  // The limit is lifted before the signal handler comes back, so no write in between can end the
  // process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  // A copy would restore the limit and the handler a second time.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*m_previousHandler)(int);
  struct rlimit m_saved {};
};

void TestDocumentLifecycle::savesThatFailChangeNothing_data() {
  QTest::addColumn<int>("nRequest");
  QTest::addColumn<QString>("strSaveAsTarget");
  QTest::addColumn<int>("nObstacle");
  QTest::addColumn<QString>("strReason");
  // Counts what is in the test's folder afterwards: 1 is panel.kvn alone, 2 is moved.kvn beside
  // the folder that took the name panel.kvn.
  QTest::addColumn<int>("nEntriesAfter");
  // Permission bits do not stop root; /proc takes no new files from anyone.
  // (Not /proc itself: a file dialog showing it as root reads /proc/kmsg,
  // which waits for the kernel's next message.)
  QTest::newRow("read-only folder") << int(kSaveAsMenu) << "/proc/self/fdinfo/panel.kvn" << int(kNoObstacle) << ""
                                    << 1;
  // Saved to the document's own file, so no target is given; the old text has to survive a write
  // that stops partway.
  QTest::newRow("full disk") << int(kSaveMenu) << "" << int(kFileSizeLimit) << "File too large" << 1;
  // The file gave way to a folder since it was opened; saved by its key.
  QTest::newRow("target is a folder") << int(kSaveKeys) << "" << int(kFolderInItsPlace) << "it is a folder" << 2;
}

// After a save that fails, the document keeps its path, edit and modified flag, the old file keeps
// its bytes, and one message names the target and the reason.
void TestDocumentLifecycle::savesThatFailChangeNothing() {
  QFETCH(int, nRequest);
  QFETCH(QString, strSaveAsTarget);
  QFETCH(int, nObstacle);
  QFETCH(QString, strReason);
  QFETCH(int, nEntriesAfter);
  RunningProgram program;
  CMainFrame& frame = program.Frame();
  CKorvaneDoc& doc = program.Doc();
  const auto path = WriteDocument(Files() / "panel.kvn", "Old Client");
  // The bytes before the save, to compare with the file afterwards.
  const std::string strOld = testutil::TempDir::Read(path);
  DialogScript script;
  script.Then(DialogScript::Choose(path));
  frame.GetAction(ID_FILE_OPEN)->trigger();
  doc.m_strClient = "New Client";
  doc.SetModifiedFlag();
  script.Clear();

  // Without a Save As target the save goes to the document's own file, and the message must name
  // that.
  const std::filesystem::path target = strSaveAsTarget.isEmpty() ? path : platform::ToPath(strSaveAsTarget);
  if (nObstacle == kFolderInItsPlace) {
    // Moved instead of deleted, so that its bytes can still be compared at the end.
    std::filesystem::rename(path, Files() / "moved.kvn");
    std::filesystem::create_directory(path);
  }
  // The limit holds for the whole process, so it is set only once the document is written and
  // opened, and reset right after the save, before anything else is checked. 64 bytes let a write
  // begin but not end.
  std::optional<FileSizeLimit> limit;
  if (nObstacle == kFileSizeLimit) limit.emplace(64);
  // Only Save As opens a file dialog before the error message; the other two go straight to the
  // message.
  if (nRequest == kSaveAsMenu) script.Then(DialogScript::Choose(target));
  script.Then(DialogScript::Press(QMessageBox::Ok));
  switch (nRequest) {
    case kSaveAsMenu:
      frame.GetAction(ID_FILE_SAVE_AS)->trigger();
      break;
    case kSaveMenu:
      frame.GetAction(ID_FILE_SAVE)->trigger();
      break;
    default:
      // A shortcut reaches only the active window, so the keys wait until the window system has
      // activated it.
      frame.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&frame, testutil::kHangGuardMs));
      QTest::keySequence(frame.GetActiveView(), QKeySequence(QStringLiteral("Ctrl+S")));
      break;
  }
  limit.reset();
  QVERIFY(script.Done());
  QCOMPARE(script.Texts().size(), 1);
  const QString strMessage = script.Texts().front();
  QVERIFY2(strMessage.startsWith(QStringLiteral("Could not save \"%1\": ").arg(Q(target))), qPrintable(strMessage));
  QVERIFY2(strMessage.contains(strReason), qPrintable(strMessage));
  QVERIFY(doc.IsModified());
  // For Save As too the path stays that of the file opened, not of the target that failed.
  QCOMPARE(doc.GetPathName(), path);
  QCOMPARE(program.Title(), QStringLiteral("panel.kvn - Korvane"));
  QCOMPARE(doc.m_strClient, std::string("New Client"));
  // If the name now belongs to a folder, the old file is the one moved aside.
  const auto old = std::filesystem::is_regular_file(path) ? path : Files() / "moved.kvn";
  QCOMPARE(testutil::TempDir::Read(old), strOld);
  // Nothing left beside it.
  std::size_t nEntries = 0;
  // Counts the entries, so a temporary file left by the failed save would show as one too many.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Files())) ++nEntries;
  QCOMPARE(nEntries, static_cast<std::size_t>(nEntriesAfter));
}

void TestDocumentLifecycle::recentFilesThroughTheMenu() {
  std::vector<std::filesystem::path> paths;
  // Each document's client is its file name, which shows later which file was really opened.
  for (const char* pszName : {"a.kvn", "b.kvn", "c.kvn", "d.kvn", "e & f.kvn"})
    paths.push_back(WriteDocument(Files() / pszName, pszName));
  const auto item = [&](int n, const char* pszName) { return MenuItem(n, Files() / pszName); };
  {
    RunningProgram program;
    CMainFrame& frame = program.Frame();
    // With no recent files the menu shows one grey placeholder in their place.
    QCOMPARE(RecentItems(frame), QStringList{QStringLiteral("Recent File")});
    QVERIFY(!frame.GetAction(ID_FILE_MRU_FILE1)->isEnabled());

    DialogScript script;
    // Nothing is modified in between, so each Open shows only the file dialog. After five files
    // the list holds four, and a.kvn, the oldest, has dropped out.
    for (const auto& path : paths) {
      script.Then(DialogScript::Choose(path));
      frame.GetAction(ID_FILE_OPEN)->trigger();
    }
    QVERIFY(script.Done());
    // Four at most, the latest first; an ampersand in a name stays one.
    QCOMPARE(RecentItems(frame), (QStringList{item(1, "e & f.kvn"), item(2, "d.kvn"), item(3, "c.kvn"), item(4, "b.kvn")}));
    for (int i = 0; i < 4; ++i) QVERIFY(frame.GetAction(ID_FILE_MRU_FILE1 + i)->isEnabled());

    // Choosing one opens it and moves it to the front.
    frame.GetAction(ID_FILE_MRU_FILE1 + 2)->trigger();
    // The first recent file's command plus 2 is the third item, c. Those above it move down one
    // and b stays last, so nothing is listed twice.
    QCOMPARE(program.Title(), QStringLiteral("c.kvn - Korvane"));
    QCOMPARE(program.Doc().m_strClient, std::string("c.kvn"));
    QCOMPARE(RecentItems(frame), (QStringList{item(1, "c.kvn"), item(2, "e & f.kvn"), item(3, "d.kvn"), item(4, "b.kvn")}));

    // Saving puts a file at the front too.
    script.Then(DialogScript::Choose(Files() / "g.kvn"));
    frame.GetAction(ID_FILE_SAVE_AS)->trigger();
    // A new name in a full list pushes out the last one, b.
    QCOMPARE(RecentItems(frame), (QStringList{item(1, "g.kvn"), item(2, "c.kvn"), item(3, "e & f.kvn"), item(4, "d.kvn")}));
    // The second item is c. Opening it puts it in front of g, and saving it then leaves the list
    // as it is, with no second entry.
    frame.GetAction(ID_FILE_MRU_FILE1 + 1)->trigger();
    frame.GetAction(ID_FILE_SAVE)->trigger();
    QCOMPARE(RecentItems(frame), (QStringList{item(1, "c.kvn"), item(2, "g.kvn"), item(3, "e & f.kvn"), item(4, "d.kvn")}));
    QVERIFY(script.Done());
  }
  // The next start has them, and their numbers choose them.
  RunningProgram again;
  CMainFrame& frame = again.Frame();
  QCOMPARE(RecentItems(frame), (QStringList{item(1, "c.kvn"), item(2, "g.kvn"), item(3, "e & f.kvn"), item(4, "d.kvn")}));
  QMenu* pMenu = frame.GetPopupMenu(0);
  pMenu->popup(frame.mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(pMenu, testutil::kHangGuardMs));
  // The key 3 picks the third item, e & f, whose name also has an ampersand of its own.
  QTest::keyClick(pMenu, Qt::Key_3);
  KORVANE_TRY_COMPARE(again.Title(), QStringLiteral("e & f.kvn - Korvane"));
}

void TestDocumentLifecycle::aRecentFileThatVanishedIsRemoved() {
  const auto kept = WriteDocument(Files() / "kept.kvn", "Kept");
  const auto gone = WriteDocument(Files() / "gone.kvn", "Gone");
  RunningProgram program;
  CMainFrame& frame = program.Frame();
  DialogScript script;
  // Opened in this order, so the file that is about to vanish comes first in the list.
  script.Then(DialogScript::Choose(kept)).Then(DialogScript::Choose(gone));
  frame.GetAction(ID_FILE_OPEN)->trigger();
  frame.GetAction(ID_FILE_OPEN)->trigger();
  // New, so that the open document is not itself the file being removed.
  frame.GetAction(ID_FILE_NEW)->trigger();
  std::filesystem::remove(gone);

  script.Clear();
  script.Then(DialogScript::Press(QMessageBox::Ok));
  frame.GetAction(ID_FILE_MRU_FILE1)->trigger();
  QVERIFY(script.Done());
  QCOMPARE(script.Texts(), QStringList{QStringLiteral("Could not open \"%1\": No such file or directory.").arg(Q(gone))});
  QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));
  // The failed open takes the entry out of the list, and the other file moves up to number 1.
  QCOMPARE(RecentItems(frame), QStringList{MenuItem(1, kept)});
  QVERIFY(!frame.GetAction(ID_FILE_MRU_FILE1 + 1)->isEnabled());

  // The last one gone too: the grey placeholder again.
  std::filesystem::remove(kept);
  script.Then(DialogScript::Press(QMessageBox::Ok));
  frame.GetAction(ID_FILE_MRU_FILE1)->trigger();
  QCOMPARE(RecentItems(frame), QStringList{QStringLiteral("Recent File")});
  QVERIFY(!frame.GetAction(ID_FILE_MRU_FILE1)->isEnabled());
  // The stored list is empty too, so the next start would not bring the entries back.
  QVERIFY(platform::LoadRecentFileList().IsEmpty());
}

void TestDocumentLifecycle::commandLineOpensTheFileGiven() {
  {
    RunningProgram program;
    QVERIFY(program.bStarted);
    QVERIFY(program.Frame().isVisible());
    QCOMPARE(program.Title(), QStringLiteral("Untitled - Korvane"));
  }
  const auto path = WriteDocument(Files() / "from the shell.kvn", "Shell Client");
  // As the shell passes it: relative to the folder the program starts in.
  const QString strPrevious = QDir::currentPath();
  QDir::setCurrent(Q(Files()));
  RunningProgram program("from the shell.kvn");
  // Put back as soon as the program has started. The document's path is compared with a full path
  // below, so the relative name must have been completed while the program was starting.
  QDir::setCurrent(strPrevious);
  QVERIFY(program.bStarted);
  QVERIFY(program.Frame().isVisible());
  QCOMPARE(program.Title(), QStringLiteral("from the shell.kvn - Korvane"));
  QCOMPARE(program.Doc().m_strClient, std::string("Shell Client"));
  QCOMPARE(program.Doc().GetPathName(), path);
  QVERIFY(!program.Doc().IsModified());
  QCOMPARE(RecentItems(program.Frame()), QStringList{MenuItem(1, path)});
}

// The shell's bytes reach the file system as they are: no text conversion
// on the way turns a Latin-1 name into another one.
void TestDocumentLifecycle::commandLineKeepsANameThatIsNotUtf8() {
  // The byte e9 is é in Latin-1. In UTF-8 it would begin a sequence of three bytes, but a dot
  // follows, so the name is not valid UTF-8.
  const auto path = WriteDocument(Files() / "caf\xe9.kvn", "Latin Client");
  RunningProgram program(path);
  QVERIFY(program.bStarted);
  QCOMPARE(program.Doc().m_strClient, std::string("Latin Client"));
  // Compares the path's bytes, which a detour through a QString could have changed.
  QCOMPARE(program.Doc().GetPathName(), path);
}

void TestDocumentLifecycle::commandLineFileThatDoesNotOpenEndsTheProgram() {
  const auto missing = Files() / "missing.kvn";
  // The script comes before the program, because the message opens while the program's constructor
  // runs.
  DialogScript script;
  script.Then(DialogScript::Press(QMessageBox::Ok));
  RunningProgram program(missing);
  QVERIFY(!program.bStarted);
  QVERIFY(script.Done());
  QCOMPARE(script.Texts(), QStringList{QStringLiteral("Could not open \"%1\": No such file or directory.").arg(Q(missing))});
  // No window may stay behind on the screen when the start fails.
  for (const QWidget* pWindow : QApplication::topLevelWidgets()) QVERIFY(!pWindow->isVisible());
  QVERIFY(platform::LoadRecentFileList().IsEmpty());
}

void TestDocumentLifecycle::commandLineTextsAndErrors_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("nExitCode");
  QTest::addColumn<QString>("strStdout");
  QTest::addColumn<QString>("strStderr");
  // The exit code is 0 when the text asked for was printed and 2 when the command line makes no
  // sense. Standard output has to begin with the text given; the error output only has to contain
  // it.
  QTest::newRow("--version") << QStringList{"--version"} << 0 << "Korvane 1.0.0.1\n" << "";
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: " << "";
  QTest::newRow("two files") << QStringList{"a.kvn", "b.kvn"} << 2 << ""
                             << "korvane: only one document can be opened at a time\n";
  QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2 << "" << "korvane: Unknown option 'colour'.\n";
  QTest::newRow("--results without --batch") << QStringList{"--results", "r.csv"} << 2 << ""
                                             << "korvane: --results goes with --batch\n";
}

// Runs the real executable as a process of its own, since exit codes and the two output streams
// can only be seen from outside.
void TestDocumentLifecycle::commandLineTextsAndErrors() {
  QFETCH(QStringList, arguments);
  QFETCH(int, nExitCode);
  QFETCH(QString, strStdout);
  QFETCH(QString, strStderr);
  QProcess process;
  process.start(QStringLiteral(KORVANE_EXECUTABLE), arguments);
  QVERIFY(process.waitForFinished(testutil::kHangGuardMs));
  // Checked before the exit code, which means nothing after a crash.
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), nExitCode);
  const QString strOut = QString::fromLocal8Bit(process.readAllStandardOutput());
  const QString strErr = QString::fromLocal8Bit(process.readAllStandardError());
  // Every text starts with the empty text, so a row that expects no output needs a check of its
  // own.
  if (strStdout.isEmpty()) {
    QVERIFY2(strOut.isEmpty(), qPrintable(strOut));
  } else {
    QVERIFY2(strOut.startsWith(strStdout), qPrintable(strOut));
  }
  // Qt may warn about the session first.
  QVERIFY2(strErr.contains(strStderr), qPrintable(strErr));
  // Only the beginning of the help was compared above, so the options that must be in it are
  // looked for here.
  if (arguments.front() == QLatin1String("--help"))
    for (const char* pszText : {"[FILE]", "--version", "--export <OUT>", "--batch <PANELS>"})
      QVERIFY2(strOut.contains(QLatin1String(pszText)), pszText);
}

// Over ssh or in a script there is no display: the command line is still
// read, and asking for the window says why there is none.
void TestDocumentLifecycle::commandLineWithoutADisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("nExitCode");
  QTest::addColumn<QString>("strStderr");
  QTest::newRow("the window") << QStringList{} << 2 << "korvane: there is no display to show the window on";
  QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2 << "korvane: Unknown option 'colour'.";
  QTest::newRow("--version") << QStringList{"--version"} << 0 << "";
}

void TestDocumentLifecycle::commandLineWithoutADisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(int, nExitCode);
  QFETCH(QString, strStderr);
  // A copy of this process's environment, so the child also gets the test's own PATH and data
  // folders.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes as well: if the tests run on a platform without a screen, such as
  // offscreen, the child would inherit it and show its window there instead of reporting that
  // there is no display.
  for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(pszName));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(KORVANE_EXECUTABLE), arguments);
  QVERIFY(process.waitForFinished(testutil::kHangGuardMs));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), nExitCode);
  const QString strErr = QString::fromLocal8Bit(process.readAllStandardError());
  QVERIFY2(strErr.contains(strStderr), qPrintable(strErr));
}

// Provides main with a QApplication, which the widgets need, and runs the slots. The class is
// defined in a source file, so what moc generates for it is included below.
QTEST_MAIN(TestDocumentLifecycle)
#include "document_lifecycle_test.moc"
