// korvane --batch as an engineer runs it: a separate process, in the folder
// of the schedule, with the files it leaves behind looked at afterwards.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hang_guard.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "framework/data_exchange.h"
#include "tests/ordinary_user.h"
#include "tests/export/run_korvane.h"
#include "tests/model/csv_table.h"
#include "tests/temp_dir.h"

namespace {

using testutil::CsvTable;
using testutil::ReadCsv;

struct CommandResult {
  int nExitCode;
  std::string strStdout;
  std::string strStderr;
};

// Runs in the folder, so that names are given as an engineer types them
// and messages can be compared whole. Qt's warning about a missing runtime
// folder would otherwise be all that a quiet run prints.
CommandResult RunIn(const std::filesystem::path& folder, const QString& strProgram, const QStringList& arguments,
                    const QString& strShell = {}) {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(folder.string()));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const std::filesystem::path runtime = folder.parent_path() / (folder.filename().string() + "-runtime");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
  process.setProcessEnvironment(environment);
  if (strShell.isEmpty()) {
    process.start(strProgram, arguments);
  } else {
    // A shell line around the program, for limits set with ulimit.
    const QStringList shellArguments{QStringLiteral("-c"), strShell + QStringLiteral(" \"$0\" \"$@\""), strProgram};
    process.start(QStringLiteral("sh"), shellArguments + arguments);
  }
  const bool bEnded = process.waitForFinished(testutil::kHangGuardMs);
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  if (!bEnded) return {-1, {}, strProgram.toStdString() + " did not end"};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

CommandResult Korvane(const testutil::TempDir& dir, const QStringList& arguments, const QString& strShell = {}) {
  return RunIn(dir.Path(), QStringLiteral(KORVANE_EXECUTABLE), arguments, strShell);
}

std::string PageText(const testutil::TempDir& dir, const QString& strPdf, int nPage) {
  const QString strPage = QString::number(nPage);
  return RunIn(dir.Path(), QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), strPage, QStringLiteral("-l"), strPage, strPdf,
                QStringLiteral("-")})
      .strStdout;
}

QImage PagePicture(const testutil::TempDir& dir, const QString& strPdf, int nPage) {
  const QString strPage = QString::number(nPage);
  const QString strStem = QStringLiteral("page-%1-%2").arg(QString(strPdf).replace('.', '-'), strPage);
  RunIn(dir.Path(), QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), strPage, QStringLiteral("-l"), strPage,
         QStringLiteral("-singlefile"), QStringLiteral("-png"), strPdf, strStem});
  const auto png = dir.Path() / (strStem.toStdString() + ".png");
  QImage image(QString::fromStdString(png.string()));
  std::filesystem::remove(png);
  return image.convertToFormat(QImage::Format_RGB32);
}

int PageCount(const testutil::TempDir& dir, const QString& strPdf) {
  const std::string strInfo = RunIn(dir.Path(), QStringLiteral("pdfinfo"), {strPdf}).strStdout;
  std::smatch match;
  if (!std::regex_search(strInfo, match, std::regex("Pages: +([0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

// The sheet's date, which a run across midnight may change between two
// processes.
std::string DateOf(const std::string& strText) {
  std::smatch match;
  return std::regex_search(strText, match, std::regex("[0-9]{2}[A-Z][a-z]{2}[0-9]{4}")) ? match.str() : "";
}

using testutil::Entries;

template <typename T>
T ReadBack(std::string_view str) {
  T value{};
  const auto result = std::from_chars(str.data(), str.data() + str.size(), value);
  EXPECT_EQ(result.ptr, str.data() + str.size()) << str;
  return value;
}

template <typename T>
void ExpectSameBits(std::string_view strWritten, T expected) {
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  const T value = ReadBack<T>(strWritten);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(value)) << strWritten;
  } else {
    EXPECT_EQ(std::bit_cast<Bits>(value), std::bit_cast<Bits>(expected)) << strWritten;
  }
}

// A small schedule as engineers keep one: their own mark and level around
// the values, texts for some panels only. Panel 3's client holds a line
// break, which the sheet draws on one line just as --export --client does;
// panel 4 has blanks around its numbers, as the dialog allows; panels 5 and
// 6 give an infinite area and a wall that is not a number.
constexpr std::string_view kSchedule =
    "mark,level,side_a,side_b,thickness,correction,poisson,client,engineer\r\n"
    "P-101,L1,10,20,0.375,0.8,0.3,,\r\n"
    "P-102,L1,30,12,0.5,0.8,0.3,Harbour Trust,\r\n"
    "P-103,L2,4,8,0.1875,0.9,0.25,\"Acme\r\nSteel\",Zoë Brandt\r\n"
    "P-104,L2, 12 ,12,0.5 ,0.8,0.3,,R. Ortiz\r\n"
    "P-105,roof,0,10,0.25,0.8,0.3,,\r\n"
    "P-106,roof,1,1,0.01,0.8,0.3,,\r\n";

// kSchedule's results as the batch writes them, written out here so that no
// helper of the writer's can be wrong on both sides.
constexpr std::string_view kScheduleResults =
    "mark,level,side_a,side_b,thickness,correction,poisson,client,engineer,"
    "area,single_diameter,single_wall,pair_diameter,pair_wall\r\n"
    "P-101,L1,10,20,0.375,0.8,0.3,,,77.40235,22,1.1835818570171508,16,0.81104788032766\r\n"
    "P-102,L1,30,12,0.5,0.8,0.3,Harbour Trust,,172.98807,34,1.705027452265453,24,1.2079616096875974\r\n"
    "P-103,L2,4,8,0.1875,0.9,0.25,\"Acme\r\nSteel\",Zoë Brandt,18.11215,10,0.6142590983211695,8,0.37821016231900595\r\n"
    "P-104,L2, 12 ,12,0.5 ,0.8,0.3,,R. Ortiz,62.66054,20,1.0526803344624707,14,0.7528194680594265\r\n"
    "P-105,roof,0,10,0.25,0.8,0.3,,,inf,0,nan,0,nan\r\n"
    "P-106,roof,1,1,0.01,0.8,0.3,,,0.10443423,0,nan,0,nan\r\n";

constexpr std::array<const char*, 5> kPlateOptions{"--side-a", "--side-b", "--thickness", "--correction", "--poisson"};

// The document FILE that panels without a text fall back to.
std::filesystem::path WriteBaseDocument(const testutil::TempDir& dir) {
  CKorvaneDoc doc;
  doc.m_strClient = "City Depot";
  doc.m_strProject = "North Hall";
  doc.m_strEngineer = "J. Smith";
  doc.m_fSideA = 99;  // the schedule's values win
  const auto path = dir.Path() / "base.kvn";
  EXPECT_TRUE(doc.OnSaveDocument(path).Ok());
  return path;
}

TEST(BatchCommand, EachPageIsTheSingleSheetOfItsRowAndTheResultsAreTheCalculations) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", kSchedule);
  WriteBaseDocument(dir);
  CsvTable table;
  ASSERT_FALSE(ReadCsv(kSchedule, table));
  const std::size_t nPanels = table.RecordCount() - 1;

  // The single exports, made the way an engineer would for each row: the
  // row's values as options, its texts where it has them, FILE for the rest.
  // A run across midnight changes the sheet's date, so then once more.
  std::vector<std::string> packageTexts, singleTexts;
  for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
    const CommandResult result =
        Korvane(dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--results", "RESULTS.csv", "base.kvn"});
    ASSERT_EQ(result.nExitCode, 0) << result.strStderr;
    ASSERT_EQ(PageCount(dir, "PACKAGE.pdf"), static_cast<int>(nPanels));
    packageTexts.clear();
    singleTexts.clear();
    for (std::size_t i = 0; i < nPanels; ++i) {
      QStringList arguments{"--export", QStringLiteral("single-%1.pdf").arg(i + 1), "base.kvn"};
      for (std::size_t c = 0; c < kPlateOptions.size(); ++c)
        arguments << kPlateOptions[c] << QString::fromStdString(std::string(table.Field(i + 1, 2 + c)));
      if (!table.Field(i + 1, 7).empty()) arguments << "--client" << QString::fromStdString(std::string(table.Field(i + 1, 7)));
      if (!table.Field(i + 1, 8).empty()) arguments << "--engineer" << QString::fromStdString(std::string(table.Field(i + 1, 8)));
      ASSERT_EQ(Korvane(dir, arguments).nExitCode, 0);
      packageTexts.push_back(PageText(dir, "PACKAGE.pdf", static_cast<int>(i + 1)));
      singleTexts.push_back(PageText(dir, QStringLiteral("single-%1.pdf").arg(i + 1), 1));
    }
    if (DateOf(packageTexts.front()) == DateOf(singleTexts.back())) break;
  }

  for (std::size_t i = 0; i < nPanels; ++i) {
    SCOPED_TRACE("panel " + std::to_string(i + 1));
    EXPECT_FALSE(packageTexts[i].empty());
    EXPECT_EQ(packageTexts[i], singleTexts[i]);
    const QImage page = PagePicture(dir, "PACKAGE.pdf", static_cast<int>(i + 1));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page == PagePicture(dir, QStringLiteral("single-%1.pdf").arg(i + 1), 1));
  }
  // What the rows chose shows where it should.
  EXPECT_NE(packageTexts[0].find("City Depot"), std::string::npos);
  EXPECT_NE(packageTexts[0].find("J. Smith"), std::string::npos);
  EXPECT_NE(packageTexts[1].find("Harbour Trust"), std::string::npos);
  EXPECT_NE(packageTexts[2].find("Zoë Brandt"), std::string::npos);
  EXPECT_NE(packageTexts[1].find("34 x   1.705 for a single diagonal"), std::string::npos) << packageTexts[1];

  // Every input column as read, then the five results, each reading back
  // to the very bits of the calculation.
  CsvTable results;
  ASSERT_FALSE(ReadCsv(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), results));
  ASSERT_EQ(results.RecordCount(), table.RecordCount());
  ASSERT_EQ(results.ColumnCount(), table.ColumnCount() + kResultColumns.size());
  EXPECT_TRUE(results.m_bCrlf);
  for (std::size_t c = 0; c < kResultColumns.size(); ++c)
    EXPECT_EQ(results.Field(0, table.ColumnCount() + c), kResultColumns[c]);
  for (std::size_t r = 0; r < table.RecordCount(); ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) EXPECT_EQ(results.Field(r, c), table.Field(r, c));
    if (r == 0) continue;
    float values[5];
    for (std::size_t c = 0; c < 5; ++c) values[c] = platform::ParseFloatText(table.Field(r, 2 + c)).value();
    const BraceSizing sizing = ComputeBraceSizing(values[0], values[1], values[2], values[3], values[4]);
    const std::size_t n = table.ColumnCount();
    ExpectSameBits(results.Field(r, n), sizing.fArea);
    ExpectSameBits(results.Field(r, n + 1), sizing.dSingleDiameter);
    ExpectSameBits(results.Field(r, n + 2), sizing.dSingleWall);
    ExpectSameBits(results.Field(r, n + 3), sizing.dPairDiameter);
    ExpectSameBits(results.Field(r, n + 4), sizing.dPairWall);
  }
  EXPECT_EQ(results.Field(5, table.ColumnCount()), "inf");
  EXPECT_EQ(results.Field(6, table.ColumnCount() + 2), "nan");
}

TEST(BatchCommand, StoresTheLogoTheFigureAndEachFaceOnceHoweverManyPages) {
  testutil::TempDir dir;
  std::string strSchedule = "side_a,side_b,thickness,correction,poisson,project\n";
  for (int i = 0; i < 40; ++i) strSchedule += std::to_string(4 + i) + ",12,0.375,0.8,0.3,Bay " + std::to_string(i) + "\n";
  dir.Write("PANELS.csv", strSchedule);
  ASSERT_EQ(Korvane(dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--quiet"}).nExitCode, 0);

  // pdfimages lists each use of a picture on a page with the object that
  // holds it: 40 uses of each picture, two objects in all.
  std::istringstream images(RunIn(dir.Path(), "pdfimages", {"-list", "PACKAGE.pdf"}).strStdout);
  std::map<std::string, int> usesByObject;
  std::string strLine;
  while (std::getline(images, strLine)) {
    std::istringstream fields(strLine);
    std::vector<std::string> row{std::istream_iterator<std::string>(fields), {}};
    if (row.size() < 11 || row[2] != "image") continue;
    ++usesByObject[row[3] + "x" + row[4] + " in object " + row[10]];
  }
  ASSERT_EQ(usesByObject.size(), 2u);
  for (const auto& [strObject, nUses] : usesByObject) EXPECT_EQ(nUses, 40) << strObject;
  EXPECT_TRUE(usesByObject.begin()->first.starts_with("32x33 in object ")) << usesByObject.begin()->first;
  EXPECT_TRUE(usesByObject.rbegin()->first.starts_with("520x510 in object ")) << usesByObject.rbegin()->first;

  const std::string strFonts = RunIn(dir.Path(), "pdffonts", {"PACKAGE.pdf"}).strStdout;
  const auto nFonts = std::count(strFonts.begin(), strFonts.end(), '\n') - 2;
  EXPECT_EQ(nFonts, 3) << strFonts;
}

TEST(BatchCommand, EitherOutputAlone) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", kSchedule);

  ASSERT_EQ(Korvane(dir, {"--batch", "PANELS.csv", "--results", "RESULTS.csv"}).nExitCode, 0);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "RESULTS.csv"}));
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), kScheduleResults);

  std::filesystem::remove(dir.Path() / "RESULTS.csv");
  ASSERT_EQ(Korvane(dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf"}).nExitCode, 0);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "PACKAGE.pdf"}));
  EXPECT_EQ(PageCount(dir, "PACKAGE.pdf"), 6);
}

TEST(BatchCommand, PanelsWithoutTextsTakeThoseOfTheDocumentOrTheDefaults) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv",
            "mark,side_a,side_b,thickness,correction,poisson,project\n"
            "A,10,20,0.375,0.8,0.3,\n"
            "B,10,20,0.375,0.8,0.3,  \n"
            "C,10,20,0.375,0.8,0.3,South Wing\n");
  WriteBaseDocument(dir);
  struct Case {
    QStringList document;
    std::array<const char*, 3> projects;
    const char* pszEngineer;
  };
  for (const Case& c : {Case{{"base.kvn"}, {"North Hall", "North Hall", "South Wing"}, "J. Smith"},
                        Case{{}, {"Your Project", "Your Project", "South Wing"}, "Your Name"}}) {
    SCOPED_TRACE(c.document.join(' ').toStdString());
    ASSERT_EQ(Korvane(dir, QStringList{"--batch", "PANELS.csv", "--export", "PACKAGE.pdf"} + c.document).nExitCode, 0);
    for (int nPage = 1; nPage <= 3; ++nPage) {
      const std::string strText = PageText(dir, "PACKAGE.pdf", nPage);
      EXPECT_NE(strText.find(c.projects[static_cast<std::size_t>(nPage - 1)]), std::string::npos) << strText;
      EXPECT_NE(strText.find(c.pszEngineer), std::string::npos) << strText;
    }
  }
}

TEST(BatchCommand, ShowsProgressUnlessQuiet) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", kSchedule);
  const CommandResult shown = Korvane(dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf"});
  ASSERT_EQ(shown.nExitCode, 0);
  // Not a terminal: a line at the start and one at the end, no bar.
  EXPECT_EQ(shown.strStderr, "korvane: 0 of 6 panels\nkorvane: 6 of 6 panels\n");

  const CommandResult quiet = Korvane(dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--quiet"});
  ASSERT_EQ(quiet.nExitCode, 0);
  EXPECT_EQ(quiet.strStderr, "");
  EXPECT_EQ(quiet.strStdout, "");
}

// Every refusal: exit status 2, the message, and the folder as it was, old
// outputs included, with no temporary file left in it.
TEST(BatchCommand, RefusesBadInputAndChangesNoFile) {
  struct Case {
    std::string strSchedule;  // empty: the good one
    QStringList arguments;
    std::string strMessage;
  };
  const std::string strHeader = "mark,side_a,side_b,thickness,correction,poisson\n";
  const QStringList both{"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--results", "RESULTS.csv"};
  const std::vector<Case> cases = {
      // The schedule.
      {strHeader + "P1,10,20,0.375,0.8,0.3\nP2,10,20,3/8,0.8,0.3\n", both,
       "korvane: PANELS.csv line 3, column thickness: '3/8' is not a number\n"},
      {strHeader + "P1,10,20,0.375,0.8,\n", both, "korvane: PANELS.csv line 2, column poisson: the value is empty\n"},
      {"mark,side_a,side_b,thickness,correction\nP1,10,20,0.375,0.8\n", both,
       "korvane: PANELS.csv line 1, column poisson: the required column is missing\n"},
      {"side_a,side_b,thickness,correction,poisson,side_b\n10,20,0.375,0.8,0.3,20\n", both,
       "korvane: PANELS.csv line 1, column side_b: the column appears twice (columns 2 and 6)\n"},
      {strHeader + "P1,10,20,0.375,0.8,0.3\n\"P2,10,20,0.375,0.8,0.3\n", both, "korvane: PANELS.csv line 3"},
      {strHeader + "P1,10,20,0.375,0.8,0.3,extra\n", both, "korvane: PANELS.csv line 2"},
      {strHeader, both, "korvane: PANELS.csv line 2: there are no panels below the header\n"},
      {"", {"--batch", "EMPTY.csv", "--results", "RESULTS.csv"}, "korvane: EMPTY.csv line 1: the file is empty"},
      {"side_a,side_b,thickness,correction,poisson,area\n10,20,0.375,0.8,0.3,1\n", both,
       "korvane: PANELS.csv line 1, column area: the results add a column of this name"},
      {{}, {"--batch", "MISSING.csv", "--results", "RESULTS.csv"}, "korvane: Could not read \"MISSING.csv\": No such file"},
      {{}, both + QStringList{"missing.kvn"}, "korvane: Could not open \"missing.kvn\": No such file"},
      // The command line.
      {{}, {"--batch", "PANELS.csv"}, "korvane: --batch needs --export PACKAGE.pdf, --results RESULTS.csv, or both\n"},
      {{}, {"--batch", "--export", "PACKAGE.pdf"}, "korvane: --batch needs a value\n"},
      {{}, {"--batch", "PANELS.csv", "--results", "RESULTS.csv", "--results", "MORE.csv"},
       "korvane: --results can be given only once\n"},
      {strHeader + "P1,10,20,0.375,0.8,0.3\n,,,,,\nP2,10,20,1e39,0.8,0.3\n", both,
       "korvane: PANELS.csv line 4, column thickness: '1e39' is too large for Korvane\n"},
      {strHeader + "P1,10,20,0.375,0.8,0.3\n,,,,,\n\nP3,10,20,0.375,0.8,\"\x1b[2J\"\n", both,
       "korvane: PANELS.csv line 5, column poisson: '\\x1b[2J' is not a number\n"},
      {{}, {"--batch", "PANELS.csv", "--results", "link.csv"}, "korvane: \"link.csv\" is the schedule itself"},
      {{}, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--results", "-", "--export", "MORE.pdf"},
       "korvane: --export can be given only once\n"},
      {{}, {"--batch", "PANELS.csv", "--export", "PACKAGE.png"}, "korvane: PACKAGE.png: a package is a PDF"},
      {{}, both + QStringList{"--side-a", "12"}, "korvane: --side-a does not go with --batch"},
      {{}, both + QStringList{"--client", "Acme"}, "korvane: --client does not go with --batch"},
      {{}, both + QStringList{"--colour", "red"}, "korvane: Unknown option 'colour'."},
      {{}, both + QStringList{"a.kvn", "b.kvn"}, "korvane: only one document can be given as FILE\n"},
      {{}, both + QStringList{"--results", "MORE.csv"}, "korvane: --results can be given only once\n"},
      {{}, {"--batch", "PANELS.csv", "--results", "PANELS.csv"}, "korvane: \"PANELS.csv\" is the schedule itself"},
      {{}, {"--batch", "PANELS.csv", "--results", "./sub/../PANELS.csv"},
       "korvane: \"./sub/../PANELS.csv\" is the schedule itself"},
      {{}, {"--batch", "PANELS.csv", "--results", "panel.kvn", "panel.kvn"},
       "korvane: \"panel.kvn\" is the document FILE itself"},
      {{}, {"--batch", "PANELS.csv", "--export", "OUT.pdf", "--results", "OUT.pdf"},
       "korvane: --export and --results name the same file\n"},
      {{}, {"--batch", "PANELS.csv", "--export", "no folder/PACKAGE.pdf"},
       "korvane: could not write \"no folder/PACKAGE.pdf\": No such file or directory\n"},
      {{}, {"--batch", "PANELS.csv", "--results", "sub"}, "korvane: could not write \"sub\": it is a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    testutil::TempDir dir;
    dir.Write("PANELS.csv", c.strSchedule.empty() ? std::string(kSchedule) : c.strSchedule);
    if (c.arguments.contains("EMPTY.csv")) dir.Write("EMPTY.csv", "");
    std::filesystem::create_directory(dir.Path() / "sub");
    std::filesystem::create_symlink("PANELS.csv", dir.Path() / "link.csv");
    dir.Write("PACKAGE.pdf", "the last package");
    dir.Write("RESULTS.csv", "the last results");
    const std::set<std::string> before = Entries(dir);

    const CommandResult result = Korvane(dir, c.arguments);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr.substr(0, c.strMessage.size()), c.strMessage) << result.strStderr;
    EXPECT_EQ(Entries(dir), before);
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "PACKAGE.pdf"), "the last package");
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), "the last results");
  }
}

// A disk that fills while the outputs are written, with a file size limit
// in its place: one limit stops the package, after the results were already
// written beside their target, and the other only the results. Either way
// both keep their last contents and no temporary file stays.
TEST(BatchCommand, AFailureWhileWritingChangesNeitherOutput) {
  // Only the named file outgrows the limit: the package of one panel is
  // larger than 20 KB, and a note of 1 MB makes the results larger than it.
  struct Case {
    const char* pszLimit;  // 512-byte blocks
    std::size_t nNote;
    const char* pszFailing;
    bool bBoth;            // false: the failing output alone
  };
  for (const Case& c : {Case{"40", 10, "PACKAGE.pdf", true}, Case{"1024", 1000000, "RESULTS.csv", true},
                        Case{"40", 1000000, "RESULTS.csv", false}}) {
    SCOPED_TRACE(std::string(c.pszFailing) + (c.bBoth ? " of both" : " alone"));
    testutil::TempDir dir;
    dir.Write("PANELS.csv", "side_a,side_b,thickness,correction,poisson,note\n10,20,0.375,0.8,0.3," +
                                std::string(c.nNote, 'x') + "\n");
    dir.Write("PACKAGE.pdf", "the last package");
    dir.Write("RESULTS.csv", "the last results");
    const QStringList arguments = c.bBoth ? QStringList{"--batch", "PANELS.csv", "--export", "PACKAGE.pdf",
                                                        "--results", "RESULTS.csv", "--quiet"}
                                          : QStringList{"--batch", "PANELS.csv", "--results", c.pszFailing, "--quiet"};
    const CommandResult result =
        Korvane(dir, arguments, QStringLiteral("ulimit -f %1; trap '' XFSZ; exec").arg(QString::fromLatin1(c.pszLimit)));
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, "korvane: could not write \"" + std::string(c.pszFailing) + "\": File too large" +
                                    (c.bBoth ? "; neither file was changed\n" : "\n"));
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "PACKAGE.pdf", "RESULTS.csv"}));
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "PACKAGE.pdf"), "the last package");
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), "the last results");
  }
}

testutil::RunResult RunBatch(const testutil::TempDir& dir, const std::vector<std::string>& arguments,
                             testutil::RunOptions options = {}) {
  options.folder = dir.Path();
  return testutil::RunProgram(KORVANE_EXECUTABLE, arguments, options);
}

// cat panels.csv | korvane --batch - --results - --quiet: the results come
// out of the pipe, and nothing else does.
TEST(BatchCommand, ReadsStandardInputAndWritesStandardOutput) {
  testutil::TempDir dir;
  testutil::RunOptions options;
  options.strStdin = std::string(kSchedule);
  options.environment["XDG_RUNTIME_DIR"] = std::nullopt;
  const testutil::RunResult result = RunBatch(dir, {"--batch", "-", "--results", "-", "--quiet"}, options);
  EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
  EXPECT_EQ(result.strStdout, kScheduleResults);
  EXPECT_EQ(result.strStderr, "");
  EXPECT_EQ(dir.EntryCount(), 0u);

  // With the package beside it, and a problem named as standard input's.
  const testutil::RunResult both =
      RunBatch(dir, {"--batch", "-", "--export", "PACKAGE.pdf", "--results", "-", "--quiet"}, options);
  EXPECT_EQ(both.nExitCode, 0) << both.strStderr;
  EXPECT_EQ(both.strStdout, kScheduleResults);
  EXPECT_EQ(PageCount(dir, "PACKAGE.pdf"), 6);
  options.strStdin = "side_a,side_b,thickness,correction,poisson\n1,2,3,4,x\n";
  const testutil::RunResult bad = RunBatch(dir, {"--batch", "-", "--results", "-"}, options);
  EXPECT_EQ(bad.nExitCode, 2);
  EXPECT_EQ(bad.strStderr, "korvane: standard input line 2, column poisson: 'x' is not a number\n");
  EXPECT_EQ(bad.strStdout, "");
}

// The results through a link, into a FIFO and into devices; the package
// beside them is renamed into place only when the results went in.
TEST(BatchCommand, ResultsGoThroughLinksAndIntoDevicesAndFifos) {
  const std::string strResults(kScheduleResults);
  {
    testutil::TempDir dir;
    dir.Write("PANELS.csv", kSchedule);
    std::filesystem::create_directory(dir.Path() / "shared");
    std::filesystem::create_symlink("shared/results.csv", dir.Path() / "results.csv");
    EXPECT_EQ(RunBatch(dir, {"--batch", "PANELS.csv", "--results", "results.csv"}).nExitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "results.csv"));
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "shared" / "results.csv"), strResults);
  }
  {
    testutil::TempDir dir;
    dir.Write("PANELS.csv", kSchedule);
    ASSERT_EQ(::mkfifo((dir.Path() / "results.csv").c_str(), 0600), 0);
    std::string strRead;
    std::thread reader([&] { strRead = testutil::TempDir::Read(dir.Path() / "results.csv"); });
    EXPECT_EQ(RunBatch(dir, {"--batch", "PANELS.csv", "--results", "results.csv", "--quiet"}).nExitCode, 0);
    reader.join();
    EXPECT_EQ(strRead, strResults);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "results.csv"));
  }
  testutil::TempDir dir;
  dir.Write("PANELS.csv", kSchedule);
  dir.Write("PACKAGE.pdf", "the last package");
  if (::mknod((dir.Path() / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  const testutil::RunResult result =
      RunBatch(dir, {"--batch", "PANELS.csv", "--results", "full", "--export", "PACKAGE.pdf", "--quiet"});
  EXPECT_EQ(result.nExitCode, 2);
  EXPECT_EQ(result.strStderr, "korvane: could not write \"full\": No space left on device; neither file was changed\n");
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "PACKAGE.pdf"), "the last package");
  const testutil::RunResult alone = RunBatch(dir, {"--batch", "PANELS.csv", "--results", "full", "--quiet"});
  EXPECT_EQ(alone.nExitCode, 2);
  EXPECT_EQ(alone.strStderr, "korvane: could not write \"full\": No space left on device\n");
  EXPECT_TRUE(std::filesystem::is_character_file(dir.Path() / "full"));
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PACKAGE.pdf", "PANELS.csv", "full"}));
}

// The rows of empty cells a spreadsheet saves below a table: passed over,
// said once, and the lines of the rows after them still right.
TEST(BatchCommand, RowsOfEmptyCellsAreSkippedAndSaidOnce) {
  const std::string strHeader = "mark,side_a,side_b,thickness,correction,poisson\n";
  const std::string strRows = "P1,10,20,0.375,0.8,0.3\n,,,,,\nP2,12,12,0.5,0.8,0.3\n,,,,,\n,,,,,\n";
  testutil::TempDir dir;
  dir.Write("PANELS.csv", strHeader + strRows);
  const testutil::RunResult shown = RunBatch(dir, {"--batch", "PANELS.csv", "--results", "RESULTS.csv"});
  EXPECT_EQ(shown.nExitCode, 0);
  EXPECT_EQ(shown.strStderr,
            "korvane: PANELS.csv line 3: skipped 3 rows whose cells are all empty, the first here\n"
            "korvane: 0 of 2 panels\nkorvane: 2 of 2 panels\n");
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"),
            "mark,side_a,side_b,thickness,correction,poisson,area,single_diameter,single_wall,pair_diameter,pair_wall\n"
            "P1,10,20,0.375,0.8,0.3,77.40235,22,1.1835818570171508,16,0.81104788032766\n"
            "P2,12,12,0.5,0.8,0.3,62.66054,20,1.0526803344624707,14,0.7528194680594265\n");

  dir.Write("ONE.csv", strHeader + "P1,10,20,0.375,0.8,0.3\n,,,,,\n");
  const testutil::RunResult one = RunBatch(dir, {"--batch", "ONE.csv", "--results", "RESULTS.csv"});
  EXPECT_EQ(one.strStderr.substr(0, one.strStderr.find('\n') + 1),
            "korvane: ONE.csv line 3: skipped a row whose cells are all empty\n");

  const testutil::RunResult quiet = RunBatch(dir, {"--batch", "PANELS.csv", "--results", "RESULTS.csv", "--quiet"});
  EXPECT_EQ(quiet.nExitCode, 0);
  EXPECT_EQ(quiet.strStderr, "");
}

TEST(BatchCommand, KeepsEveryByteOfTheNames) {
  testutil::TempDir dir;
  dir.Write("pan\xE9ls.csv", kSchedule);
  const std::string strLong = std::string(246, 'r') + ".csv";
  dir.Write(strLong, "the last results");
  const testutil::RunResult result =
      RunBatch(dir, {"--batch", "pan\xE9ls.csv", "--results", strLong, "--export", "p\xE9.pdf", "--quiet"});
  EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / strLong), kScheduleResults);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"pan\xE9ls.csv", strLong, "p\xE9.pdf"}));
}

// A schedule named by a FIFO (as <(...) gives one) can be read only once,
// yet the run reads it to check it and again for each output.
TEST(BatchCommand, ReadsAScheduleFromAFifoForBothOutputs) {
  testutil::TempDir dir;
  const auto fifo = dir.Path() / "PANELS.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << kSchedule; });
  const testutil::RunResult result =
      RunBatch(dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--results", "RESULTS.csv", "--quiet"});
  writer.join();
  EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), kScheduleResults);
  EXPECT_EQ(PageCount(dir, "PACKAGE.pdf"), 6);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv", "PACKAGE.pdf", "RESULTS.csv"}));
}

// The words of a text, blanks of any length between them.
std::vector<std::string> Words(const std::string& strText) {
  std::istringstream in(strText);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// A tube as the summary writes it.
std::string Tube(double dDiameter, double dWall) {
  char sz[64];
  std::snprintf(sz, sizeof sz, "%.0f x %.3f", dDiameter, dWall);
  return sz;
}

// With --summary the package opens with the schedule's summary: a line a
// panel with the values the results hold and the page of its sheet, which is
// the very sheet the package without a summary has; the outline opens each
// sheet by its mark, or by its row where the mark is empty or blank.
TEST(BatchCommand, TheSummaryListsEachPanelAndThePageOfItsSheet) {
  testutil::TempDir dir;
  // 41 panels: a full summary page and one line on the next. Panel 20's
  // mark is blanks, panel 41's empty; a row of empty cells before panel 20
  // moves it and those after it a line down, panel 20 to line 22.
  const auto Mark = [](int i) {
    return i == 19 ? std::string(" \t ") : i == 40 ? std::string() : "S-" + std::to_string(i + 1);
  };
  std::string strSchedule = "mark,side_a,side_b,thickness,correction,poisson\n";
  for (int i = 0; i < 41; ++i)
    strSchedule += (i == 19 ? ",,,,,\n" : "") + Mark(i) + "," + std::to_string(4 + i) + ",20,0.375,0.8,0.3\n";
  dir.Write("PANELS.csv", strSchedule);
  const auto summary = Korvane(dir, {"--batch", "PANELS.csv", "--export", "SUMMARY.pdf", "--summary", "--quiet"});
  ASSERT_EQ(summary.nExitCode, 0) << summary.strStderr;
  ASSERT_EQ(Korvane(dir, {"--batch", "PANELS.csv", "--export", "PLAIN.pdf", "--quiet"}).nExitCode, 0);
  EXPECT_EQ(PageCount(dir, "SUMMARY.pdf"), 43);
  EXPECT_EQ(PageCount(dir, "PLAIN.pdf"), 41);

  const std::string strFirst = PageText(dir, "SUMMARY.pdf", 1);
  const std::string strSecond = PageText(dir, "SUMMARY.pdf", 2);
  EXPECT_NE(strFirst.find("Summary 1 of 2"), std::string::npos) << strFirst;
  EXPECT_NE(strSecond.find("Summary 2 of 2"), std::string::npos) << strSecond;
  EXPECT_NE(strFirst.find("Your Client"), std::string::npos) << strFirst;
  std::vector<std::vector<std::string>> lines;
  for (const std::string* pText : {&strFirst, &strSecond}) {
    std::istringstream in(*pText);
    for (std::string strLine; std::getline(in, strLine);) lines.push_back(Words(strLine));
  }
  for (std::size_t i = 0; i < 41; ++i) {
    SCOPED_TRACE(i);
    const BraceSizing sizing = ComputeBraceSizing(4.0f + static_cast<float>(i), 20.0f, 0.375f, 0.8f, 0.3f);
    const std::string strMark = i == 19 ? "Row 22" : i == 40 ? "Row 43" : Mark(static_cast<int>(i));
    std::vector<std::string> expected = Words(strMark);
    char szValues[128];
    std::snprintf(szValues, sizeof szValues, "%.1f 20.0 0.375 0.80 0.30 %.2f", 4.0 + static_cast<double>(i),
                  static_cast<double>(sizing.fArea));
    for (const std::string& strWord : Words(szValues)) expected.push_back(strWord);
    for (const std::string& strWord : Words(Tube(sizing.dSingleDiameter, sizing.dSingleWall))) expected.push_back(strWord);
    for (const std::string& strWord : Words(Tube(sizing.dPairDiameter, sizing.dPairWall))) expected.push_back(strWord);
    expected.push_back(std::to_string(i + 3));
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  }
  // The page a line names is that panel's sheet.
  for (const int nPanel : {1, 40, 41}) {
    SCOPED_TRACE(nPanel);
    const std::string strSheet = PageText(dir, "SUMMARY.pdf", nPanel + 2);
    const std::string strPlain = PageText(dir, "PLAIN.pdf", nPanel);
    if (DateOf(strSheet) == DateOf(strPlain)) {
      EXPECT_EQ(strSheet, strPlain);
    }
    EXPECT_NE(strSheet.find(std::to_string(4 + nPanel - 1) + ".0'"), std::string::npos) << strSheet;
  }

  // The outline: the summary, then every sheet by its name.
  const CommandResult check = RunIn(dir.Path(), QStringLiteral("qpdf"), {"--check", "SUMMARY.pdf"});
  EXPECT_EQ(check.nExitCode, 0) << check.strStdout << check.strStderr;
  const CommandResult json = RunIn(dir.Path(), QStringLiteral("qpdf"), {"--json=2", "--json-key=outlines", "SUMMARY.pdf"});
  EXPECT_EQ(json.nExitCode, 0) << json.strStderr;
  const std::string& strJson = json.strStdout;
  std::vector<std::pair<std::string, int>> outline;
  const std::regex item("\"dest\"[^}]*?\"destpageposfrom1\": ([0-9]+)[^}]*?\"title\": \"([^\"]*)\"");
  for (auto it = std::sregex_iterator(strJson.begin(), strJson.end(), item); it != std::sregex_iterator(); ++it)
    outline.emplace_back((*it)[2].str(), std::stoi((*it)[1].str()));
  ASSERT_EQ(outline.size(), 42u) << strJson;
  EXPECT_EQ(outline[0], (std::pair<std::string, int>{"Summary", 1}));
  EXPECT_EQ(outline[1], (std::pair<std::string, int>{"S-1", 3}));
  EXPECT_EQ(outline[20], (std::pair<std::string, int>{"Row 22", 22}));
  EXPECT_EQ(outline[40], (std::pair<std::string, int>{"S-40", 42}));
  EXPECT_EQ(outline[41], (std::pair<std::string, int>{"Row 43", 43}));
}

TEST(BatchCommand, TheSummaryNeedsThePackage) {
  testutil::TempDir dir;
  dir.Write("PANELS.csv", kSchedule);
  const auto result = Korvane(dir, {"--batch", "PANELS.csv", "--results", "RESULTS.csv", "--summary"});
  EXPECT_EQ(result.nExitCode, 2);
  EXPECT_EQ(result.strStderr, "korvane: --summary goes with --export PACKAGE.pdf\nTry 'korvane --help' for the options.\n");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PANELS.csv"}));
}

// An output the engineer may not write is refused before the schedule is
// read, with the reason: the schedule here is bad, and the message is not
// about it.
TEST(BatchCommand, RefusesAnOutputTheUserMayNotWriteBeforeReadingTheSchedule) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  struct Case {
    std::vector<std::string> arguments;
    std::string strMessage;
  };
  const std::vector<Case> cases = {
      {{"--batch", "PANELS.csv", "--results", "RESULTS.csv"},
       "korvane: could not write \"RESULTS.csv\": Permission denied\n"},
      {{"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--summary", "--results", "-"},
       "korvane: could not write \"PACKAGE.pdf\": Permission denied\n"},
      {{"--batch", "PANELS.csv", "--export", "plans/PACKAGE.pdf"},
       "korvane: could not write \"plans/PACKAGE.pdf\": cannot create a file in plans/: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[3]);
    testutil::TempDir dir;
    dir.Write("PANELS.csv", "side_a,side_b\n10,20\n");
    // Files nobody may write, in a folder anyone may; a folder that takes no new files.
    for (const char* pszName : {"PACKAGE.pdf", "RESULTS.csv"})
      std::filesystem::permissions(dir.Write(pszName, "the last output"), std::filesystem::perms(0444));
    std::filesystem::create_directory(dir.Path() / "plans");
    std::filesystem::permissions(dir.Path() / "plans", std::filesystem::perms(0555));
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0777));
    const std::set<std::string> before = Entries(dir);
    testutil::RunOptions options;
    options.bOrdinaryUser = true;
    options.environment["HOME"] = "/nonexistent";
    const testutil::RunResult result = RunBatch(dir, c.arguments, options);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strStderr, c.strMessage);
    EXPECT_EQ(result.strStdout, "");
    EXPECT_EQ(Entries(dir), before);
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "PACKAGE.pdf"), "the last output");
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), "the last output");
  }
}

// Standard output is no file of the folder: a folder the engineer may not
// write is no trouble for results that go there (they wait in the temporary
// folder until the commit).
TEST(BatchCommand, ResultsToStandardOutputNeedNoFolderToWriteIn) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  testutil::TempDir dir, temporary;
  dir.Write("PANELS.csv", kSchedule);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0555));
  std::filesystem::permissions(temporary.Path(), std::filesystem::perms(01777));
  testutil::RunOptions options;
  options.bOrdinaryUser = true;
  options.environment["HOME"] = "/nonexistent";
  options.environment["TMPDIR"] = temporary.Path().string();
  const testutil::RunResult result = RunBatch(dir, {"--batch", "PANELS.csv", "--results", "-", "--quiet"}, options);
  EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
  EXPECT_EQ(result.strStdout, kScheduleResults);
  EXPECT_EQ(result.strStderr, "");
}

// The schedule is read once to check it, then again for each pass: the
// summary, the sheets, the outline. Each reading counts the size from the
// start, so a schedule at the limit passes, and one a byte longer does not.
TEST(BatchCommand, AScheduleAtTheSizeLimitIsReadAsOftenAsTheRunNeeds) {
  constexpr std::size_t kLimit = 64 * 1024 * 1024;
  testutil::TempDir dir;
  std::string strSchedule = "mark,side_a,side_b,thickness,correction,poisson,note\nP-1,10,20,0.375,0.8,0.3,";
  const std::size_t nNote = kLimit - strSchedule.size() - 1;
  strSchedule += std::string(nNote, 'n') + "\n";
  dir.Write("PANELS.csv", strSchedule);
  const CommandResult result = Korvane(
      dir, {"--batch", "PANELS.csv", "--export", "PACKAGE.pdf", "--results", "RESULTS.csv", "--summary", "--quiet"});
  EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
  EXPECT_EQ(PageCount(dir, "PACKAGE.pdf"), 2);
  // The one row, whole, written out in pieces.
  CsvTable results;
  ASSERT_FALSE(ReadCsv(testutil::TempDir::Read(dir.Path() / "RESULTS.csv"), results));
  ASSERT_EQ(results.RecordCount(), 2u);
  EXPECT_EQ(results.Field(1, 6).size(), nNote);

  std::ofstream(dir.Path() / "PANELS.csv", std::ios::binary | std::ios::app) << "\n";
  const CommandResult over = Korvane(dir, {"--batch", "PANELS.csv", "--export", "OVER.pdf", "--summary", "--quiet"});
  EXPECT_EQ(over.nExitCode, 2);
  EXPECT_EQ(over.strStderr, "korvane: Could not read \"PANELS.csv\": it is larger than 64 MiB.\n");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"PACKAGE.pdf", "PANELS.csv", "RESULTS.csv"}));
}

}  // namespace
