/*
 * Checks the calculation sheet at two levels: rendered inside the test process from a CKorvaneDoc,
 * and exported by the built program, whose files, exit status and messages are then read back.
 * Saved documents link the two, written here and opened by the program. Korvane() passes Qt
 * strings and suits ordinary names; RunIn() passes raw bytes, sets folder and environment, and so
 * serves tests of odd names, relative paths and whole messages. Export tests work in temporary
 * folders of their own, and many count the entries afterwards to catch leftovers. The sheet clock
 * is shared by the tests in this process and must be reset after use; it does not reach the
 * programs started.
 */
#include "tests/hang_guard.h"
#include "app/sheet_export.h"
#include "sheet/sheet_svg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <fstream>

#include "model/korvane_doc.h"
#include "sheet/sheet_state.h"
#include "tests/ordinary_user.h"
#include "tests/temp_dir.h"
#include "tests/image_difference.h"
#include "tests/user_locale.h"

namespace {

// RunProgram fills this by position, so the order of the fields counts: the two strings swapped
// would still compile.
struct CommandResult {
  int nExitCode;
  std::string strStdout;
  std::string strStderr;
};

// No shell is involved, so blanks and line breaks inside an argument arrive as given. A crash
// gives -1, which matches neither the 0 nor the 2 the tests expect, and the wait is bounded so
// that a hanging program cannot hold up the whole run. Bare names such as pdfinfo are looked up in
// PATH.
CommandResult RunProgram(const QString& strProgram, const QStringList& arguments) {
  QProcess process;
  process.start(strProgram, arguments);
  process.waitForFinished(testutil::kHangGuardMs);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// Runs in the test's own working directory and environment, which is why callers build file names
// from dir.Path() instead of giving relative ones.
CommandResult Korvane(const QStringList& arguments) { return RunProgram(QStringLiteral(KORVANE_EXECUTABLE), arguments); }

// fromStdString reads the bytes as UTF-8, so a name that is not UTF-8 would be changed here;
// KeepsEveryByteOfTheNames goes through RunIn for that reason.
QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

TEST(SheetImage, IsTheEightByElevenInchPageWithItsLinesAndWhiteTextCells) {
  const QImage image = RenderSheetImage(CKorvaneDoc(), 96);
  // 8 in x 96 = 768 and 11 in x 96 = 1056 pixels.
  ASSERT_EQ(image.size(), QSize(768, 1056));
  // Sheet positions are thousandths of an inch, so pixel = position x 96 / 1000: 750 gives 72 and
  // 500 gives 48. In the same way the right border at 7500 falls on column 720, and row 1008 is
  // 10.5 in down.
  EXPECT_EQ(image.pixel(72, 48), qRgb(0, 0, 0));    // border's top-left corner (750, -500)
  EXPECT_EQ(image.pixel(400, 48), qRgb(0, 0, 0));   // top border
  EXPECT_EQ(image.pixel(100, 1008), qRgb(0, 0, 0)); // bottom border left of the footer
  // The footer's white cell interrupts the bottom border along its length.
  EXPECT_EQ(image.pixel(300, 1008), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(720, 600), qRgb(0, 0, 0));  // right border
}

// The default sheet of 5 March 2001 at 96 dpi, against the committed picture
// (the faces come from pinned Debian packages). KORVANE_UPDATE_REFERENCE=1
// writes the picture anew after a deliberate change; look at it before
// committing it.
TEST(SheetImage, MatchesTheReferencePicture) {
  // The sheet shows the date, so the clock is held at the picture's day; otherwise the comparison
  // would depend on when the test runs.
  SetSheetClock([] { return std::time_t{983793600}; });
  const QImage image = RenderSheetImage(CKorvaneDoc(), 96).convertToFormat(QImage::Format_RGB32);
  // Reset before the first ASSERT: a failing ASSERT returns from the test at once and would leave
  // the fixed clock in place for the tests after it.
  SetSheetClock({});
  const QString strReference = QStringLiteral(KORVANE_TEST_DATA "/default_sheet_96dpi.png");
  // With the variable set, the picture is saved first and then read back below, so such a run
  // compares the image with itself. Only a later run without the variable checks anything against
  // the new picture.
  if (std::getenv("KORVANE_UPDATE_REFERENCE") != nullptr) {
    ASSERT_TRUE(image.save(strReference));
  }
  // Both images are brought to RGB32 so that the stored file's pixel format plays no part in the
  // comparison.
  const QImage reference = QImage(strReference).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(reference.isNull()) << strReference.toStdString();
  // A share below 0.2 percent is let through, where the locale test below asks for identical
  // pixels.
  EXPECT_LT(testutil::DifferingShare(image, reference), 0.002);
}

TEST(SheetImage, DoesNotDependOnTheUsersLocale) {
  // Both renderings use the same fixed time, so a change of day between them cannot pass for an
  // effect of the locale.
  SetSheetClock([] { return std::time_t{983793600}; });
  const QImage before = RenderSheetImage(CKorvaneDoc(), 96);
  QImage german;
  {
    // German writes 0,375 for 0.375, so a number formatted through the user's locale would show up
    // as different pixels.
    testutil::UserLocale locale("de_DE.UTF-8");
    german = RenderSheetImage(CKorvaneDoc(), 96);
  }
  SetSheetClock({});
  EXPECT_TRUE(before == german);
}

TEST(SheetExport, PdfIsOneLetterPageWithTheSheetAsText) {
  testutil::TempDir dir;
  const auto pdf = dir.Path() / "sheet.pdf";
  // The blanks around 12 are deliberate: the value must still be read as a number and appear below
  // as 12.0'.
  const CommandResult result = Korvane({"--export", Q(pdf), "--client", "Acme Steel", "--side-a", " 12 "});
  ASSERT_EQ(result.nExitCode, 0) << result.strStderr;

  const CommandResult info = RunProgram("pdfinfo", {Q(pdf)});
  EXPECT_NE(info.strStdout.find("Pages:           1\n"), std::string::npos) << info.strStdout;
  // In points of 1/72 in, 612 x 792 is 8.5 x 11 in. The PDF page is thus half an inch wider than
  // the 8 in wide image that RenderSheetImage gives.
  EXPECT_NE(info.strStdout.find("612 x 792 pts (letter)"), std::string::npos) << info.strStdout;
  // Both pictures kept losslessly, each in its own colours (the logo's 16 a
  // palette): a JPEG figure would blur its formulas.
  const CommandResult images = RunProgram("pdfimages", {"-list", Q(pdf)});
  // The columns read here are width, height, colour space, components, bits per component and
  // encoding. A JPEG would be listed as "jpeg" instead of "image".
  EXPECT_NE(images.strStdout.find("520   510  rgb     3   8  image"), std::string::npos) << images.strStdout;
  // Four bits for each pixel are enough to index 16 palette colours, since 2^4 = 16.
  EXPECT_NE(images.strStdout.find("32    33  index   1   4  image"), std::string::npos) << images.strStdout;
  EXPECT_EQ(images.strStdout.find("jpeg"), std::string::npos) << images.strStdout;
  const CommandResult text = RunProgram("pdftotext", {"-layout", Q(pdf), "-"});
  for (const char* pszText : {"Acme Steel", "Your Project", "Plate Size: a x b", "12.0'", "for a single diagonal, or",
                              "for two double X members.", "Formulation:", "tp= 0.375"})
    EXPECT_NE(text.strStdout.find(pszText), std::string::npos) << pszText << "\n" << text.strStdout;
  // The diameter sign reads as what it shows.
  EXPECT_NE(text.strStdout.find("Use \u03C6     22 x   1.116"), std::string::npos) << text.strStdout;
  // In the Symbol encoding φ sits at the code of the letter f, so a text layer made from the bare
  // codes would read "Use f".
  EXPECT_EQ(text.strStdout.find("Use f"), std::string::npos) << text.strStdout;
}

TEST(SheetExport, SvgHoldsTheGeometryInPageUnits) {
  testutil::TempDir dir;
  const auto svg = dir.Path() / "sheet.svg";
  const CommandResult result = Korvane({"--export", Q(svg)});
  ASSERT_EQ(result.nExitCode, 0) << result.strStderr;
  const std::string strSvg = testutil::TempDir::Read(svg);
  // The view box has 1000 units to the inch, and y grows downwards. The first line is the top
  // border, the same one the pixel test finds at row 48. The blue rectangle of 1667 x 832 keeps
  // the roughly 2:1 shape of the default plate, 20 ft by 10 ft. Runs of blanks inside a text are
  // part of what is compared, and the foot mark must come out escaped as &apos;.
  for (const char* pszPart : {"viewBox=\"0 0 8000 11000\"",
                              "<line x1=\"750\" y1=\"500\" x2=\"7500\" y2=\"500\"",
                              "<line x1=\"900\" y1=\"1870\" x2=\"1345\" y2=\"1870\"",
                              "<rect x=\"4816\" y=\"2000\" width=\"1667\" height=\"832\" fill=\"#ffffff\" stroke=\"#0000ff\"",
                              "<polygon points=\"7033,1999 7003,2099 7063,2099\"",
                              ">Your Client</text>", ">Use         22 x    1.184 for a single diagonal, or</text>",
                              ">a=    10.00&apos;</text>", "<text x=\"6683\" "})
    EXPECT_NE(strSvg.find(pszPart), std::string::npos) << pszPart;
}

// Saves in this process and opens in the program, so the values must survive the file format. The
// sides and thickness differ from the defaults, and the result line would show it if the program
// fell back on those; the name checks text beyond ASCII.
TEST(SheetExport, ReadsASavedDocument) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  doc.m_fSideA = 30;
  doc.m_fSideB = 12;
  doc.m_fThickness = 0.5f;
  doc.m_strEngineer = "Zoë";
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "panel.kvn").Ok());
  const auto svg = dir.Path() / "panel.svg";
  ASSERT_EQ(Korvane({"--export", Q(svg), Q(dir.Path() / "panel.kvn")}).nExitCode, 0);
  const std::string strSvg = testutil::TempDir::Read(svg);
  EXPECT_NE(strSvg.find(">Use         34 x    1.705 for a single diagonal, or</text>"), std::string::npos);
  EXPECT_NE(strSvg.find(">Zoë</text>"), std::string::npos);
}

TEST(SheetExport, RefusesBadRequestsAndLeavesNoFile) {
  testutil::TempDir dir;
  const QString out = Q(dir.Path() / "sheet.pdf");
  struct Case {
    QStringList arguments;
    std::string strMessage;
  };
  // Messages are matched in part, since some hold the temporary folder's path. The limits are
  // those of a float, about 3.40e38: 1e39 is past it at once, while 1.04e38 fits as a number but
  // 1.04e38 m is about 3.41e38 ft. So a metric side is also refused when only its value in feet is
  // too large.
  const std::vector<Case> cases = {
      {{"--export", out, "--thickness", "3/8"}, "--thickness: '3/8' is not a number"},
      {{"--export", out, "--side-a", "1e39"}, "--side-a: '1e39' is too large for Korvane"},
      {{"--export", out, "--side-a", "1.5 ft"}, "--side-a: '1.5 ft' is not a number"},
      {{"--export", out, "--poisson", "inf"}, "is not a number"},
      {{"--export", out, "--colour", "red"}, "Unknown option 'colour'"},
      {{"--export", out, Q(dir.Path() / "missing.kvn")}, "missing.kvn"},
      {{"--export", Q(dir.Path() / "sheet.docx")}, "must end in .pdf, .png or .svg"},
      {{"--export", Q(dir.Path() / "no folder" / "sheet.pdf")}, "No such file or directory"},
      {{"--export", Q(dir.Path() / "sheet.png"), "--dpi", "0"}, "--dpi"},
      {{"--export", out, "--units", "SI"}, "--units: 'SI' is not us or metric"},
      {{"--export", out, "--units", "metric", "--side-a", "1.04e38"}, "--side-a: '1.04e38' is too large for Korvane"},
      {{"--export", out, "--units", "metric", "--side-b", "3.05 m"}, "--side-b: '3.05 m' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandResult result = Korvane(c.arguments);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_NE(result.strStderr.find(c.strMessage), std::string::npos) << result.strStderr;
    // Zero entries means that neither the output nor a temporary file remains, whichever stage
    // refused the request.
    EXPECT_EQ(dir.EntryCount(), 0u);
  }
}

}  // namespace

namespace {

// Texts from files may hold line breaks; the sheet shows each text on one line.
TEST(SheetExport, LineBreaksInTextsShowAsBlanks) {
  // The tab and the line break each turn into one blank. The SVG is checked through the function
  // directly and the PDF through the program, where the break arrives inside a command-line
  // argument.
  CKorvaneDoc doc;
  doc.m_strClient = "Acme\nSteel\tWorks";
  EXPECT_NE(RenderSheetSvg(doc).find(">Acme Steel Works</text>"), std::string::npos);
  testutil::TempDir dir;
  const auto pdf = dir.Path() / "sheet.pdf";
  ASSERT_EQ(Korvane({"--export", Q(pdf), "--client", "Acme\nSteel"}).nExitCode, 0);
  EXPECT_NE(RunProgram("pdftotext", {Q(pdf), "-"}).strStdout.find("Acme Steel"), std::string::npos);
}

}  // namespace

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "tests/export/run_korvane.h"

namespace {

// The options are a copy whose folder is overwritten, so a folder set by the caller has no effect.
// As the program starts inside dir, arguments can be relative names; messages repeat them as
// given, which lets tests compare standard error whole.
testutil::RunResult RunIn(const testutil::TempDir& dir, const std::vector<std::string>& arguments,
                        testutil::RunOptions options = {}) {
  options.folder = dir.Path();
  return testutil::RunProgram(KORVANE_EXECUTABLE, arguments, options);
}

// The closing tag is asked for as well as the start, so that output cut short does not count as an
// SVG.
bool IsSvg(const std::string& str) { return str.starts_with("<?xml") && str.find("</svg>") != std::string::npos; }

// Outputs that are not plain files: the sheet goes where the link leads,
// or into the device or FIFO, and nothing is renamed over any of them.
TEST(SheetExport, WritesThroughLinksAndIntoDevicesAndFifos) {
  {
    testutil::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "shared");
    dir.Write("shared/panel.svg", "old");
    // A relative link target is resolved from the folder the link lies in, so this leads to
    // dir/shared/panel.svg.
    std::filesystem::create_symlink("shared/panel.svg", dir.Path() / "panel.svg");
    const testutil::RunResult result = RunIn(dir, {"--export", "panel.svg"});
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    // A rename over the name given would replace the link by a plain file and leave "old" in
    // shared/; this check and the next tell the two outcomes apart.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "panel.svg"));
    EXPECT_TRUE(IsSvg(testutil::TempDir::Read(dir.Path() / "shared" / "panel.svg")));
    // The folder shared and the link: entries are counted at the top level only.
    EXPECT_EQ(dir.EntryCount(), 2u);
  }
  {
    testutil::TempDir dir;
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.svg").c_str(), 0600), 0);
    std::string strRead;
    // Opening a FIFO for writing blocks until someone opens it for reading, so the reader must be
    // under way before the program, which RunIn waits for, is started.
    std::thread reader([&] { strRead = testutil::TempDir::Read(dir.Path() / "pipe.svg"); });
    const testutil::RunResult result = RunIn(dir, {"--export", "pipe.svg"});
    // The reader ends when the program closes its end of the pipe. strRead belongs to that thread
    // until the join, so it must not be looked at earlier.
    reader.join();
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    EXPECT_TRUE(IsSvg(strRead));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "pipe.svg"));
  }
  testutil::TempDir dir;
  // On Linux, character devices 1,3 and 1,7 are the null and the full device: the first swallows
  // every write, the second fails every write with ENOSPC. Making nodes needs privileges an
  // ordinary user lacks, hence the skip; the link and FIFO parts above have already run by then.
  if (::mknod((dir.Path() / "null.svg").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
      ::mknod((dir.Path() / "full.svg").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  const testutil::RunResult null = RunIn(dir, {"--export", "null.svg"});
  EXPECT_EQ(null.nExitCode, 0) << null.strStderr;
  EXPECT_EQ(null.strStderr, "");
  const testutil::RunResult full = RunIn(dir, {"--export", "full.svg"});
  EXPECT_EQ(full.nExitCode, 2);
  // The full device can be opened and fails only on writing, so this shows that a late write error
  // reaches the exit status and the message.
  EXPECT_EQ(full.strStderr, "korvane: could not write \"full.svg\": No space left on device\n");
  EXPECT_TRUE(std::filesystem::is_character_file(dir.Path() / "null.svg"));
  EXPECT_TRUE(std::filesystem::is_character_file(dir.Path() / "full.svg"));
  // Still just the two nodes: no temporary file was left beside them, even after the failed write.
  EXPECT_EQ(dir.EntryCount(), 2u);
}

// Names are bytes: not UTF-8, or as long as the file system allows.
TEST(SheetExport, KeepsEveryByteOfTheNames) {
  struct Case {
    const char* pszName;
    std::string strDocument;
    std::string strOutput;
  };
  // A lone E9 byte is é in Latin-1 but not valid UTF-8. The long names have 246 + 4 = 250 bytes,
  // and Linux file systems commonly allow 255, so a temporary name made by adding more than five
  // bytes to the output's name could not be created.
  const std::vector<Case> cases = {
      {"not UTF-8", "caf\xE9.kvn", "out\xE9.svg"},
      {"250 bytes", std::string(246, 'd') + ".kvn", std::string(246, 'o') + ".svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    CKorvaneDoc doc;
    doc.m_strClient = "Café Nord";
    ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / c.strDocument).Ok());
    dir.Write(c.strOutput, "old");  // replaced, with a temporary of a shorter name
    const testutil::RunResult result = RunIn(dir, {"--export", c.strOutput, c.strDocument});
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    EXPECT_NE(testutil::TempDir::Read(dir.Path() / c.strOutput).find(">Café Nord</text>"), std::string::npos);
    EXPECT_EQ(dir.EntryCount(), 2u);
  }
}

// Every way the command line can go wrong without a file changing: the
// message whole, exit status 2, the folder as it was.
TEST(SheetExport, RefusesAnOutputThatIsTheDocument) {
  struct Case {
    std::vector<std::string> arguments;
    std::string strMessage;
  };
  // The same file is reached by its own name, by a detour through a folder, by a symbolic link and
  // by a hard link. Resolving paths settles the first three, but a hard link is an equal second
  // name, so only the identity of the file itself gives it away.
  const std::vector<Case> cases = {
      {{"--export", "panel.svg", "panel.svg"}, "korvane: \"panel.svg\" is the document FILE itself; name another file\n"},
      {{"--export", "./sub/../panel.svg", "panel.svg"},
       "korvane: \"./sub/../panel.svg\" is the document FILE itself; name another file\n"},
      {{"--export", "link.svg", "panel.svg"}, "korvane: \"link.svg\" is the document FILE itself; name another file\n"},
      {{"--export", "hard.svg", "panel.svg"}, "korvane: \"hard.svg\" is the document FILE itself; name another file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    testutil::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    CKorvaneDoc doc;
    // The document is saved under an .svg name so that the output passes the check of its ending
    // and the refusal can only come from its being the document.
    ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "panel.svg").Ok());
    const std::string strDocument = testutil::TempDir::Read(dir.Path() / "panel.svg");
    std::filesystem::create_symlink("panel.svg", dir.Path() / "link.svg");
    std::filesystem::create_hard_link(dir.Path() / "panel.svg", dir.Path() / "hard.svg");
    const testutil::RunResult result = RunIn(dir, c.arguments);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, c.strMessage);
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "panel.svg"), strDocument);
    // panel.svg, sub, link.svg and hard.svg, with nothing added.
    EXPECT_EQ(dir.EntryCount(), 4u);
  }
}

TEST(SheetExport, ADocumentValueTooLargeIsSaidSo) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "big.kvn").Ok());
  std::string strText = testutil::TempDir::Read(dir.Path() / "big.kvn");
  // The 12 characters replaced are exactly "side_a": 10 with its quotes, as the default document
  // is saved. Should the format or the default change, find returns npos and replace throws, so
  // the test fails instead of going on with an unchanged file. 1e400 is beyond even a double,
  // whose limit is about 1.8e308, so the message has to quote the file's own text.
  strText.replace(strText.find("\"side_a\": 10"), 12, "\"side_a\": 1e400");
  dir.Write("big.kvn", strText);
  const testutil::RunResult result = RunIn(dir, {"--export", "sheet.svg", "big.kvn"});
  EXPECT_EQ(result.nExitCode, 2);
  EXPECT_EQ(result.strStderr, "korvane: Could not open \"big.kvn\": plate.side_a: '1e400' is too large for Korvane.\n");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// A file the engineer may write, in a folder that takes no new files.
TEST(SheetExport, NamesAFolderThatTakesNoNewFiles) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  testutil::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "plans");
  dir.Write("plans/sheet.svg", "approved");
  std::filesystem::permissions(dir.Path() / "plans" / "sheet.svg", std::filesystem::perms(0666));
  // The program runs as another user when the test runs as root, so the outer folder must be open
  // to that user; otherwise the refusal would come from there and not from plans/.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
  // Set last, since the file inside has to be made while the folder still takes new ones. Mode
  // 0555 lets anyone enter and list but not create.
  std::filesystem::permissions(dir.Path() / "plans", std::filesystem::perms(0555));
  testutil::RunOptions options;
  // Root passes over permission bits, so without this the export would succeed in a root
  // container.
  options.bOrdinaryUser = true;
  options.environment["HOME"] = "/nonexistent";
  const testutil::RunResult result = RunIn(dir, {"--export", "plans/sheet.svg"}, options);
  EXPECT_EQ(result.nExitCode, 2);
  EXPECT_EQ(result.strStderr,
            "korvane: could not write \"plans/sheet.svg\": cannot create a file in plans/: Permission denied\n");
  // The file itself was writable, so its old content shows that the program did not fall back on
  // overwriting it in place.
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "plans" / "sheet.svg"), "approved");
}

// Whatever DISPLAY names, everything that needs no window works; the
// window itself says why it cannot be shown. No server listens on 9917.
TEST(SheetExport, AnUnreachableDisplayStopsOnlyTheWindow) {
  struct Case {
    std::vector<std::string> arguments;
    int nExitCode;
    std::string strStderr;  // whole
  };
  // Exports, help and version must succeed and mistakes in the options must be reported as usual;
  // only the last two cases ask for a window. No panel.kvn is created, so that case also shows
  // that the display is reported before the missing document.
  const std::vector<Case> cases = {
      {{"--export", "sheet.svg"}, 0, ""},
      {{"--export", "sheet.png", "--dpi", "20"}, 0, ""},
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"--exprot", "x.svg"}, 2, "korvane: Unknown option 'exprot'.\nTry 'korvane --help' for the options.\n"},
      {{"--export", "x.svg", "--dpi", "300"}, 2,
       "korvane: --dpi sets a PNG's resolution; x.svg is not a PNG\nTry 'korvane --help' for the options.\n"},
      {{}, 2, "korvane: cannot connect to display :9917\n"},
      {{"panel.kvn"}, 2, "korvane: cannot connect to display :9917\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? std::string("(no arguments)") : c.arguments.front());
    testutil::TempDir dir;
    testutil::RunOptions options;
    options.environment["DISPLAY"] = ":9917";
    // Removed, not just left alone: either variable, if set where the tests run, could lead Qt to
    // another platform than the X display named above.
    options.environment["QT_QPA_PLATFORM"] = std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = std::nullopt;
    const testutil::RunResult result = RunIn(dir, c.arguments, options);
    EXPECT_EQ(result.nExitCode, c.nExitCode);
    EXPECT_EQ(result.strStderr, c.strStderr);
  }
}

// Standard error is Korvane's alone: without a runtime folder, and with
// texts in scripts the sheet's faces do not have.
TEST(SheetExport, ASuccessfulExportPrintsNothing) {
  testutil::TempDir dir;
  testutil::RunOptions options;
  // Qt warns on standard error when this variable is missing, and that warning must not reach the
  // user.
  options.environment["XDG_RUNTIME_DIR"] = std::nullopt;
  const testutil::RunResult result =
      RunIn(dir, {"--export", "sheet.pdf", "--client", "ᚠᛇᚻ ᐊᓕᒍᖅ", "--project", "བོད་ཡིག ꦗꦮ"}, options);
  EXPECT_EQ(result.nExitCode, 0);
  EXPECT_EQ(result.strStderr, "");
  EXPECT_EQ(result.strStdout, "");
}

}  // namespace

namespace {

// A metric document, and the same plate given with --units metric, draw the
// same sheet; the values are in metres and millimetres.
TEST(SheetExport, AMetricSheet) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  doc.m_units = UnitSystem::kMetric;
  // The plate is 3.05 m by 6.1 m and 9.5 mm thick, close to the default 10 ft by 20 ft and 0.375
  // in, so the results can be set beside the US sheet's.
  doc.SetPlate(Plate{3.05f, 6.1f, 9.5f, doc.m_fCorrection, doc.m_fPoisson});
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "metric.kvn").Ok());
  const auto fromFile = dir.Path() / "file.svg";
  const auto fromOptions = dir.Path() / "options.svg";
  ASSERT_EQ(Korvane({"--export", Q(fromFile), Q(dir.Path() / "metric.kvn")}).nExitCode, 0);
  ASSERT_EQ(Korvane({"--export", Q(fromOptions), "--units", "metric", "--side-a", "3.05", "--side-b", "6.1",
                     "--thickness", "9.5"})
                .nExitCode,
            0);
  const std::string strSvg = testutil::TempDir::Read(fromFile);
  // Byte for byte the same, so the units and the plate must have the same effect from a file as
  // from options.
  EXPECT_EQ(testutil::TempDir::Read(fromOptions), strSvg);
  // 558.8 mm is 22 in x 25.4. The 30.00 mm is the 1.181 in of the US sheet below; the default
  // sheet has 1.184 because 9.5 mm is only 0.374 in.
  EXPECT_NE(strSvg.find(">Use      558.8 x    30.00 mm for a single diagonal, or</text>"), std::string::npos);
  EXPECT_NE(strSvg.find(">=     3.05 m x     6.10 m</text>"), std::string::npos);
  // And back: --units us shows the metric document in feet and inches.
  const auto us = dir.Path() / "us.svg";
  ASSERT_EQ(Korvane({"--export", Q(us), "--units", "us", Q(dir.Path() / "metric.kvn")}).nExitCode, 0);
  EXPECT_NE(testutil::TempDir::Read(us).find(">Use         22 x    1.181 for a single diagonal, or</text>"),
            std::string::npos);
}

TEST(SheetExport, RefusesAMetricThicknessTooLargeAndLeavesNoFile) {
  testutil::TempDir dir;
  const QString out = Q(dir.Path() / "sheet.pdf");
  // A thickness given in millimetres as large as a float holds is shown.
  const CommandResult given = Korvane({"--export", out, "--thickness", "1.4e37", "--units", "metric", "--side-a", "1"});
  EXPECT_EQ(given.nExitCode, 0) << given.strStderr;
  // Removed so that the last check speaks of the second run alone.
  std::filesystem::remove(dir.Path() / "sheet.pdf");
  // A thickness in inches beyond a float's millimetres cannot be shown in
  // metric.
  const QString strDoc = Q(dir.Path() / "thick.kvn");
  CKorvaneDoc doc;
  // 1.4e37 in x 25.4 is about 3.56e38 mm, past a float's 3.40e38, though the value in inches fits
  // and the document can be saved.
  doc.m_fThickness = 1.4e37f;
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "thick.kvn").Ok());
  const CommandResult result = Korvane({"--export", out, "--units", "metric", strDoc});
  EXPECT_EQ(result.nExitCode, 2);
  EXPECT_NE(result.strStderr.find("--units: The thickness is too large for Korvane in millimetres"), std::string::npos)
      << result.strStderr;
  // Asks for the file by name, since thick.kvn stays in the folder and a count of zero would not
  // hold.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "sheet.pdf"));
}

}  // namespace
