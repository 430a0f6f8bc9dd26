/*
 * Tests how a schedule's summary is split into pages of forty lines, how values and marks become
 * text, and how a page is drawn. The drawing tests mostly let RecordedSummary draw one page on a
 * recording surface, then look up its calls by height and exact text. Heights run negative down
 * the page: captions at -2050, the first row at -2300, each further row 200 lower. Paging and mark
 * cutting are plain functions, tested from tables of cases. The metric tests at the end draw lines
 * whose sizing comes from the plate converted to US units.
 */
#include "sheet/summary_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dib/dib.h"
#include "model/korvane_doc.h"
#include "graphics/gdi.h"
#include "graphics/recording_surface.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_state.h"
#include "sheet/text_width.h"
#include "tests/sheet/sheet_test_support.h"
#include "tests/user_locale.h"

namespace {

using platform::RecordedCall;
using Kind = platform::RecordedCall::Kind;

constexpr int kBodyCell = 150;
constexpr int kHeadingCell = 180;
// U+2026 in UTF-8: one character but three bytes, so taking kEllipsis.size() off a cut mark leaves
// exactly the bytes kept.
const std::string kEllipsis = "\xE2\x80\xA6";

// A line as the batch makes it: the plate with its sizing.
SummaryLine Line(std::string strMark, const Plate& plate, std::uint64_t nPage) {
  return {std::move(strMark), plate, SizingOf(plate), nPage};
}

SummaryLine DefaultPanel(std::string strMark, std::uint64_t nPage) {
  // An untouched document supplies the plate, so the texts expected below (10.0, 20.0, 0.375,
  // 0.80, 0.30) depend on its defaults.
  return Line(std::move(strMark), CKorvaneDoc().GetPlate(), nPage);
}

struct RecordedSummary {
  // nPage counts from 0 although the printed label counts from 1. The caller passes the whole
  // schedule's lines, and the page picks out its own.
  RecordedSummary(const std::vector<SummaryLine>& lines, std::size_t nPage, std::size_t nPageCount,
                  const CKorvaneDoc& doc = CKorvaneDoc()) {
    // The title block prints the date, so the clock must be fixed before the page is drawn. It is
    // reset afterwards because it is shared beyond this object.
    SetSheetClock([] { return testutil::LocalNoon(2001, 3, 5); });
    AttachSheetPictures(dibLogo, dibFormulation);
    DrawSummaryPage(dc, doc, dibLogo, lines, nPage, nPageCount);
    SetSheetClock({});
  }
  // The texts drawn below the title block, which the table and its heading own.
  std::vector<RecordedCall> TableTexts() const {
    std::vector<RecordedCall> texts;
    // The footer is left out by its exact height, so a table row that slid into or past it would
    // still be returned and checked.
    for (const RecordedCall& call : dc.CallsOf(Kind::TextOut))
      if (call.args[1] < -1500 && call.args[1] != -10450) texts.push_back(call);
    return texts;
  }
  // Gives the first call with this height and whole text, or null, so callers assert it before
  // reading through it. The pointer leads into dc's recording and is good only while this object
  // lives.
  const RecordedCall* TextAt(int y, const std::string& strText) const {
    for (const RecordedCall& call : dc.Calls())
      if (call.kind == Kind::TextOut && call.args[1] == y && call.strText == strText) return &call;
    return nullptr;
  }
  CDib dibLogo;
  CDib dibFormulation;
  platform::RecordingSurface dc;
};

// The right edge a text reaches, for the right-aligned columns.
int RightEdge(const RecordedCall& call) { return call.args[0] + ArialTextWidth(call.font.nHeight, call.strText); }

struct PageCountCase {
  std::size_t nPanels;
  std::size_t nPages;
};
class SummaryPageCountTest : public testing::TestWithParam<PageCountCase> {};

// The count is the panels over forty, rounded up, but at least one: 41 give 2 and 200001 give
// 5001, while 0 still give 1, the page that says the schedule is empty.
TEST_P(SummaryPageCountTest, TakesFortyLinesAPage) { EXPECT_EQ(SummaryPageCount(GetParam().nPanels), GetParam().nPages); }

INSTANTIATE_TEST_SUITE_P(BothSidesOfEachPage, SummaryPageCountTest,
                         testing::Values(PageCountCase{0, 1}, PageCountCase{1, 1}, PageCountCase{39, 1},
                                         PageCountCase{40, 1}, PageCountCase{41, 2}, PageCountCase{80, 2},
                                         PageCountCase{81, 3}, PageCountCase{200000, 5000},
                                         PageCountCase{200001, 5001}));

struct PageLinesCase {
  std::size_t nPanels;
  std::size_t nPage;
  std::size_t nFirst;
  std::size_t nCount;
};
class SummaryLinesOfPageTest : public testing::TestWithParam<PageLinesCase> {};

TEST_P(SummaryLinesOfPageTest, GivesThePanelsOfThePage) {
  const PageLinesCase& c = GetParam();
  // The start is forty times the page, held at the panel count. With 41 panels, page 1 starts at
  // 40 and holds 1; page 2 would start at 80 but gives 41 and 0.
  const SummaryPageRange range = SummaryLinesOfPage(c.nPanels, c.nPage);
  EXPECT_EQ(range.nFirst, c.nFirst);
  EXPECT_EQ(range.nCount, c.nCount);
}

INSTANTIATE_TEST_SUITE_P(
    BothSidesOfEachPage, SummaryLinesOfPageTest,
    testing::Values(PageLinesCase{0, 0, 0, 0}, PageLinesCase{1, 0, 0, 1}, PageLinesCase{40, 0, 0, 40},
                    PageLinesCase{41, 0, 0, 40}, PageLinesCase{41, 1, 40, 1}, PageLinesCase{80, 1, 40, 40},
                    PageLinesCase{81, 2, 80, 1},
                    // Past the last page there is nothing, not a wrapped range.
                    PageLinesCase{40, 1, 40, 0}, PageLinesCase{41, 2, 41, 0}));

// The second argument is the panel's index from 0, the result a page number from 1: summary pages
// plus index plus 1. For 41 panels, index 40 lands on 2 + 40 + 1 = 43.
TEST(SummaryPages, PanelsFollowTheSummaryPagesInOrder) {
  EXPECT_EQ(SummaryPanelPage(1, 0), 2u);
  EXPECT_EQ(SummaryPanelPage(40, 0), 2u);
  EXPECT_EQ(SummaryPanelPage(40, 39), 41u);
  EXPECT_EQ(SummaryPanelPage(41, 0), 3u);
  EXPECT_EQ(SummaryPanelPage(41, 40), 43u);
  EXPECT_EQ(SummaryPanelPage(200000, 199999), 205000u);
}

TEST(SummaryPage, DrawsALineOfTheDefaultPanelInItsColumns) {
  const RecordedSummary summary({DefaultPanel("SP-1", 3)}, 0, 1);
  struct Cell {
    std::string strText;
    int xRight;  // 0: left-aligned at 900
  };
  const std::vector<Cell> expected = {{"SP-1", 0},        {"10.0", 2550},       {"20.0", 3050},
                                      {"0.375", 3500},    {"0.80", 3850},       {"0.30", 4200},
                                      {"77.40", 4800},    {"22 x 1.184", 5850}, {"16 x 0.811", 6700},
                                      {"3", 7350}};
  for (const Cell& cell : expected) {
    const RecordedCall* pCall = summary.TextAt(-2300, cell.strText);
    ASSERT_NE(pCall, nullptr) << cell.strText;
    EXPECT_EQ(pCall->font.nHeight, kBodyCell) << cell.strText;
    EXPECT_EQ(pCall->textColor, platform::RGB(0, 0, 0)) << cell.strText;
    // RightEdge relies on ArialTextWidth, so the literal at the end of the test checks one cell
    // against a width worked out by hand: 2550 - 261 = 2289.
    if (cell.xRight == 0) EXPECT_EQ(pCall->args[0], 900);
    else EXPECT_EQ(RightEdge(*pCall), cell.xRight) << cell.strText;
  }
  // "10.0" is three digits and a point: 1946 thousandths of an em of 134.3 units.
  EXPECT_EQ(summary.TextAt(-2300, "10.0")->args[0], 2550 - 261);
}

TEST(SummaryPage, CaptionsStandOverTheirColumnsWithARuleUnder) {
  const RecordedSummary summary({DefaultPanel("SP-1", 3)}, 0, 1);
  // The right edges are those of the values in the test above, so a caption ends where its numbers
  // end. CE BD is the letter ν, C2 B2 the superscript 2.
  const std::vector<std::pair<std::string, int>> captions = {
      {"a (ft)", 2550},         {"b (ft)", 3050}, {"tp (in)", 3500}, {"k", 3850}, {"\xCE\xBD", 4200},
      {"A (in\xC2\xB2)", 4800}, {"Single diagonal", 5850}, {"X pair", 6700}, {"Page", 7350}};
  ASSERT_NE(summary.TextAt(-2050, "Mark"), nullptr);
  EXPECT_EQ(summary.TextAt(-2050, "Mark")->args[0], 900);
  for (const auto& [strCaption, xRight] : captions) {
    const RecordedCall* pCall = summary.TextAt(-2050, strCaption);
    ASSERT_NE(pCall, nullptr) << strCaption;
    EXPECT_EQ(RightEdge(*pCall), xRight) << strCaption;
  }
  bool bRule = false;
  // A recorded line carries both its ends, start first. The rule is sought among all lines because
  // the border and title block draw theirs too.
  for (const RecordedCall& line : summary.dc.CallsOf(Kind::LineTo))
    bRule = bRule || (line.points[0] == platform::POINT{900, -2230} && line.points[1] == platform::POINT{7350, -2230});
  EXPECT_TRUE(bRule);
}

TEST(SummaryPage, HeadingAndPageLabelAreInTheHeadingFont) {
  // One panel fills only one page, yet index 1 of 3 is asked for: the label follows the two
  // numbers given, not the count of lines.
  const RecordedSummary summary({DefaultPanel("SP-1", 4)}, 1, 3);
  const RecordedCall* pHeading = summary.TextAt(-1700, "Schedule summary:");
  ASSERT_NE(pHeading, nullptr);
  EXPECT_EQ(pHeading->args[0], 900);
  EXPECT_EQ(pHeading->font.nHeight, kHeadingCell);
  const RecordedCall* pLabel = summary.TextAt(-1700, "Summary 2 of 3");
  ASSERT_NE(pLabel, nullptr);
  EXPECT_EQ(pLabel->font.nHeight, kHeadingCell);
  EXPECT_EQ(RightEdge(*pLabel), 7350);
  // The underline runs under the heading, as the sheet's do.
  bool bUnderline = false;
  // The far end is measured in the heading's own cell of 180 units, so the underline must be
  // exactly as long as the words.
  for (const RecordedCall& line : summary.dc.CallsOf(Kind::LineTo))
    bUnderline = bUnderline || (line.points[0] == platform::POINT{900, -1870} &&
                                line.points[1].x == 900 + ArialTextWidth(kHeadingCell, "Schedule summary:"));
  EXPECT_TRUE(bUnderline);
}

TEST(SummaryPage, HasTheSheetsTitleBlockLogoAndFooter) {
  CKorvaneDoc doc;
  doc.m_strClient = "Acme Steel";
  doc.m_strEngineer = "K. Ito";
  const RecordedSummary summary({DefaultPanel("SP-1", 2)}, 0, 1, doc);
  const testutil::RecordedSheet sheet{doc};
  // Every text of the title block and the footer, in the sheet's order, font and colour.
  std::vector<RecordedCall> sheetTitle, summaryTitle;
  // The split of TableTexts turned round: what that leaves out is kept here, so each text falls on
  // one side or the other.
  for (const RecordedCall& call : sheet.dc.CallsOf(Kind::TextOut))
    if (call.args[1] >= -1500 || call.args[1] == -10450) sheetTitle.push_back(call);
  for (const RecordedCall& call : summary.dc.CallsOf(Kind::TextOut))
    if (call.args[1] >= -1500 || call.args[1] == -10450) summaryTitle.push_back(call);
  ASSERT_EQ(summaryTitle.size(), sheetTitle.size());
  for (std::size_t i = 0; i < sheetTitle.size(); ++i) {
    EXPECT_EQ(summaryTitle[i].strText, sheetTitle[i].strText) << i;
    EXPECT_EQ(summaryTitle[i].args, sheetTitle[i].args) << i;
    EXPECT_EQ(summaryTitle[i].font, sheetTitle[i].font) << i;
    EXPECT_EQ(summaryTitle[i].textColor, sheetTitle[i].textColor) << i;
  }
  const auto pictures = summary.dc.CallsOf(Kind::StretchDIBits);
  ASSERT_EQ(pictures.size(), 1u);  // the logo, not the formulation figure
  EXPECT_EQ(pictures[0].args[0], 900);
  EXPECT_EQ(pictures[0].args[1], -650);
  // The border and the title block's rules come first, as on the sheet.
  const auto sheetLines = sheet.dc.CallsOf(Kind::LineTo);
  // The summary draws further lines after these, such as the rule under the captions, so only the
  // first ten are matched.
  const auto summaryLines = summary.dc.CallsOf(Kind::LineTo);
  ASSERT_GE(summaryLines.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(summaryLines[i].points, sheetLines[i].points) << i;
}

TEST(SummaryPage, FortyLinesFitBetweenTheTitleBlockAndTheFooterAndNoMore) {
  std::vector<SummaryLine> lines;
  // Forty-one panels take two summary pages, so the first panel is on page 3. The fortieth has i =
  // 39: height -2300 - 39 * 200 = -10100, page 3 + 39 = 42.
  for (int i = 0; i < 41; ++i) lines.push_back(DefaultPanel("SP-" + std::to_string(i + 1), 3 + i));
  const RecordedSummary summary(lines, 0, 2);
  EXPECT_NE(summary.TextAt(-2300, "SP-1"), nullptr);
  EXPECT_NE(summary.TextAt(-2500, "SP-2"), nullptr);
  EXPECT_NE(summary.TextAt(-10100, "SP-40"), nullptr);
  EXPECT_NE(summary.TextAt(-10100, "42"), nullptr);
  for (const RecordedCall& call : summary.dc.CallsOf(Kind::TextOut)) EXPECT_NE(call.strText, "SP-41");
  for (const RecordedCall& call : summary.TableTexts()) {
    EXPECT_LT(call.args[1], -1500) << call.strText;
    // The cell ends above the footer's cell, which begins at -10450.
    EXPECT_GE(call.args[1] - call.font.nHeight, -10450) << call.strText;
    EXPECT_LE(RightEdge(call), 7500) << call.strText;
  }
}

TEST(SummaryPage, TheMarkIsWhateverTheCallerGivesSuchAsARowNumber) {
  // The page numbers differ from the marks, so finding "17" can only mean the mark. An empty mark
  // still makes a text call, with an empty text, and its row keeps its place.
  const RecordedSummary summary({DefaultPanel("17", 19), DefaultPanel("", 20)}, 0, 1);
  ASSERT_NE(summary.TextAt(-2300, "17"), nullptr);
  EXPECT_EQ(summary.TextAt(-2300, "17")->args[0], 900);
  EXPECT_NE(summary.TextAt(-2300, "19"), nullptr);
  EXPECT_NE(summary.TextAt(-2500, ""), nullptr);
  EXPECT_NE(summary.TextAt(-2500, "20"), nullptr);
}

TEST(SummaryPage, AnEmptyScheduleSaysSo) {
  const RecordedSummary summary({}, 0, 1);
  EXPECT_NE(summary.TextAt(-2300, "The schedule has no panels."), nullptr);
  EXPECT_NE(summary.TextAt(-1700, "Summary 1 of 1"), nullptr);
}

TEST(SummaryPage, ValuesWithoutARealSizeStillPrint) {
  const SummaryLine tiny = Line("T", {1.0f, 1.0f, 0.01f, 0.8f, 0.3f}, 2);
  const SummaryLine flat = Line("F", {10.0f, 20.0f, 0.0f, 0.8f, 0.3f}, 3);
  const RecordedSummary summary({tiny, flat}, 0, 1);
  // Whole texts are compared, so "0 x -nan" would not count and the total would fall short. The C
  // library's printf may write a NaN's sign.
  EXPECT_EQ(std::count_if(summary.dc.Calls().begin(), summary.dc.Calls().end(),
                          [](const RecordedCall& c) { return c.strText == "0 x nan"; }),
            2);  // never "-nan"
  EXPECT_NE(summary.TextAt(-2500, "0 x 0.000"), nullptr);
  EXPECT_NE(summary.TextAt(-2500, "0.000"), nullptr);
}

// Every value rounded as printf rounds it, the ties between two last digits
// (5.25 to one decimal, 0.1875 to three) to the even one included.
TEST(SummaryPage, RoundsEachValueAsPrintfDoes) {
  const auto Printf = [](const char* pszFormat, float f) {
    char sz[64];
    std::snprintf(sz, sizeof sz, pszFormat, static_cast<double>(f));
    return std::string(sz);
  };
  // The steps reach exact ties: k = 210 makes the side 5.25, printed 5.2, and k = 600 makes the
  // thickness 0.1875, printed 0.188.
  for (int k = 0; k <= 4000; ++k) {
    const float fSide = static_cast<float>(k) * 0.025f;
    const float fThickness = static_cast<float>(k) * 0.0003125f;
    const float fRatio = static_cast<float>(k) * 0.00025f;
    // Text 0 is the mark, so the numbers begin at 1. ASSERT stops at the first mismatch instead of
    // reporting thousands.
    const std::array<std::string, kSummaryColumns> texts =
        SummaryLineTexts(Line("R", {fSide, fSide + 0.05f, fThickness, fRatio, fRatio}, 2));
    ASSERT_EQ(texts[1], Printf("%.1f", fSide)) << k;
    ASSERT_EQ(texts[2], Printf("%.1f", fSide + 0.05f)) << k;
    ASSERT_EQ(texts[3], Printf("%.3f", fThickness)) << k;
    ASSERT_EQ(texts[4], Printf("%.2f", fRatio)) << k;
  }
}

TEST(SummaryPage, FormatsInTheCLocaleWhateverTheUsersLocale) {
  // Must stand before the drawing. German writes a decimal comma, so formatting by the process's
  // locale would give 0,375. The destructor puts the old locale back even when a check ends the
  // test early.
  testutil::UserLocale german("de_DE.UTF-8");
  const RecordedSummary summary({DefaultPanel("SP-1", 3)}, 0, 1);
  EXPECT_NE(summary.TextAt(-2300, "0.375"), nullptr);
  EXPECT_NE(summary.TextAt(-2300, "22 x 1.184"), nullptr);
  EXPECT_NE(summary.TextAt(-550, "05Mar2001"), nullptr);
}

TEST(SummaryPage, LeavesTheSurfaceAsItFoundIt) {
  platform::RecordingSurface dc;
  const platform::HFONT hFontBefore = dc.GetCurrentFont();
  const platform::HPEN hPenBefore = dc.GetCurrentPen();
  CDib dibLogo, dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  // Counted after the pictures are attached, so objects they may hold are in both counts and only
  // what the drawing leaves behind shows.
  const std::size_t nLiveBefore = platform::LiveGdiObjectCount();
  DrawSummaryPage(dc, CKorvaneDoc(), dibLogo, std::vector<SummaryLine>{DefaultPanel("SP-1", 2)}, 0, 1);
  EXPECT_EQ(dc.CallsOf(Kind::CreateFont).size(), 6u);
  const auto deletes = dc.CallsOf(Kind::DeleteObject);
  ASSERT_EQ(deletes.size(), 7u);
  // Deleting an object that is still selected fails, so the drawing has to select the earlier font
  // or pen back before it deletes its own.
  for (const RecordedCall& call : deletes) EXPECT_TRUE(call.bResult) << "released while still selected";
  EXPECT_EQ(dc.GetCurrentFont(), hFontBefore);
  EXPECT_EQ(dc.GetCurrentPen(), hPenBefore);
  EXPECT_EQ(platform::LiveGdiObjectCount(), nLiveBefore);
}

struct MarkCase {
  const char* pszName;
  std::string strMark;
  std::optional<std::string> shown;  // none: cut, checked by the rules below
};
class SummaryMarkTest : public testing::TestWithParam<MarkCase> {};

TEST_P(SummaryMarkTest, FitsItsColumnAndIsCutOnlyBetweenCharacters) {
  const MarkCase& c = GetParam();
  const std::string strShown = SummaryMarkText(c.strMark);
  // Marks with a known result are compared whole. The others must satisfy rules that hold wherever
  // the widths put the cut.
  if (c.shown) {
    EXPECT_EQ(strShown, *c.shown);
    return;
  }
  ASSERT_GT(strShown.size(), kEllipsis.size());
  ASSERT_EQ(strShown.substr(strShown.size() - kEllipsis.size()), kEllipsis);
  const std::string strKept = strShown.substr(0, strShown.size() - kEllipsis.size());
  EXPECT_EQ(c.strMark.compare(0, strKept.size(), strKept), 0) << "the shown mark is the mark's beginning";
  // The cut falls on a character's first byte, never on a continuation byte.
  EXPECT_NE(static_cast<unsigned char>(c.strMark[strKept.size()]) & 0xC0, 0x80);
  EXPECT_LE(ArialTextWidth(kBodyCell, strShown), kSummaryMarkWidth);
  // One character more would not have fitted.
  std::size_t nNext = strKept.size() + 1;
  while (nNext < c.strMark.size() && (static_cast<unsigned char>(c.strMark[nNext]) & 0xC0) == 0x80) ++nNext;
  // nNext spans the next whole character: for Ä it moves 2 bytes, past the continuation byte. A
  // stray FF is no continuation byte, so it counts as one character.
  const std::string strLonger = c.strMark.substr(0, nNext) + kEllipsis;
  EXPECT_GT(ArialTextWidth(kBodyCell, strLonger), kSummaryMarkWidth);
}

std::string Repeat(const std::string& str, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += str;
  return out;
}

// "0" is 556/1000 em: 16 digits run 1194 units, 17 run 1269. In a cell of
// 150 units an em is 150 / 1.117 units, so 9310 to 9317 thousandths of an em
// run 1250 units, the mark column's width: "C-123456+B-123456" runs
// 722 + 333 + 6 * 556 + 584 + 667 + 333 + 6 * 556 = 9311.
INSTANTIATE_TEST_SUITE_P(
    Marks, SummaryMarkTest,
    testing::Values(MarkCase{"Short", "SP-1", "SP-1"}, MarkCase{"Empty", "", ""},
                    MarkCase{"SixteenDigitsFit", Repeat("0", 16), Repeat("0", 16)},
                    MarkCase{"SeventeenDigitsAreCut", Repeat("0", 17), std::nullopt},
                    MarkCase{"ExactlyAsWideAsTheColumn", "C-123456+B-123456", "C-123456+B-123456"},
                    MarkCase{"ADigitWiderThanTheColumn", "C-123456+B-1234567", std::nullopt},
                    MarkCase{"WideLetters", Repeat("W", 20), std::nullopt},
                    MarkCase{"TwoByteLetters", Repeat("\xC3\x84", 30), std::nullopt},          // Ä
                    MarkCase{"ThreeByteSigns", Repeat("\xE6\xBC\xA2", 30), std::nullopt},      // 漢
                    MarkCase{"FourByteSigns", Repeat("\xF0\x9F\x94\xA9", 30), std::nullopt},   // 🔩
                    MarkCase{"MixedAfterAscii", "SP-" + Repeat("\xC3\x9F", 30), std::nullopt},  // ß
                    MarkCase{"StrayBytes", Repeat("\xFF", 40), std::nullopt},
                    MarkCase{"ATruncatedSequenceAtTheEnd", "SP-1\xE6\xBC", "SP-1\xE6\xBC"}),
    [](const testing::TestParamInfo<MarkCase>& caseInfo) { return std::string(caseInfo.param.pszName); });

TEST(SummaryMark, AMegabyteMarkIsCutToItsColumn) {
  const std::string strShown = SummaryMarkText(std::string(1 << 20, 'x'));
  // The number of x's is taken from the result itself, so this checks only its form, x's and then
  // the ellipsis; the width is checked next.
  EXPECT_EQ(strShown, std::string(static_cast<std::size_t>(std::count(strShown.begin(), strShown.end(), 'x')), 'x') + kEllipsis);
  EXPECT_LE(ArialTextWidth(kBodyCell, strShown), kSummaryMarkWidth);
}

}  // namespace

namespace {

SummaryLine MetricLine(std::string strMark, const Plate& metric, std::uint64_t nPage) {
  // The line keeps the metric plate for display, but its sizing needs the plate in US units, so
  // the conversion must come before SizingOf.
  return {std::move(strMark), metric, SizingOf(UsPlateOf(metric, UnitSystem::kMetric)), nPage, UnitSystem::kMetric};
}

// 3.05 m x 6.10 m, 9.5 mm: 77.24985 in² is 49838.5 mm²; 22 in and 1.18111 in
// are 558.8 and 30.0002 mm, 16 in and 0.80936 in 406.4 and 20.5577 mm.
TEST(MetricSummaryPage, SaysItsUnitsAndShowsTheSheetsDecimals) {
  // Sides and walls show two decimals, plate thickness and diameters one, the area none: 30.0002
  // prints as 30.00 and 49838.5 as 49839.
  const RecordedSummary summary({MetricLine("SP-1", {3.05f, 6.1f, 9.5f, 0.8f, 0.3f}, 2)}, 0, 1);
  for (const char* pszCaption : {"a (m)", "b (m)", "tp (mm)", "A (mm\xC2\xB2)", "Single diagonal", "X pair"})
    EXPECT_NE(summary.TextAt(-2050, pszCaption), nullptr) << pszCaption;
  for (const char* pszText : {"3.05", "6.10", "9.5", "0.80", "0.30", "49839", "558.8 x 30.00", "406.4 x 20.56", "2"})
    EXPECT_NE(summary.TextAt(-2300, pszText), nullptr) << pszText;
}

// However wide a metric line's numbers run for a real panel, its columns
// keep apart, the captions too.
TEST(MetricSummaryPage, ColumnsKeepApart) {
  const RecordedSummary summary({MetricLine("SP-1", {12.0f, 12.0f, 50.8f, 1.1f, 0.3f}, 123456),
                                 MetricLine("SP-2", {-30.48f, 9.14f, 50.8f, 0.67f, -0.25f}, 9)},
                                0, 1);
  // Grouped by height, since texts can only collide within a row. The heading and the captions
  // form rows of their own.
  std::map<int, std::vector<RecordedCall>> rows;
  for (const RecordedCall& call : summary.TableTexts()) rows[call.args[1]].push_back(call);
  ASSERT_GE(rows.size(), 3u);
  for (auto& [y, calls] : rows) {
    // Calls come in drawing order, which need not run left to right. Once sorted by x, each text
    // needs checking only against its left neighbour.
    std::sort(calls.begin(), calls.end(), [](const auto& p, const auto& q) { return p.args[0] < q.args[0]; });
    for (std::size_t i = 1; i < calls.size(); ++i)
      EXPECT_LT(RightEdge(calls[i - 1]), calls[i].args[0]) << calls[i - 1].strText << " | " << calls[i].strText;
  }
}

}  // namespace
