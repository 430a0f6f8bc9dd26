/*
 * Checks the texts that DescribeSheet builds for a document, first against fixed strings and then
 * against what a recorded repaint of the same document draws. The cells, rows and result lines
 * carry their own page rectangles, so the comparison covers place as well as wording. The sheet's
 * clock is shared state outside the document: a test that looks at the date sets it before
 * describing the sheet and clears it afterwards. Where a repaint and a description are compared,
 * both are dated 5 March 2001. The last tests cover the diameter sign and the plain text made from
 * the same description.
 */
#include "sheet/sheet_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "model/korvane_doc.h"
#include "sheet/input_blocks.h"
#include "sheet/sheet_hit_test.h"
#include "sheet/sheet_state.h"
#include "tests/sheet/sheet_test_support.h"

namespace {

using testutil::LocalNoon;

// The clock has to be set before DescribeSheet, which puts the date into the texts it returns.
// Clearing it afterwards keeps the fixed day from leaking into the next test.
SheetTexts TextsOn5March2001(const CKorvaneDoc& doc) {
  SetSheetClock([] { return LocalNoon(2001, 3, 5); });
  SheetTexts texts = DescribeSheet(doc);
  SetSheetClock({});
  return texts;
}

// Keeps the title block's order, so a caller can pick a cell by index: 4 is the date.
std::vector<std::string> CellTexts(const SheetTexts& texts) {
  std::vector<std::string> cells;
  for (const SheetCell& cell : texts.titleBlock) cells.push_back(cell.Text());
  return cells;
}

std::vector<std::string> LineTexts(const SheetTexts& texts) {
  std::vector<std::string> lines;
  for (const SheetLine& line : texts.results) lines.push_back(line.strText);
  return lines;
}

// A clock in UTC moved by a time zone the core's machine does not know (the
// browser's): the title block shows the day it is there.
TEST(SheetText, DatesTheSheetByTheDayOfAClockAheadOrBehindUtc) {
  // nOffset is in seconds, positive ahead of UTC. Noon at 1798718400 less 12 * 3600 is 00:00 on 31
  // December, the first second of that day, so the date must not slip to the 30th. With 14 * 3600
  // added it is 02:00 on 1 January.
  struct Case {
    std::time_t nTime;
    std::int32_t nOffset;
    const char* pszDate;
  };
  const Case cases[] = {
      {1798759800, 0, "Date: 31Dec2026"},           // 23:30 UTC
      {1798759800, 1800, "Date: 01Jan2027"},        // half an hour ahead: midnight
      {1798759800, 1799, "Date: 31Dec2026"},        // a second short of it
      {1798763400, -3600, "Date: 31Dec2026"},       // 00:30 UTC, an hour behind
      {1798718400, 14 * 3600, "Date: 01Jan2027"},   // noon UTC at UTC+14
      {1798718400, -12 * 3600, "Date: 31Dec2026"},  // and at UTC-12
  };
  for (const Case& c : cases) {
    SetSheetClock([&c] { return c.nTime; }, true, c.nOffset);
    const std::vector<std::string> cells = CellTexts(DescribeSheet(CKorvaneDoc()));
    SetSheetClock({});
    // The fifth cell is the date; at() throws if the title block comes out shorter, instead of
    // reading past its end.
    EXPECT_EQ(cells.at(4), c.pszDate) << c.nTime << " at " << c.nOffset;
  }
}

TEST(SheetText, ReadsTheDefaultSheetAsItIsPrinted) {
  const SheetTexts texts = TextsOn5March2001(CKorvaneDoc());
  EXPECT_EQ(CellTexts(texts), (std::vector<std::string>{"Kex", "Your Client", "Your Project", "Korvane",
                                                        "Date: 05Mar2001", "Engineer: Your Name", "Project: 1234"}));
  std::vector<std::string> whats;
  // strWhat names a cell even where its text has no caption, as with the client and the task.
  for (const SheetCell& cell : texts.titleBlock) whats.push_back(cell.strWhat);
  EXPECT_EQ(whats, (std::vector<std::string>{"Company", "Client", "Project", "Task", "Date", "Engineer",
                                             "Project number"}));
  std::vector<std::string> inputs;
  for (const SheetRow& row : texts.inputs) inputs.push_back(row.Text());
  // The padding inside a value is part of the expected text. In the last row k belongs to the
  // label, and only Poisson's ratio is the value.
  EXPECT_EQ(inputs, (std::vector<std::string>{"Plate Size: a x b =     10.0'  x     20.0'",
                                              "Plate Thickness, tp =    0.375\"",
                                              "k = 0.80,  Poisson's Ratio = 0.30"}));
  EXPECT_EQ(LineTexts(texts), (std::vector<std::string>{"Use   \u03C6     22 x    1.184 for a single diagonal, or",
                                                       "Use   \u03C6     16 x    0.811 for two double X members."}));
  EXPECT_EQ(texts.sketch, (std::vector<std::string>{"a=    10.00'", "b=    20.00'", "tp= 0.375\""}));
}

TEST(SheetText, FollowsTheDocumentAndSaysBothCompanyLines) {
  CKorvaneDoc doc;
  doc.m_strCompany2 = " Steel Works ";
  // A line break or tab from a file is a blank on the sheet, and in the text.
  doc.m_strClient = "Acme\nSteel\t";
  doc.m_fSideA = 20.0f;
  doc.m_fThickness = 0.5f;
  const SheetTexts texts = TextsOn5March2001(doc);
  // The blanks round the second company line are trimmed, and Text() joins the two lines with one
  // blank.
  EXPECT_EQ(texts.titleBlock[0].lines, (std::vector<std::string>{"Kex", "Steel Works"}));
  EXPECT_EQ(texts.titleBlock[0].Text(), "Kex Steel Works");
  EXPECT_EQ(texts.titleBlock[1].Text(), "Acme Steel");
  EXPECT_EQ(texts.inputs[0].strValue, "=     20.0'  x     20.0'");
  EXPECT_EQ(texts.results[0].strText, "Use   \u03C6     26 x    1.348 for a single diagonal, or");
}

// The texts are the repaint's own: each one the repaint draws for the inputs
// and results is among them, the diameter sign apart.
TEST(SheetText, HoldsWhatTheRepaintDraws) {
  CKorvaneDoc doc;
  doc.m_fSideB = 7.5f;
  // RecordedSheet clears the clock when it is done, so the description below has to set the day
  // again for the two dates to agree.
  const testutil::RecordedSheet sheet(doc);
  const SheetTexts texts = TextsOn5March2001(doc);
  std::vector<std::string> drawn;
  for (const auto& call : sheet.dc.CallsOf(platform::RecordedCall::Kind::TextOut)) drawn.push_back(call.strText);
  const auto isDrawn = [&](const std::string& str) { return std::ranges::find(drawn, str) != drawn.end(); };
  for (const SheetRow& row : texts.inputs) {
    EXPECT_TRUE(isDrawn(row.strLabel)) << row.strLabel;
    EXPECT_TRUE(isDrawn(row.strValue)) << row.strValue;
  }
  // Taken by value because replace changes the string. The sign is two bytes in UTF-8 and starts
  // at byte 6, after "Use" and three blanks; putting one blank there gives back the line as drawn.
  for (std::string strLine : LineTexts(texts)) EXPECT_TRUE(isDrawn(strLine.replace(6, 2, " "))) << strLine;
  for (const std::string& strLabel : texts.sketch) EXPECT_TRUE(isDrawn(strLabel)) << strLabel;
  EXPECT_TRUE(isDrawn("05Mar2001"));
}

// A page rectangle (y up) holds a text drawn at pt, the top-left of its cell.
bool Holds(const platform::RECT& rc, platform::POINT pt) {
  // Top and left edges count as inside, bottom and right do not, so a text on the edge shared by
  // two stacked rectangles belongs to the lower one.
  return rc.left <= pt.x && pt.x < rc.right && rc.bottom < pt.y && pt.y <= rc.top;
}

// Each text stands inside the rectangle given for it, where a screen reader
// or a magnifier looks for it.
TEST(SheetText, EachTextLiesInItsRectangle) {
  CKorvaneDoc doc;
  doc.m_strCompany2 = "Steel";
  const testutil::RecordedSheet sheet(doc);
  const SheetTexts texts = TextsOn5March2001(doc);
  // Lists the texts that start in the rectangle, in drawing order. Comparing the whole list also
  // catches a neighbour's text straying in.
  const auto TextsAt = [&](const platform::RECT& rc) {
    std::vector<std::string> inside;
    for (const auto& call : sheet.dc.CallsOf(platform::RecordedCall::Kind::TextOut))
      if (Holds(rc, platform::POINT{call.args[0], call.args[1]})) inside.push_back(call.strText);
    return inside;
  };
  // The repaint draws the stored blanks that the description trims.
  EXPECT_EQ(TextsAt(texts.titleBlock[0].rcPage), (std::vector<std::string>{"         Kex ", "Steel"}));
  EXPECT_EQ(TextsAt(texts.titleBlock[1].rcPage), (std::vector<std::string>{"Your Client"}));
  EXPECT_EQ(TextsAt(texts.titleBlock[2].rcPage), (std::vector<std::string>{"Your Project"}));
  EXPECT_EQ(TextsAt(texts.titleBlock[3].rcPage), (std::vector<std::string>{"Korvane "}));
  EXPECT_EQ(TextsAt(texts.titleBlock[4].rcPage), (std::vector<std::string>{"Date:", "05Mar2001"}));
  EXPECT_EQ(TextsAt(texts.titleBlock[5].rcPage), (std::vector<std::string>{"Engineer:", "Your Name"}));
  EXPECT_EQ(TextsAt(texts.titleBlock[6].rcPage), (std::vector<std::string>{"Project:", "1234"}));
  for (const SheetRow& row : texts.inputs)
    EXPECT_EQ(TextsAt(row.rcPage), (std::vector<std::string>{row.strLabel, row.strValue}));
  // The diameter sign is a text of its own, "f", drawn after the line and over its blank.
  EXPECT_EQ(TextsAt(texts.results[0].rcPage), (std::vector<std::string>{"Use         22 x    1.184 for a single diagonal, or", "f"}));
  EXPECT_EQ(TextsAt(texts.results[1].rcPage), (std::vector<std::string>{"Use         16 x    0.811 for two double X members.", "f"}));
  // Reading an empty optional is undefined, so the test stops here if there is no sketch.
  // s_rcSketch holds what the latest repaint stored, which is why the sheet is recorded first.
  ASSERT_TRUE(texts.rcSketch.has_value());
  EXPECT_EQ(*texts.rcSketch, s_rcSketch);
}

// The frame the keyboard puts round the results holds both lines, however
// wide the numbers run: a wall not a number, a negative one, a wide tube.
TEST(SheetText, TheResultsFrameHoldsTheResultLines) {
  const struct {
    const char* pszWhat;
    float fSideA, fSideB, fThickness;
  } plates[] = {
      {"the defaults", 10.0f, 20.0f, 0.375f},
      {"no tube, a wall not a number", 1.0f, 1.0f, 0.01f},
      {"a negative wall", 10.0f, 20.0f, -0.375f},
      {"a wide tube", 100.0f, 200.0f, 30.0f},
  };
  for (const auto& plate : plates) {
    CKorvaneDoc doc;
    doc.m_fSideA = plate.fSideA;
    doc.m_fSideB = plate.fSideB;
    doc.m_fThickness = plate.fThickness;
    const platform::RECT rcFrame = SheetRegionRect(SheetRegion::Results, kBlockRow, platform::RECT{});
    // Looping over a data member of the temporary keeps the whole SheetTexts alive; an accessor
    // function in its place would not before C++23.
    for (const SheetLine& line : DescribeSheet(doc).results) {
      EXPECT_GE(line.rcPage.left, rcFrame.left) << plate.pszWhat;
      EXPECT_LE(line.rcPage.right, rcFrame.right) << plate.pszWhat << ": " << line.strText;
      // With y up, a line lies within the frame when its top is no higher and its bottom no lower.
      // For row 8 the frame runs from -3300 down to -3650.
      EXPECT_LE(line.rcPage.top, rcFrame.top) << plate.pszWhat;
      EXPECT_GE(line.rcPage.bottom, rcFrame.bottom) << plate.pszWhat;
    }
  }
}

TEST(SheetText, TheDiameterSignTakesTheBlankItIsDrawnOver) {
  // The sign replaces the character at index 6 if that is a blank, so the line keeps its width.
  // With nine digits index 6 is already the "1", so the sign and a blank are inserted before it. A
  // line too short to reach index 6 gets both at its end.
  const struct {
    const char* pszLine;
    const char* pszText;
  } cases[] = {
      {"Use         22 x    1.184", "Use   \u03C6     22 x    1.184"},
      {"Use        inf x      nan", "Use   \u03C6    inf x      nan"},
      // A diameter that fills its field keeps every digit.
      {"Use   123456789 x    0.001", "Use   \u03C6 123456789 x    0.001"},
      {"Use", "Use\u03C6 "},
  };
  for (const auto& c : cases) EXPECT_EQ(WithDiameterSign(c.pszLine), c.pszText) << c.pszLine;
}

TEST(SheetText, PlainTextHasALineForEachCellRowAndResult) {
  CKorvaneDoc doc;
  // An empty cell leaves no line behind: "Your Project" is followed directly by the date.
  doc.m_strTask.clear();
  EXPECT_EQ(SheetPlainText(TextsOn5March2001(doc)),
            "Kex\n"
            "Your Client\n"
            "Your Project\n"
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
            "Use   \u03C6     16 x    0.811 for two double X members.\n");
}

}  // namespace
