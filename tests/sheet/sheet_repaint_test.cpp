/*
 * Draws the sheet on a recording surface and checks the calls left behind: the objects made, the
 * texts and lines with their places, fonts, pens and colours, and the final release. RecordedSheet
 * performs a whole repaint while it is built, so a test prepares its document, and the time where
 * it matters, beforehand and only reads the record afterwards. CallsOf picks out one kind of call
 * in drawing order, while Calls gives positions in the full sequence for the tests about order. A
 * repaint also leaves its block row, sketch rectangle and last formatted text in globals that
 * outlive the sheet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/gdi.h"
#include "sheet/sheet_objects.h"
#include "tests/sheet/sheet_test_support.h"
#include "tests/user_locale.h"

namespace {

using platform::FontDesc;
using platform::POINT;
using platform::RecordedCall;
using Kind = platform::RecordedCall::Kind;

// Short names for the sheet's fonts, so that the tables below can name a font per row and Desc can
// supply the full description to compare with.
enum class F { Title, Signature, Symbol, Body, Heading, Footer };

// Builds the expected description through SheetFontDesc, so both sides of a comparison have the
// same form. Body is the one font with weight 450; the others use 400.
FontDesc Desc(F font) {
  switch (font) {
    case F::Title:
      return SheetFontDesc(260, 400, platform::ANSI_CHARSET, platform::FF_SWISS, "Arial");
    case F::Signature:
      return SheetFontDesc(170, 400, platform::ANSI_CHARSET, platform::FF_SCRIPT, "Script");
    case F::Symbol:
      return SheetFontDesc(120, 400, platform::SYMBOL_CHARSET, platform::FF_ROMAN, nullptr);
    case F::Body:
      return SheetFontDesc(150, 450, platform::ANSI_CHARSET, platform::FF_SWISS, "Arial");
    case F::Heading:
      return SheetFontDesc(180, 400, platform::ANSI_CHARSET, platform::FF_SWISS, "Arial");
    case F::Footer:
      return SheetFontDesc(75, 400, platform::ANSI_CHARSET, platform::FF_SWISS, "Arial");
  }
  // Reached only by a value outside the enumerators; without it the function would end without
  // returning anything.
  return {};
}

// A COLORREF keeps red in its lowest byte and blue in its third, the reverse of the usual RGB
// notation, so 0x0000FF is red.
constexpr platform::COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kBlack = 0x000000;

TEST(SheetRepaint, MakesTheSixFontsAndThePenInOrder) {
  // The braces matter: with round brackets this line would declare a function taking a function,
  // and no sheet would be drawn.
  const testutil::RecordedSheet sheet{CKorvaneDoc()};
  const auto fonts = sheet.dc.CallsOf(Kind::CreateFont);
  ASSERT_EQ(fonts.size(), 6u);
  const F order[] = {F::Title, F::Signature, F::Symbol, F::Body, F::Heading, F::Footer};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(fonts[i].font, Desc(order[i])) << i;
    // Objects are numbered from 1 in the order they are made, so the fonts are 1 to 6 and the pen
    // is 7. Number 0 stands for the surface's own font or pen.
    EXPECT_EQ(fonts[i].nObject, static_cast<int>(i + 1));
  }
  EXPECT_EQ(fonts[2].font.strFaceName, "");  // no face: the device picks a symbol face
  EXPECT_EQ(fonts[3].font.nWeight, 450);
  const auto pens = sheet.dc.CallsOf(Kind::CreatePen);
  ASSERT_EQ(pens.size(), 1u);
  // Style, width and colour, in that order. The colour is cast because recorded arguments are
  // signed 32-bit values.
  EXPECT_EQ(pens[0].args, (std::vector<std::int32_t>{platform::PS_SOLID, 1, static_cast<std::int32_t>(kBlue)}));
  // Nothing is made before the fonts and the pen.
  EXPECT_EQ(sheet.dc.Calls()[6].kind, Kind::CreatePen);
}

struct ExpectedText {
  std::string strText;
  int x, y;
  F font;
  platform::COLORREF color;
};

// Compares the complete list of texts in drawing order, so a text that is added, dropped or moved
// in the sequence fails here even if the sheet would look the same. Padding counts too, since the
// strings must match exactly.
TEST(SheetRepaint, DrawsEveryTextOfTheDefaultSheetInPlace) {
  const CKorvaneDoc doc;
  // No time is given, so the date expected below is the one RecordedSheet uses by default.
  const testutil::RecordedSheet sheet{doc};
  // Each result line leaves a gap after "Use", and a separate "f" in the symbol font, where that
  // letter is the Greek phi, is drawn into it at x 1390. The last three labels follow the plate's
  // rectangle: "a=" stands at 6683, 200 to the right of the plate's edge at 6483, so a change to
  // the sketch's geometry moves them as well.
  const std::vector<ExpectedText> expected = {
      {"Your Client", 2650, -600, F::Title, kRed},
      {"         Kex ", 900, -650, F::Title, kBlue},
      {"", 900, -950, F::Title, kBlue},
      {"Your Project", 2750, -950, F::Heading, kGreen},
      {"Engineer:", 5920, -890, F::Heading, kBlack},
      {"Date:", 5920, -550, F::Heading, kBlack},
      {"Project:", 5920, -1230, F::Heading, kBlack},
      {"Korvane ", 2650, -1250, F::Heading, kBlack},
      {"05Mar2001", 6750, -550, F::Body, kBlack},
      {"1234", 6750, -1230, F::Body, kBlack},
      {"Your Name", 6750, -890, F::Signature, kBlack},
      {doc.m_strFooter, 2700, -10450, F::Footer, kBlack},
      {"Input:", 900, -1700, F::Heading, kBlack},
      {"Plate Size: a x b", 1050, -2100, F::Body, kBlack},
      {"Plate Thickness, tp", 1050, -2300, F::Body, kBlack},
      {"k = 0.80,  Poisson's Ratio", 1050, -2500, F::Body, kBlack},
      {"=     10.0'  x     20.0'", 2550, -2100, F::Body, kBlack},
      {"=    0.375\"", 2550, -2300, F::Body, kBlack},
      {"= 0.30", 2550, -2500, F::Body, kBlack},
      {"Results:", 900, -2900, F::Heading, kBlack},
      {"Use         22 x    1.184 for a single diagonal, or", 1050, -3300, F::Body, kBlack},
      {"f", 1390, -3300, F::Symbol, kBlack},
      {"Use         16 x    0.811 for two double X members.", 1050, -3500, F::Body, kBlack},
      {"f", 1390, -3500, F::Symbol, kBlack},
      {"Formulation:", 900, -3900, F::Heading, kBlack},
      {"a=    10.00'", 6683, -2316, F::Body, kBlack},
      {"b=    20.00'", 5450, -3082, F::Body, kBlack},
      {"tp= 0.375\"", 5550, -2366, F::Body, kBlack},
  };
  const auto texts = sheet.dc.CallsOf(Kind::TextOut);
  // Stops on a different count, since the loop indexes both lists together.
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "text " << i << ": " << expected[i].strText);
    EXPECT_EQ(texts[i].strText, expected[i].strText);
    EXPECT_EQ(texts[i].args, (std::vector<std::int32_t>{expected[i].x, expected[i].y}));
    EXPECT_EQ(texts[i].font, Desc(expected[i].font));
    EXPECT_EQ(texts[i].textColor, expected[i].color);
  }
}

TEST(SheetRepaint, DrawsTheBorderRulesAndUnderlinesWithTheDefaultPen) {
  const testutil::RecordedSheet sheet{CKorvaneDoc()};
  struct Line {
    POINT from, to;
  };
  // The first four lines run round the border from the top left corner and back to it; the next
  // six divide the title block. The last three underline the headings, each 170 below its
  // heading's y: "Input:" at -1700 has its line at -1870. Direction counts, because start and end
  // are compared separately.
  const std::vector<Line> expected = {
      {{750, -500}, {7500, -500}},     {{7500, -500}, {7500, -10500}}, {{7500, -10500}, {750, -10500}},
      {{750, -10500}, {750, -500}},    {{750, -1500}, {7500, -1500}},  {{2600, -1500}, {2600, -500}},
      {{2600, -1150}, {7500, -1150}},  {{5900, -1500}, {5900, -500}},  {{6700, -1500}, {6700, -500}},
      {{5900, -825}, {7500, -825}},    {{900, -1870}, {1345, -1870}},  {{900, -3070}, {1430, -3070}},
      {{900, -4070}, {1600, -4070}},
  };
  const auto lines = sheet.dc.CallsOf(Kind::LineTo);
  // At least as many, not exactly as many: the sketch adds its own lines after these.
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].points[0], expected[i].from);
    EXPECT_EQ(lines[i].points[1], expected[i].to);
    EXPECT_EQ(lines[i].nPen, 0) << "drawn with the surface's own pen";
    EXPECT_EQ(lines[i].penColor, kBlack);
  }
  // Everything after the underlines belongs to the sketch, in its blue pen.
  for (std::size_t i = expected.size(); i < lines.size(); ++i) EXPECT_EQ(lines[i].penColor, kBlue);
}

// Where each block begins among the recorded calls.
std::size_t IndexOfText(const platform::RecordingSurface& dc, const std::string& strText) {
  // Returns the first match, so a text drawn twice, such as the "f" of the result lines, is found
  // at its earlier place.
  const auto& calls = dc.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].kind == Kind::TextOut && calls[i].strText == strText) return i;
  // A text that was not drawn gives the number of calls, one past the last index. Tests below rely
  // on this when they check presence by expecting an index less than Calls().size().
  return calls.size();
}

TEST(SheetRepaint, RunsItsStepsInOrderAndLeavesTheSurfaceAsItFoundIt) {
  platform::RecordingSurface dc;
  // The handles are read before anything is drawn, which is why this test calls DrawSheet itself:
  // RecordedSheet would already have repainted.
  const platform::HFONT hFontBefore = dc.GetCurrentFont();
  const platform::HPEN hPenBefore = dc.GetCurrentPen();
  CDib dibLogo, dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  // Counted after the pictures are attached, so that what they hold is in both counts and only
  // objects left over by DrawSheet could make a difference.
  const std::size_t nLiveBefore = platform::LiveGdiObjectCount();  // the logo's palette among them
  DrawSheet(dc, CKorvaneDoc(), dibLogo, dibFormulation);

  const std::size_t nBorder = 7;  // after six fonts and the pen
  EXPECT_EQ(dc.Calls()[nBorder].kind, Kind::MoveTo);
  EXPECT_LT(nBorder, IndexOfText(dc, "Your Client"));
  EXPECT_LT(IndexOfText(dc, "Your Name"), IndexOfText(dc, "Input:"));
  EXPECT_LT(IndexOfText(dc, "Input:"), IndexOfText(dc, "Plate Size: a x b"));
  EXPECT_LT(IndexOfText(dc, "Plate Size: a x b"), IndexOfText(dc, "Results:"));
  EXPECT_LT(IndexOfText(dc, "Results:"), IndexOfText(dc, "Formulation:"));
  EXPECT_LT(IndexOfText(dc, "Formulation:"), IndexOfText(dc, "a=    10.00'"));

  // The last calls select back the surface's own font and pen, then release
  // the pen and the six fonts in the reverse order of their creation.
  const auto& calls = dc.Calls();
  // Guards the subtractions below: the indexes are unsigned and would wrap round to huge values on
  // a shorter record.
  ASSERT_GE(calls.size(), 9u);
  const std::size_t n = calls.size();
  EXPECT_EQ(calls[n - 9].kind, Kind::SelectFont);
  EXPECT_EQ(calls[n - 9].nObject, 0);
  EXPECT_EQ(calls[n - 8].kind, Kind::SelectPen);
  EXPECT_EQ(calls[n - 8].nObject, 0);
  // The seven releases fill the last seven places. The numbers fall from 7, the pen, through 6 to
  // 1, the fonts. The two selections must come before them, because an object still selected into
  // a surface cannot be deleted, and bResult would then be false.
  for (int i = 0; i < 7; ++i) {
    const RecordedCall& call = calls[n - 7 + static_cast<std::size_t>(i)];
    EXPECT_EQ(call.kind, Kind::DeleteObject);
    EXPECT_EQ(call.nObject, 7 - i);
    EXPECT_TRUE(call.bResult) << "released while still selected";
  }
  EXPECT_EQ(dc.GetCurrentFont(), hFontBefore);
  EXPECT_EQ(dc.GetCurrentPen(), hPenBefore);
  EXPECT_EQ(dc.GetTextColor(), kBlack);
  EXPECT_EQ(platform::LiveGdiObjectCount(), nLiveBefore);
}

TEST(SheetRepaint, BlockRowIsZeroUntilTheFirstRepaintThenEight) {
  // Each test runs in a process of its own: no repaint has run here yet.
  EXPECT_EQ(s_nBlockRow, 0);
  // This check and the one above must stay before the sheet is built, since building it sets both
  // globals.
  EXPECT_EQ(s_rcSketch, platform::RECT{});
  const testutil::RecordedSheet sheet{CKorvaneDoc()};
  // With 200 units to a row and row 0 at -500, row 8 is at -2100, the height of the first input
  // line.
  EXPECT_EQ(s_nBlockRow, 8);
  EXPECT_EQ(s_rcSketch, (platform::RECT{4816, -2000, 6483, -2832}));
  EXPECT_EQ(s_strScratch, "tp= 0.375\"");  // the last text formatted
}

TEST(SheetRepaint, TwoRepaintsDrawTheSameSheetButForTheDate) {
  const CKorvaneDoc doc;
  // Noon plus 11:59:59 is one second before midnight, and the next sheet is drawn one second after
  // it. The two repaints are two seconds apart but fall in different days, months and years.
  const testutil::RecordedSheet evening{doc, testutil::LocalNoon(2026, 12, 31) + 11 * 3600 + 59 * 60 + 59};
  const testutil::RecordedSheet morning{doc, testutil::LocalNoon(2026, 12, 31) + 12 * 3600 + 1};
  const auto first = evening.dc.CallsOf(Kind::TextOut);
  const auto second = morning.dc.CallsOf(Kind::TextOut);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // The date is recognised by its position, since its text is the very thing that differs.
    if (first[i].args == std::vector<std::int32_t>{6750, -550}) {
      EXPECT_EQ(first[i].strText, "31Dec2026");
      EXPECT_EQ(second[i].strText, "01Jan2027");
    } else {
      EXPECT_EQ(first[i].strText, second[i].strText);
    }
  }
  // Covers the calls other than texts: the date must not change how many there are.
  EXPECT_EQ(evening.dc.Calls().size(), morning.dc.Calls().size());
}

TEST(SheetRepaint, FormatsInTheCLocaleWhateverTheUsersLocale) {
  // A German locale would write 0,375 with a comma and shorten December to Dez, so either would
  // show up in the texts searched for below. It is set before the sheet is built because the
  // formatting happens there.
  testutil::UserLocale german("de_DE.UTF-8");
  const testutil::RecordedSheet sheet{CKorvaneDoc(), testutil::LocalNoon(2026, 12, 22)};
  std::vector<std::string> texts;
  for (const auto& call : sheet.dc.CallsOf(Kind::TextOut)) texts.push_back(call.strText);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "22Dec2026"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "=    0.375\""), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Use         16 x    0.811 for two double X members."), texts.end());
}

struct ResultCase {
  float a, b, tp;
  std::string strSingle, strPair;
};

TEST(SheetRepaint, ResultLinesShowWhateverTheSizingGives) {
  // A thickness of zero gives zeros, while a very thin small plate and a side of zero give a
  // result that is not a number. That is printed as "nan", padded to the same width as a figure,
  // so the rest of the line keeps its place. The last case is an ordinary plate for comparison.
  const std::vector<ResultCase> cases = {
      {10, 20, 0, "Use          0 x    0.000 for a single diagonal, or", "Use          0 x    0.000 for two double X members."},
      {1, 1, 0.01f, "Use          0 x      nan for a single diagonal, or", "Use          0 x      nan for two double X members."},
      {0, 20, 0.375f, "Use          0 x      nan for a single diagonal, or", "Use          0 x      nan for two double X members."},
      {12, 12, 0.5f, "Use         20 x    1.053 for a single diagonal, or", "Use         14 x    0.753 for two double X members."},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " x " << c.b << ", tp " << c.tp);
    CKorvaneDoc doc;
    doc.m_fSideA = c.a;
    doc.m_fSideB = c.b;
    doc.m_fThickness = c.tp;
    const testutil::RecordedSheet sheet{doc};
    EXPECT_LT(IndexOfText(sheet.dc, c.strSingle), sheet.dc.Calls().size());
    EXPECT_LT(IndexOfText(sheet.dc, c.strPair), sheet.dc.Calls().size());
  }
}

TEST(SheetRepaint, WideValuesWidenTheirTextsAndNothingIsCut) {
  CKorvaneDoc doc;
  // A float has no room for all nine digits: near this size its values are 8 apart, and the
  // nearest one is 123456792, which is what the sheet prints. The number is also wider than the
  // padding used for 10.0, so it must push the text after it along.
  doc.m_fSideA = 123456789.0f;
  doc.m_fPoisson = -12.5f;
  // A client name far longer than the default one, searched for in full so that any shortening
  // would make the lookup fail.
  doc.m_strClient = std::string(200, 'W');
  const testutil::RecordedSheet sheet{doc};
  EXPECT_LT(IndexOfText(sheet.dc, "= 123456792.0'  x     20.0'"), sheet.dc.Calls().size());
  EXPECT_LT(IndexOfText(sheet.dc, "= -12.50"), sheet.dc.Calls().size());
  EXPECT_LT(IndexOfText(sheet.dc, std::string(200, 'W')), sheet.dc.Calls().size());
}

}  // namespace
