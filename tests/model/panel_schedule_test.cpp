/*
 * Feeds CSV schedules of panels through the reader and checks both ends: the document contents
 * each row yields and the exact text of the results, which repeat the input columns and add the
 * sizing. Most tests go through ReadSchedule, which gives back the panels, their line numbers, the
 * results and the first problem, an empty problem meaning success. The sizing is compared by bits
 * with a direct ComputeBraceSizing call, and the file tests put a size-limited reader in front. US
 * and metric headers are both covered; the header's names decide the units.
 */
#include "model/panel_schedule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/file_reading.h"
#include "model/korvane_doc.h"
#include "tests/files/text_source.h"
#include "tests/model/csv_table.h"
#include "tests/model/schedule_reading.h"
#include "tests/temp_dir.h"
#include "tests/user_locale.h"

namespace {

using testutil::ReadSchedule;
using testutil::ScheduleRead;

// The column order matters to the refusal tests below, which name positions: thickness is column 3
// here, and a sixth field in a row has no header name to go with it.
const std::string kHeader = "side_a,side_b,thickness,correction,poisson";
const std::string kRow = "10,20,0.375,0.8,0.3";
const std::string kResultHeader = "area,single_diameter,single_wall,pair_diameter,pair_wall";
// The default panel's sizing: 77.402351 in², 22 x 1.183582 and 16 x 0.811048.
const std::string kDefaultResults = "77.40235,22,1.1835818570171508,16,0.81104788032766";

// Comparing bits tells -0 from 0 and a float from its nearest neighbour, where == or a tolerance
// could let a rounding slip through.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// A base document as a saved FILE gives it: texts unlike the defaults.
struct BaseDocument : CKorvaneDoc {
  BaseDocument() {
    m_strClient = "Base Client";
    m_strProject = "Base Project";
    m_strTask = "Base Task";
    m_strProjectNo = "B-1";
    m_strEngineer = "Base Engineer";
  }
};

// These defaults repeat BaseDocument's texts, so a Panel with no texts given expects the fallback
// to the base document. Change the two together.
struct Texts {
  std::string strClient = "Base Client";
  std::string strProject = "Base Project";
  std::string strTask = "Base Task";
  std::string strProjectNo = "B-1";
  std::string strEngineer = "Base Engineer";
};

// The numbers are those of kRow, so Panel{} is what a plain kRow should be read as.
struct Panel {
  float a = 10.0f, b = 20.0f, tp = 0.375f, k = 0.8f, nu = 0.3f;
  Texts texts;
};

void ExpectContents(const DocumentFileContents& contents, const Panel& panel) {
  EXPECT_EQ(Bits(contents.plate.fSideA), Bits(panel.a));
  EXPECT_EQ(Bits(contents.plate.fSideB), Bits(panel.b));
  EXPECT_EQ(Bits(contents.plate.fThickness), Bits(panel.tp));
  EXPECT_EQ(Bits(contents.plate.fCorrection), Bits(panel.k));
  EXPECT_EQ(Bits(contents.plate.fPoisson), Bits(panel.nu));
  EXPECT_EQ(contents.strClient, panel.texts.strClient);
  EXPECT_EQ(contents.strProject, panel.texts.strProject);
  EXPECT_EQ(contents.strTask, panel.texts.strTask);
  EXPECT_EQ(contents.strProjectNo, panel.texts.strProjectNo);
  EXPECT_EQ(contents.strEngineer, panel.texts.strEngineer);
}

// One accepted spelling of a schedule, with the panels it must give and the whole results text,
// byte for byte.
struct ScheduleForm {
  const char* pszName;
  std::string strCsv;
  std::vector<Panel> panels;
  std::string strResults;
};

// The results echo the input fields rather than reformatting the parsed numbers: 1e1 stays 1e1
// although it is read as 10. Blanks around a field stay as well, while quotes are kept just where
// the field needs them, as with a comma, a quote or a line break inside. Each expected text
// therefore fixes how the file is read and how it is written back.
TEST(PanelSchedule, FormsAreReadAndCarriedThroughToTheResults) {
  Texts optional;
  optional.strClient = "ACME";
  optional.strEngineer = "J. Smith";
  Texts all{"ACME Corp.", "Tower A", "Shear walls", "2024-117", "J. Smith"};
  Texts unicode;
  unicode.strClient = "Bauherr M\xC3\xBCller \xE2\x9C\x93";
  unicode.strEngineer = "Zo\xC3\xAB";
  Texts onlyLast;
  onlyLast.strClient = "X";
  Texts keptBlanks;
  keptBlanks.strClient = " ACME ";

  // Some outcomes are easy to miss. A last row without a line break gets one in the results, in
  // the header's style, so CRLF input ends in CRLF. Blank rows, including one of bare commas, are
  // dropped from the results. A client of two quoted blanks falls back to the base document's
  // client, yet is written out as two blanks. Swapping sides 10 and 20 gives the same sizing.
  const std::vector<ScheduleForm> forms = {
      {"the usual order",
       kHeader + "\n" + kRow + "\n",
       {Panel{}},
       kHeader + "," + kResultHeader + "\n" + kRow + "," + kDefaultResults + "\n"},
      {"any column order",
       "poisson,thickness,side_b,correction,side_a\n0.3,0.375,20,0.8,10\n",
       {Panel{}},
       "poisson,thickness,side_b,correction,side_a," + kResultHeader + "\n0.3,0.375,20,0.8,10," + kDefaultResults +
           "\n"},
      {"CRLF and a byte-order mark stay",
       "\xEF\xBB\xBF" + kHeader + "\r\n" + kRow + "\r\n",
       {Panel{}},
       "\xEF\xBB\xBF" + kHeader + "," + kResultHeader + "\r\n" + kRow + "," + kDefaultResults + "\r\n"},
      {"no final line break",
       kHeader + "\r\n" + kRow,
       {Panel{}},
       kHeader + "," + kResultHeader + "\r\n" + kRow + "," + kDefaultResults + "\r\n"},
      {"quotes only where needed, blanks as read",
       kHeader + "\n\"10\", 20 ,\"0.375\",\t0.8,\"0.3\"\n",
       {Panel{}},
       kHeader + "," + kResultHeader + "\n10, 20 ,0.375,\t0.8,0.3," + kDefaultResults + "\n"},
      {"blanks around the header's names",
       " side_a ,side_b\t,\"thickness \",correction,poisson\n" + kRow + "\n",
       {Panel{}},
       " side_a ,side_b\t,thickness ,correction,poisson," + kResultHeader + "\n" + kRow + "," + kDefaultResults + "\n"},
      {"the dialog's number forms",
       kHeader + "\n1e1,+20,.375,8e-1,0.30\n",
       {Panel{}},
       kHeader + "," + kResultHeader + "\n1e1,+20,.375,8e-1,0.30," + kDefaultResults + "\n"},
      {"some project texts",
       kHeader + ",engineer,client\n" + kRow + ",J. Smith,ACME\n",
       {Panel{10, 20, 0.375f, 0.8f, 0.3f, optional}},
       kHeader + ",engineer,client," + kResultHeader + "\n" + kRow + ",J. Smith,ACME," + kDefaultResults + "\n"},
      {"every project text, in any order",
       "project_no,task,project,engineer,client," + kHeader + "\n2024-117,Shear walls,Tower A,J. Smith,ACME Corp.," +
           kRow + "\n",
       {Panel{10, 20, 0.375f, 0.8f, 0.3f, all}},
       "project_no,task,project,engineer,client," + kHeader + "," + kResultHeader +
           "\n2024-117,Shear walls,Tower A,J. Smith,ACME Corp.," + kRow + "," + kDefaultResults + "\n"},
      {"a blank text is the base document's",
       "client," + kHeader + "\n," + kRow + "\n\"  \"," + kRow + "\nX," + kRow + "\n",
       {Panel{}, Panel{}, Panel{10, 20, 0.375f, 0.8f, 0.3f, onlyLast}},
       "client," + kHeader + "," + kResultHeader + "\n," + kRow + "," + kDefaultResults + "\n  ," + kRow + "," +
           kDefaultResults + "\nX," + kRow + "," + kDefaultResults + "\n"},
      {"a text keeps its blanks",
       "client," + kHeader + "\n ACME ," + kRow + "\n",
       {Panel{10, 20, 0.375f, 0.8f, 0.3f, keptBlanks}},
       "client," + kHeader + "," + kResultHeader + "\n ACME ," + kRow + "," + kDefaultResults + "\n"},
      {"other columns are carried through",
       "mark,level," + kHeader + ",note\nP-101,L3," + kRow + ",\"west wall, \"\"A\"\"\nsee detail 4\"\nP-102,L3," +
           kRow + ",\n",
       {Panel{}, Panel{}},
       "mark,level," + kHeader + ",note," + kResultHeader + "\nP-101,L3," + kRow +
           ",\"west wall, \"\"A\"\"\nsee detail 4\"," + kDefaultResults + "\nP-102,L3," + kRow + ",," +
           kDefaultResults + "\n"},
      {"a spreadsheet's empty last column",
       kHeader + ",\n" + kRow + ",\n",
       {Panel{}},
       kHeader + ",," + kResultHeader + "\n" + kRow + ",," + kDefaultResults + "\n"},
      {"blank rows are passed over",
       "\n" + kHeader + "\n\n" + kRow + "\n,,,,\n\n20,10,0.375,0.8,0.3\n\n",
       {Panel{}, Panel{20, 10, 0.375f, 0.8f, 0.3f, Texts{}}},
       kHeader + "," + kResultHeader + "\n" + kRow + "," + kDefaultResults + "\n20,10,0.375,0.8,0.3," +
           kDefaultResults + "\n"},
      {"UTF-8 texts",
       "client,engineer," + kHeader + "\nBauherr M\xC3\xBCller \xE2\x9C\x93,Zo\xC3\xAB," + kRow + "\n",
       {Panel{10, 20, 0.375f, 0.8f, 0.3f, unicode}},
       "client,engineer," + kHeader + "," + kResultHeader + "\nBauherr M\xC3\xBCller \xE2\x9C\x93,Zo\xC3\xAB," + kRow +
           "," + kDefaultResults + "\n"},
  };
  // The base has texts of its own, so a fallback to it cannot be mistaken for a fallback to a new
  // document's defaults.
  const DocumentFileContents base = ContentsOf(BaseDocument());
  for (const ScheduleForm& form : forms) {
    SCOPED_TRACE(form.pszName);
    const ScheduleRead schedule = ReadSchedule(form.strCsv, base);
    ASSERT_EQ(schedule.strProblem, "");
    // Fatal on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(schedule.panels.size(), form.panels.size());
    for (std::size_t i = 0; i < form.panels.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectContents(schedule.panels[i], form.panels[i]);
    }
    EXPECT_EQ(schedule.strResults, form.strResults);
  }
}

TEST(PanelSchedule, TextsFallBackToTheDefaultsWithoutAFile) {
  // The engineer column is present but blank and the other texts have no column at all; both ways
  // lead to the default.
  const ScheduleRead schedule = ReadSchedule("engineer," + kHeader + "\n," + kRow + "\n");
  ASSERT_EQ(schedule.strProblem, "");
  ASSERT_EQ(schedule.panels.size(), 1u);
  // The expected texts come from a new document instead of being spelled out, so this test follows
  // a change of the defaults.
  const CKorvaneDoc defaults;
  ExpectContents(schedule.panels[0], Panel{10,
                                                  20,
                                                  0.375f,
                                                  0.8f,
                                                  0.3f,
                                                  {defaults.m_strClient, defaults.m_strProject, defaults.m_strTask,
                                                   defaults.m_strProjectNo, defaults.m_strEngineer}});
  // These are the floats nearest to 0.8 and 0.3. The literal patterns pin the rounding itself,
  // independently of how the compiler reads 0.8f.
  EXPECT_EQ(Bits(schedule.panels[0].plate.fCorrection), 0x3F4CCCCDu);
  EXPECT_EQ(Bits(schedule.panels[0].plate.fPoisson), 0x3E99999Au);
}

TEST(PanelSchedule, RowLinesCountQuotedLineBreaks) {
  // Traced by line: 1 is the header, 2 and 3 hold the first row because its quoted note contains a
  // break, 4 is blank, and 5 is the second row. A row is reported at the line where it starts.
  const ScheduleRead schedule = ReadSchedule("note," + kHeader + "\n\"a\nb\"," + kRow + "\n\n" + "c," + kRow + "\n");
  ASSERT_EQ(schedule.strProblem, "");
  EXPECT_EQ(schedule.lines, (std::vector<std::size_t>{2, 5}));
}

std::string Rows(int nRows) {
  std::string str;
  for (int i = 0; i < nRows; ++i) str += kRow + "\n";
  return str;
}

// A schedule that must be turned down, and the whole message expected for it.
struct Refusal {
  const char* pszName;
  std::string strCsv;
  std::string strMessage;
};

TEST(PanelSchedule, BadSchedulesAreRefusedWithTheLineAndColumn) {
  // Long enough to pass the 40-character limit on quoted text: x and 60 nines are shown as x, 39
  // nines and three dots. A column name is cut in the same way, so note keeps 36 nines.
  const std::string strLong(60, '9');
  // The first problem in reading order wins: the header before any row, an upper row before a
  // lower one whether its fault is in the value or the CSV form, and in a row the leftmost bad
  // field. Missing columns follow a fixed order instead, so a header of poisson,correction reports
  // side_a. Two literals need their odd spelling: the C1 case is split before b, which would
  // otherwise join the hex escape, and the UTF-16 case gives its length of 10 because it contains
  // zero bytes.
  const std::vector<Refusal> refusals = {
      {"not a number", kHeader + "\n" + Rows(5) + "10,20,3/8,0.8,0.3\n",
       "PANELS.csv line 7, column thickness: '3/8' is not a number"},
      {"a unit", kHeader + "\n10 ft,20,0.375,0.8,0.3\n", "PANELS.csv line 2, column side_a: '10 ft' is not a number"},
      {"a decimal comma", kHeader + "\n10,20,\"0,375\",0.8,0.3\n",
       "PANELS.csv line 2, column thickness: '0,375' is not a number"},
      {"beyond a float", kHeader + "\n10,20,0.375,0.8,1e39\n",
       "PANELS.csv line 2, column poisson: '1e39' is too large for Korvane"},
      {"beyond a double", kHeader + "\n10,20,0.375,0.8,-1e400\n",
       "PANELS.csv line 2, column poisson: '-1e400' is too large for Korvane"},
      {"just within a float", kHeader + "\n10,20,0.375,0.8,3.4e38x\n",
       "PANELS.csv line 2, column poisson: '3.4e38x' is not a number"},
      {"control characters are shown escaped", kHeader + "\n10,20,\"\x1b[2J\x1b\rx\",0.8,0.3\n",
       "PANELS.csv line 2, column thickness: '\\x1b[2J\\x1b\\x0dx' is not a number"},
      {"a C1 control", kHeader + "\n10,20,\"a\xC2\x9B" "b\",0.8,0.3\n",
       "PANELS.csv line 2, column thickness: 'a\\x9bb' is not a number"},
      {"not a number's name", kHeader + "\n10,20,0.375,nan,0.3\n",
       "PANELS.csv line 2, column correction: 'nan' is not a number"},
      {"blanks are not shown", kHeader + "\n10,\" twenty \",0.375,0.8,0.3\n",
       "PANELS.csv line 2, column side_b: 'twenty' is not a number"},
      {"a long value is cut short", kHeader + "\n10,20,0.375,0.8,x" + strLong + "\n",
       "PANELS.csv line 2, column poisson: 'x" + std::string(39, '9') + "...' is not a number"},
      {"a value of exactly 40 characters is shown whole", kHeader + "\n10,20,0.375,0.8,x" + std::string(39, '9') + "\n",
       "PANELS.csv line 2, column poisson: 'x" + std::string(39, '9') + "' is not a number"},
      {"an empty value", kHeader + "\n10,,0.375,0.8,0.3\n", "PANELS.csv line 2, column side_b: the value is empty"},
      {"a blank value", kHeader + "\n10,20,0.375,0.8, \t\n", "PANELS.csv line 2, column poisson: the value is empty"},
      {"the leftmost bad value of a row", "poisson,side_a,side_b,thickness,correction\nx,y,20,0.375,0.8\n",
       "PANELS.csv line 2, column poisson: 'x' is not a number"},
      {"the line a multi-line field moves to", "note," + kHeader + "\n\"a\n\nb\"," + kRow + "\nc,10,20,0.375,0.8,-\n",
       "PANELS.csv line 5, column poisson: '-' is not a number"},
      {"a long column name is cut short", "note" + strLong + "," + kHeader + "\n\"x," + kRow + "\n",
       "PANELS.csv line 2, column note" + std::string(36, '9') + "...: the quoted field is not closed"},
      {"a missing column", "side_a,side_b,thickness,correction\n10,20,0.375,0.8\n",
       "PANELS.csv line 1, column poisson: the required column is missing"},
      {"the first missing column", "poisson,correction\n0.3,0.8\n",
       "PANELS.csv line 1, column side_a: the required column is missing"},
      {"names are matched exactly", "side_a,side_b,Thickness,correction,poisson\n" + kRow + "\n",
       "PANELS.csv line 1, column thickness: the required column is missing (there is 'Thickness'; names are matched "
       "exactly)"},
      {"the header after blank lines", "\n\nside_a,side_b\n10,20\n",
       "PANELS.csv line 3, column thickness: the required column is missing"},
      {"a repeated column", kHeader + ",side_a\n" + kRow + ",10\n",
       "PANELS.csv line 1, column side_a: the column appears twice (columns 1 and 6)"},
      {"a repeated column with blanks",
       "side_a,side_b,thickness,\" side_b\",correction,poisson\n10,20,0.375,20,0.8,0.3\n",
       "PANELS.csv line 1, column side_b: the column appears twice (columns 2 and 4)"},
      {"a repeated project text", "client," + kHeader + ",client\nA," + kRow + ",B\n",
       "PANELS.csv line 1, column client: the column appears twice (columns 1 and 7)"},
      {"a result's name", "mark," + kHeader + ",single_wall\nP1," + kRow + ",1\n",
       "PANELS.csv line 1, column single_wall: the results add a column of this name; rename or remove this one"},
      {"no rows", kHeader + "\n", "PANELS.csv line 2: there are no panels below the header"},
      {"no rows, no line break", kHeader, "PANELS.csv line 2: there are no panels below the header"},
      {"only blank rows", kHeader + "\r\n,,,,\r\n\r\n", "PANELS.csv line 2: there are no panels below the header"},
      {"no rows below a two-line header", "\"a\nnote\"," + kHeader + "\n",
       "PANELS.csv line 3: there are no panels below the header"},
      {"an empty file", "", "PANELS.csv line 1: the file is empty; its first row must name the columns"},
      {"only a byte-order mark", "\xEF\xBB\xBF",
       "PANELS.csv line 1: the file is empty; its first row must name the columns"},
      {"only blank lines", "\n\n,,\n", "PANELS.csv line 1: the file is empty; its first row must name the columns"},
      {"an unclosed quote", "client," + kHeader + "\nA," + kRow + "\n\"B," + kRow + "\n",
       "PANELS.csv line 3, column client: the quoted field is not closed"},
      {"an unclosed quote in the header", kHeader + ",\"note\n" + kRow + "\n",
       "PANELS.csv line 1, column 6: the quoted field is not closed"},
      {"inches after the number", kHeader + "\n10,20,0.375\",0.8,0.3\n",
       "PANELS.csv line 2, column thickness: a quote inside a field that is not quoted"},
      {"text after a closing quote", kHeader + "\n10,20,\"0.375\" in,0.8,0.3\n",
       "PANELS.csv line 2, column thickness: text after the closing quote"},
      {"a Latin-1 file", "client," + kHeader + "\nM\xFCller," + kRow + "\n",
       "PANELS.csv line 2, column client: the text is not valid UTF-8"},
      {"a UTF-16 file", std::string("\xFF\xFEs\0i\0d\0e\0", 10),
       "PANELS.csv line 1, column 1: the text is not valid UTF-8"},
      {"old Mac line breaks", kHeader + "\r" + kRow + "\r",
       "PANELS.csv line 1, column 5: a carriage return without a line feed"},
      {"too many fields", kHeader + "\n" + kRow + ",1\n",
       "PANELS.csv line 2, column 6: the row has more fields than the header's 5"},
      {"too few fields", kHeader + "\n10,20,0.375,0.8\n",
       "PANELS.csv line 2, column poisson: the row ends before this field (it has 4 of the header's 5)"},
      {"a bad row comes before a malformed one below", kHeader + "\n10,20,x,0.8,0.3\n" + kRow + "\n\"\n",
       "PANELS.csv line 2, column thickness: 'x' is not a number"},
      {"the header comes before a malformed row", "side_a\n1\n\"\n",
       "PANELS.csv line 1, column side_b: the required column is missing"},
      {"a malformed row comes before a bad one below", kHeader + "\n" + kRow + ",\n10,20,x,0.8,0.3\n",
       "PANELS.csv line 2, column 6: the row has more fields than the header's 5"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.pszName);
    // Comparing the whole message covers its wording, its position and the escaping of control
    // characters at once.
    EXPECT_EQ(ReadSchedule(refusal.strCsv).strProblem, refusal.strMessage);
  }
}

TEST(PanelSchedule, TheFileIsNamedAsTheUserGaveIt) {
  const std::string strCsv = kHeader + "\nten,20,0.375,0.8,0.3\n";
  testutil::TextSource source(strCsv);
  // The name is passed through untouched: a relative path is neither resolved nor shortened to its
  // last part, and its space is not quoted.
  EXPECT_EQ(ReadSchedule(source, "../schedules/Level 2.csv", DocumentFileContents{}).strProblem,
            "../schedules/Level 2.csv line 2, column side_a: 'ten' is not a number");
}

// The batch stops at a schedule's first problem: no row after it is read,
// however often it asks.
TEST(PanelSchedule, AProblemEndsTheRows) {
  const std::string strCsv = kHeader + "\n" + Rows(1) + "1,2,3,4,x\n" + Rows(2);
  testutil::TextSource source(strCsv);
  // PanelRows is driven directly here, since the calls made after a failure are what is being
  // tested.
  PanelRows rows(source, "PANELS.csv", DocumentFileContents{});
  ASSERT_TRUE(rows.Next());
  EXPECT_FALSE(rows.Next());
  // A copy, so that the comparison after another Next() is with the text as it stood now.
  const std::string strProblem = rows.Problem();
  EXPECT_EQ(strProblem, "PANELS.csv line 3, column poisson: 'x' is not a number");
  EXPECT_FALSE(rows.Next());
  EXPECT_EQ(rows.Problem(), strProblem);
  // The row that failed is not counted, nor are the two good ones below it.
  EXPECT_EQ(rows.PanelCount(), 1u);
}

// A value and the one text it may be written as.
struct NumberText {
  double dValue;
  const char* pszText;
};

// Shortest means the fewest digits that read back to the same value: 0.1 needs one, while
// 1.1835818570171508 needs all seventeen. Whole values get no decimal point, and large or tiny
// ones get an exponent. The sign of a zero or an infinity is kept, but a NaN is written as nan
// whichever sign bit it has.
TEST(PanelSchedule, NumbersAreWrittenShortestWithoutASignedNan) {
  const std::vector<NumberText> doubles = {
      {22.0, "22"},          {0.0, "0"},
      {-0.0, "-0"},          {1.1835818570171508, "1.1835818570171508"},
      {0.1, "0.1"},          {4294967294.0, "4294967294"},
      {1e300, "1e+300"},     {5e-324, "5e-324"},
      {HUGE_VAL, "inf"},     {-HUGE_VAL, "-inf"},
      {std::nan(""), "nan"}, {-std::nan(""), "nan"},
  };
  // Generic, so floats and doubles each reach AppendResultNumber in their own type. The x, in
  // front shows that the number is appended to what the string holds and brings no separator of
  // its own.
  const auto Text = [](auto value) {
    std::string str = "x,";
    AppendResultNumber(str, value);
    return str;
  };
  for (const NumberText& number : doubles) {
    SCOPED_TRACE(number.pszText);
    EXPECT_EQ(Text(number.dValue), "x," + std::string(number.pszText));
  }
  // This is the default panel's area. As a double, the same value would need more digits than
  // 77.40235, so floats must not be widened before they are written.
  EXPECT_EQ(Text(std::bit_cast<float>(std::uint32_t{0x429ACE01})), "x,77.40235");
  EXPECT_EQ(Text(0.3f), "x,0.3");
  EXPECT_EQ(Text(-std::numeric_limits<float>::quiet_NaN()), "x,nan");
  EXPECT_EQ(Text(-std::numeric_limits<float>::infinity()), "x,-inf");
}

// Such panels are sized and written like others instead of being refused. The text -0 keeps its
// sign through reading, which turns the area from inf into -inf. A thickness of 1e-50 is below the
// smallest float and becomes 0, so its results equal those of the row with 0, unlike a value too
// large for a float, which is refused.
TEST(PanelSchedule, DegeneratePanelsGiveNanAndInfinities) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"0,20,0.375,0.8,0.3", "inf,0,nan,0,nan"},
      {"0,20,0.375,-0.8,0.3", "-inf,0,-inf,0,-inf"},
      {"-0,20,0.375,0.8,0.3", "-inf,0,-inf,0,-inf"},
      {"10,20,0.375,0.8,-1", "inf,0,nan,0,nan"},
      {"0,0,0.375,0.8,0.3", "nan,0,nan,0,nan"},
      {"1,1,0.01,0.8,0.3", "0.10443423,0,nan,0,nan"},
      {"10,20,0,0.8,0.3", "0,0,0,0,0"},
      {"10,20,1e-50,0.8,0.3", "0,0,0,0,0"},
  };
  for (const auto& [strRow, strResults] : rows) {
    SCOPED_TRACE(strRow);
    const ScheduleRead schedule = ReadSchedule(kHeader + "\n" + strRow + "\n");
    ASSERT_EQ(schedule.strProblem, "");
    // The input part is still the typed text, so 1e-50 appears in the results although the panel
    // was sized with 0.
    EXPECT_EQ(schedule.strResults, kHeader + "," + kResultHeader + "\n" + strRow + "," + strResults + "\n");
  }
}

// The whole field must be consumed, so a number with anything after it fails. A failed parse
// leaves value at zero and the test goes on, with the text shown in the failure message.
// std::from_chars ignores the locale.
template <typename T>
T ReadBack(std::string_view str) {
  T value{};
  const auto result = std::from_chars(str.data(), str.data() + str.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == str.data() + str.size()) << str;
  return value;
}

// T follows the type of the expected value, so an area is read back as a float and compared in 32
// bits, and a double in 64. NaN is checked by its text, because its bits need not survive the
// trip; infinities do read back and are compared like other values.
template <typename T>
void ExpectSameValue(std::string_view strText, T expected) {
  if (std::isnan(expected)) {
    EXPECT_EQ(strText, "nan");
  } else {
    EXPECT_EQ(Bits(ReadBack<T>(strText)), Bits(expected)) << strText;
  }
}

TEST(PanelSchedule, ResultsReadBackToTheSizingBitForBit) {
  // The worked examples, degenerate panels, then many panels of every size.
  std::string strCsv = "mark," + kHeader + "\n";
  // The last three rows go to the ends of the float range: 3e38 is close to the largest float, so
  // products of such values overflow, and 1e-45 rounds to the smallest one above zero. The two
  // negative sides in the third row give a positive product.
  const std::vector<std::string> rows = {
      "10,20,0.375,0.8,0.3", "20,10,0.375,0.8,0.3",      "-10,-20,0.375,0.8,0.3", "10,10,0.25,1.0,0.3",
      "12,12,0.5,0.8,0.3",   "4,8,0.1875,0.8,0.3",       "30,12,0.5,0.8,0.3",     "2,2,0.05,0.8,0.3",
      "10,20,0,0.8,0.3",     "1,1,0.01,0.8,0.3",         "0,20,0.375,0.8,0.3",    "0,0,1,1,1",
      "1e-30,1e30,3e38,1,0", "3e38,3e38,3e38,3e38,3e38", "1e-45,1e-45,1,1,0",
  };
  for (std::size_t i = 0; i < rows.size(); ++i) strCsv += "E" + std::to_string(i) + "," + rows[i] + "\n";
  // The fixed seed makes a failure repeatable with the same standard library. Other libraries may
  // draw other numbers from the distributions, which does no harm: the expected values are worked
  // out from the CSV text, not stored.
  std::mt19937 random(20240117);
  // The ranges run a little past sensible input, with sides and ratios below 0 and ratios above 1,
  // so that degenerate panels turn up among the ordinary ones.
  std::uniform_real_distribution<float> side(-2.0f, 120.0f);
  std::uniform_real_distribution<float> thickness(0.0f, 3.0f);
  std::uniform_real_distribution<float> ratio(-0.2f, 1.2f);
  // Without a precision, std::to_chars writes the shortest text that reads back to the same float.
  // It adds no terminating zero, so the string is built from the end pointer.
  const auto Shortest = [](float f) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, f).ptr);
  };
  for (int i = 0; i < 3000; ++i) {
    strCsv += "R" + std::to_string(i) + "," + Shortest(side(random)) + "," + Shortest(side(random)) + "," +
              Shortest(thickness(random)) + "," + Shortest(ratio(random)) + "," + Shortest(ratio(random)) + "\n";
  }

  const ScheduleRead schedule = ReadSchedule(strCsv);
  ASSERT_EQ(schedule.strProblem, "");
  testutil::CsvTable results;
  // ReadCsv gives something that tests true when it fails, hence ASSERT_FALSE. The results must be
  // readable as CSV before their fields can be compared.
  ASSERT_FALSE(testutil::ReadCsv(schedule.strResults, results));
  // One record more than there are panels, for the header. The input has no blank rows, so record
  // numbers in the input and in the results stay in step.
  ASSERT_EQ(results.RecordCount(), schedule.panels.size() + 1);
  // Six input columns, mark and the five numbers, then the five results.
  ASSERT_EQ(results.ColumnCount(), 11u);
  testutil::CsvTable input;
  ASSERT_FALSE(testutil::ReadCsv(strCsv, input));
  for (std::size_t nPanel = 0; nPanel < schedule.panels.size(); ++nPanel) {
    const std::size_t r = nPanel + 1;
    SCOPED_TRACE(std::string(input.Field(r, 0)));
    // The input columns must come back unchanged, compared as text and not as numbers.
    for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(results.Field(r, c), input.Field(r, c));
    // The arguments are read from the CSV text and not from schedule.panels, so an error in the
    // schedule's own number reading would show up here too. Columns 1 to 5 follow kHeader, as mark
    // takes column 0.
    const BraceSizing expected = ComputeBraceSizing(
        ReadBack<float>(input.Field(r, 1)), ReadBack<float>(input.Field(r, 2)), ReadBack<float>(input.Field(r, 3)),
        ReadBack<float>(input.Field(r, 4)), ReadBack<float>(input.Field(r, 5)));
    ExpectSameValue(results.Field(r, 6), expected.fArea);
    ExpectSameValue(results.Field(r, 7), expected.dSingleDiameter);
    ExpectSameValue(results.Field(r, 8), expected.dSingleWall);
    ExpectSameValue(results.Field(r, 9), expected.dPairDiameter);
    ExpectSameValue(results.Field(r, 10), expected.dPairWall);
  }
}

TEST(PanelSchedule, AUsersLocaleChangesNothing) {
  // The sides have fractions, so a decimal comma creeping into reading or writing would change the
  // outcome.
  const std::string strCsv = "client," + kHeader + "\nA,12.5,8.25,0.375,0.8,0.3\n";
  // Read before the German locale is set, to give the results that the second reading must match.
  const ScheduleRead schedule = ReadSchedule(strCsv);
  ASSERT_EQ(schedule.strProblem, "");
  EXPECT_NE(schedule.strResults.find("\nA,12.5,8.25,0.375,0.8,0.3,"), std::string::npos);

  // German writes 12,5 for 12.5. Number functions that follow the locale would stop at the point
  // when reading, and would put extra commas into the CSV when writing.
  const testutil::UserLocale german("de_DE.UTF-8");
  const ScheduleRead again = ReadSchedule(strCsv);
  ASSERT_EQ(again.strProblem, "");
  EXPECT_EQ(again.strResults, schedule.strResults);
}

// A schedule file as the batch opens it: up to kMaxScheduleBytes, then
// row by row. Returns why it could not be read, or the schedule's problem.
std::string LoadSchedule(const std::filesystem::path& path, std::size_t* pPanels = nullptr,
                         std::string* pResults = nullptr) {
  // The limit is fixed when the reader is made, before a path is opened.
  platform::RereadableFile file(kMaxScheduleBytes);
  if (std::string strReason = file.Open(path); !strReason.empty()) return strReason;
  const ScheduleRead schedule = ReadSchedule(file, path.string(), DocumentFileContents{});
  // Checked before the schedule's own problem: if reading broke off, what the schedule complains
  // about may be just a result of that. The outputs are then left as they were.
  if (!file.Error().empty()) return file.Error();
  if (pPanels != nullptr) *pPanels = schedule.panels.size();
  if (pResults != nullptr) *pResults = schedule.strResults;
  return schedule.strProblem;
}

TEST(PanelScheduleFile, IsReadFromAFileUpToItsLimit) {
  const testutil::TempDir dir;
  const auto path = dir.Write("PANELS.csv", "mark," + kHeader + "\r\nP1," + kRow + "\r\n");
  std::size_t nPanels = 0;
  ASSERT_EQ(LoadSchedule(path, &nPanels), "");
  EXPECT_EQ(nPanels, 1u);

  EXPECT_EQ(LoadSchedule(dir.Path() / "missing.csv"), "No such file or directory");
  EXPECT_EQ(LoadSchedule(dir.Path()), "it is a folder");

  // Zeros after two good lines: a third row of one long field.
  const auto full = dir.Write("full.csv", kHeader + "\n" + kRow + "\n");
  std::filesystem::resize_file(full, kMaxScheduleBytes);
  EXPECT_EQ(LoadSchedule(full),
            full.string() + " line 3, column side_b: the row ends before this field (it has 1 of the header's 5)");
  // One byte more is enough to be refused, now for its size and not for its contents.
  std::filesystem::resize_file(full, kMaxScheduleBytes + 1);
  EXPECT_EQ(LoadSchedule(full), "it is larger than 64 MiB");
}

TEST(PanelScheduleFile, IsReadThroughAPipe) {
  // As from /dev/stdin: no size to go by, so the whole must be read.
  const testutil::TempDir dir;
  const auto fifo = dir.Path() / "PANELS.csv";
  // Opening a FIFO waits until its other end is opened too, so reading and writing have to happen
  // on two threads.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // About 529,000 bytes, more than the 64 KiB a Linux pipe holds by default, so the reader has to
  // keep reading while the writer is still at work.
  const std::string strCsv = "mark," + kHeader + "\n" + [] {
    std::string str;
    for (int i = 0; i < 20000; ++i) str += "P" + std::to_string(i) + "," + kRow + "\n";
    return str;
  }();
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out << strCsv;
  });
  std::size_t nPanels = 0;
  std::string strResults;
  const std::string strError = LoadSchedule(fifo, &nPanels, &strResults);
  // Joined before the first ASSERT that follows: a failing ASSERT returns from the test, and
  // destroying a thread that is still joinable ends the program. The writer also refers to strCsv
  // and fifo, which must outlive it.
  writer.join();
  ASSERT_EQ(strError, "");
  ASSERT_EQ(nPanels, 20000u);
  // The last row arriving complete, with its results, shows that nothing was lost at the end.
  EXPECT_TRUE(strResults.ends_with("\nP19999," + kRow + "," + kDefaultResults + "\n"));
}

}  // namespace

namespace {

// The results' numbers worked out apart from the program: the metres and
// millimetres to feet and inches by exact rationals rounded once to float,
// the sizing in IEEE double, mm as inches * 254 / 10 and mm² as in² * 64516 /
// 100.
TEST(MetricSchedule, KeepsTheUsResultsAndAddsTheMetricOnes) {
  const std::string strHeader = "mark,side_a_m,side_b_m,thickness_mm,correction,poisson";
  // SP-1 is the default panel in metric: 3.048 m is 10 ft, 6.096 m is 20 ft and 9.525 mm is 0.375
  // in. SP-4 has no thickness and must give zeros throughout.
  const std::string strCsv = strHeader + "\nSP-1,3.048,6.096,9.525,0.8,0.3\nSP-2,3.05,6.1,9.5,0.8,0.3\n" +
                             "SP-3,9.144,3.658,12.7,0.8,0.3\nSP-4,3.048,3.048,0,0.8,0.3\n";
  const ScheduleRead read = ReadSchedule(strCsv);
  ASSERT_EQ(read.strProblem, "");
  // The five US results come first and their metric counterparts after them, so 22 in is followed
  // further on by 558.8 mm. SP-1's area ends in 34 where the US row has 35, because the typed
  // metric values are rounded on their way to feet and inches; kDefaultResults cannot be reused
  // here.
  EXPECT_EQ(read.strResults,
            strHeader + "," + kResultHeader +
                ",area_mm2,single_diameter_mm,single_wall_mm,pair_diameter_mm,pair_wall_mm\n"
                "SP-1,3.048,6.096,9.525,0.8,0.3,77.40234,22,1.1835817333207181,16,0.811047795874746,"
                "49936.89609375,558.8,30.06297602634624,406.4,20.600614015218547\n"
                "SP-2,3.05,6.1,9.5,0.8,0.3,77.24985,22,1.1811096003323698,16,0.8093599491879324,"
                "49838.51155639649,558.8,30.00018384844219,406.4,20.557742709373482\n"
                "SP-3,9.144,3.658,12.7,0.8,0.3,172.97697,34,1.704912020777975,24,1.207879812285677,"
                "111597.82486022949,863.6,43.30476532776056,609.6,30.680147232056196\n"
                "SP-4,3.048,3.048,0,0.8,0.3,0,0,0,0,0,0,0,0,0,0\n");
  // Each panel's sheet is metric, with the plate as typed.
  ASSERT_EQ(read.panels.size(), 4u);
  EXPECT_EQ(read.panels[1].units, UnitSystem::kMetric);
  // Still 3.05 as typed, in metres, and not the roughly 10.007 ft that the sizing works with.
  EXPECT_EQ(read.panels[1].plate.fSideA, 3.05f);
  EXPECT_EQ(read.panels[1].plate.fThickness, 9.5f);
}

TEST(MetricSchedule, Refusals) {
  const std::string strMetric = "side_a_m,side_b_m,thickness_mm,correction,poisson";
  // For mixed units the position names the column that departs from those before it, while the
  // text mentions the US column first in both cases. One metric name is enough to make the metric
  // set the required one, so the missing column is thickness_mm. The size check applies after
  // conversion: 1.04e38 fits a float as metres, but is about 3.41e38 in feet, beyond the largest
  // float of about 3.40e38.
  const std::vector<Refusal> refusals = {
      {"mixed", "side_a,side_b,thickness_mm,correction,poisson\n1,2,3,0.8,0.3\n",
       "PANELS.csv line 1, column thickness_mm: the schedule mixes units: side_a is in feet or inches, thickness_mm "
       "in metres or millimetres; name side_a, side_b and thickness, or side_a_m, side_b_m and thickness_mm"},
      {"mixed the other way", "side_a_m,side_b_m,thickness,correction,poisson\n1,2,3,0.8,0.3\n",
       "PANELS.csv line 1, column thickness: the schedule mixes units: thickness is in feet or inches, side_a_m "
       "in metres or millimetres; name side_a, side_b and thickness, or side_a_m, side_b_m and thickness_mm"},
      {"a metric column missing", "side_a_m,side_b_m,correction,poisson\n1,2,0.8,0.3\n",
       "PANELS.csv line 1, column thickness_mm: the required column is missing"},
      {"a metric result's name", "side_a_m,side_b_m,thickness_mm,correction,poisson,area_mm2\n1,2,3,0.8,0.3,x\n",
       "PANELS.csv line 1, column area_mm2: the results add a column of this name; rename or remove this one"},
      {"metres beyond feet", strMetric + "\n1.04e38,2,3,0.8,0.3\n",
       "PANELS.csv line 2, column side_a_m: '1.04e38' is too large for Korvane"},
      {"bad metres", strMetric + "\n3.05 m,2,3,0.8,0.3\n", "PANELS.csv line 2, column side_a_m: '3.05 m' is not a number"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.pszName);
    EXPECT_EQ(ReadSchedule(refusal.strCsv).strProblem, refusal.strMessage);
  }
  // A US schedule carries such a column through, as it always has.
  const ScheduleRead us = ReadSchedule(kHeader + ",area_mm2\n" + kRow + ",x\n");
  EXPECT_EQ(us.strProblem, "");
  EXPECT_EQ(us.strResults, kHeader + ",area_mm2," + kResultHeader + "\n" + kRow + ",x," + kDefaultResults + "\n");
}

}  // namespace
