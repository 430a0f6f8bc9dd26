#include "sheet/summary_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "dib/dib.h"
#include "model/korvane_doc.h"
#include "text/c_format.h"
#include "sheet/input_blocks.h"
#include "sheet/sheet_objects.h"
#include "sheet/text_width.h"
#include "sheet/title_block.h"

using namespace platform;

namespace {

// The body and heading fonts' cells, as SheetObjects makes them.
constexpr int kBodyCell = 150;
constexpr int kHeadingCell = 180;

constexpr int xLeft = 900;    // where the sheet's blocks begin
constexpr int xRight = 7350;  // 150 inside the border, as x 900 is from 750
constexpr int yHeading = -1700;
constexpr int yHeadingUnderline = -1870;
constexpr int yCaptions = -2050;
constexpr int yCaptionRule = -2230;
constexpr int yFirstLine = -2300;
// Rows of 200 like the input block's; the fortieth line's cell ends at
// -10250, clear of the footer at -10450.
constexpr int nLineStep = 200;

constexpr const char* kHeading = "Schedule summary:";

// Every column but the mark's is right-aligned at its x, so that the
// numbers' decimal points line up.
enum class Align { Left, Right };
// The x is the left edge of a left-aligned column's text and the right edge of a right-aligned
// one's.
struct Column {
  const char* pszCaption;
  int x;
  Align align;
};
// The order must match SummaryLineTexts, as the two are paired by index. A mark may run from 900
// to 900 + 1250 = 2150, which leaves 400 for the right-aligned column ending at 2550.
constexpr std::array<Column, kSummaryColumns> kColumns = {{
    {"Mark", xLeft, Align::Left},
    {"a (ft)", 2550, Align::Right},
    {"b (ft)", 3050, Align::Right},
    {"tp (in)", 3500, Align::Right},
    {"k", 3850, Align::Right},
    {"\xCE\xBD", 4200, Align::Right},  // nu
    {"A (in\xC2\xB2)", 4800, Align::Right},
    {"Single diagonal", 5850, Align::Right},
    {"X pair", 6700, Align::Right},
    {"Page", xRight, Align::Right},
}};

// A metric schedule's numbers run wider ("558.8 x 30.00" for "22 x 1.184"):
// its columns stand apart as far as the US ones do.
constexpr std::array<int, kSummaryColumns> kMetricX = {xLeft, 2450, 2900, 3420, 3760, 4100, 4700, 5750, 6700, xRight};

Column ColumnOf(std::size_t nColumn, UnitSystem units) {
  Column column = kColumns[nColumn];
  if (units == UnitSystem::kMetric) column.x = kMetricX[nColumn];
  return column;
}

// A metric schedule's captions for a, b, tp and A.
constexpr std::array<std::pair<std::size_t, const char*>, 4> kMetricCaptions = {{
    {1, "a (m)"}, {2, "b (m)"}, {3, "tp (mm)"}, {6, "A (mm\xC2\xB2)"}}};

const char* CaptionOf(std::size_t nColumn, UnitSystem units) {
  if (units == UnitSystem::kMetric)
    for (const auto& [nMetric, pszCaption] : kMetricCaptions)
      if (nMetric == nColumn) return pszCaption;
  return kColumns[nColumn].pszCaption;
}

void DrawCell(Surface& dc, const Column& column, int y, const std::string& strText, const char* pszRole) {
  const ScopedTag tag(dc, pszRole);
  const int x = column.align == Align::Left ? column.x : column.x - ArialTextWidth(kBodyCell, strText);
  dc.TextOut(x, y, strText);
}

// A number with a fixed count of decimals, as "%.Nf" writes it, without
// printf's parsing: a summary page writes four hundred of them.
void AppendFixed(std::string& out, double dValue, int nDecimals) {
  // A value well clear of a tie between two last digits rounds the same
  // from its product with the scale, whose error is far smaller than that
  // clearance: an integer written with a point, which costs a fraction of
  // the exact conversion. Ties, negatives and the rest take that.
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  if (nDecimals >= 0 && nDecimals <= 4 && !std::signbit(dValue) && dValue < 1e5) {
    const double dScaled = dValue * kScale[nDecimals];
    const double dFloor = std::floor(dScaled);
    if (std::fabs(dScaled - dFloor - 0.5) > 1e-6) {
      const auto nScaled = static_cast<long long>(dFloor) + (dScaled - dFloor > 0.5 ? 1 : 0);
      char sz[32];
      char* p = std::to_chars(sz, sz + sizeof sz, nScaled).ptr;
      // At least one digit before the point.
      int nDigits = static_cast<int>(p - sz);
      if (nDigits <= nDecimals) {
        const int nPad = nDecimals + 1 - nDigits;
        std::memmove(sz + nPad, sz, static_cast<std::size_t>(nDigits));
        std::memset(sz, '0', static_cast<std::size_t>(nPad));
        nDigits += nPad;
        p = sz + nDigits;
      }
      out.append(sz, static_cast<std::size_t>(nDigits - nDecimals));
      if (nDecimals > 0) {
        out += '.';
        out.append(p - nDecimals, static_cast<std::size_t>(nDecimals));
      }
      return;
    }
  }
  char sz[400];
  const auto result = std::to_chars(sz, sz + sizeof sz, dValue, std::chars_format::fixed, nDecimals);
  out.append(sz, result.ec == std::errc() ? result.ptr : sz);
}

std::string Fixed(double dValue, int nDecimals) {
  std::string str;
  AppendFixed(str, dValue, nDecimals);
  return str;
}

// A tube as the results line writes it, without the padding of its fields.
std::string TubeText(double dDiameter, double dWall, UnitSystem units) {
  const bool bMetric = units == UnitSystem::kMetric;
  std::string str;
  AppendFixed(str, PrintableValue(bMetric ? ResultLength(dDiameter, units) : dDiameter), bMetric ? 1 : 0);
  str += " x ";
  AppendFixed(str, PrintableValue(bMetric ? ResultLength(dWall, units) : dWall), bMetric ? 2 : 3);
  return str;
}

}  // namespace

std::array<std::string_view, kSummaryColumns> SummaryCaptions(UnitSystem units) {
  std::array<std::string_view, kSummaryColumns> captions;
  for (std::size_t c = 0; c < kColumns.size(); ++c) captions[c] = CaptionOf(c, units);
  return captions;
}

std::array<std::string, kSummaryColumns> SummaryLineTexts(const SummaryLine& line) {
  const Plate& plate = line.plate;
  const BraceSizing& sizing = line.sizing;
  auto Value = [](int nDecimals, float fValue) { return Fixed(PrintableValue(static_cast<double>(fValue)), nDecimals); };
  // With the sheet's decimals.
  const bool bMetric = line.units == UnitSystem::kMetric;
  const int nSideDecimals = bMetric ? 2 : 1;
  return {
      SummaryMarkText(line.strMark),
      Value(nSideDecimals, plate.fSideA),
      Value(nSideDecimals, plate.fSideB),
      Value(bMetric ? 1 : 3, plate.fThickness),
      Value(2, plate.fCorrection),
      Value(2, plate.fPoisson),
      bMetric ? Fixed(PrintableValue(ResultArea(sizing.fArea, line.units)), 0) : Value(2, sizing.fArea),
      TubeText(sizing.dSingleDiameter, sizing.dSingleWall, line.units),
      TubeText(sizing.dPairDiameter, sizing.dPairWall, line.units),
      std::to_string(line.nPage),
  };
}

std::size_t SummaryPageCount(std::size_t nPanels) {
  // Rounds up: 40 panels give 39 / 40 + 1 = 1 page and 41 give 2. Subtracting first avoids the
  // overflow that adding to a huge count could cause, but needs zero handled apart.
  return nPanels == 0 ? 1 : (nPanels - 1) / kSummaryLinesPerPage + 1;
}

SummaryPageRange SummaryLinesOfPage(std::size_t nPanels, std::size_t nPage) {
  // A page past the end gets an empty range. The check also keeps nPanels - nFirst below from
  // wrapping round. With 95 panels, page 2 starts at panel 80 and has min(40, 15) = 15 lines.
  if (nPage >= SummaryPageCount(nPanels)) return {nPanels, 0};
  const std::size_t nFirst = nPage * kSummaryLinesPerPage;
  return {nFirst, std::min(kSummaryLinesPerPage, nPanels - nFirst)};
}

std::uint64_t SummaryPanelPage(std::size_t nPanels, std::size_t nPanel) {
  // Counts one page for each panel's sheet after the summary: with 95 panels the summary takes 3
  // pages, so panel 0 is on page 4.
  return static_cast<std::uint64_t>(SummaryPageCount(nPanels)) + nPanel + 1;
}

std::string SummaryPageLabel(std::size_t nPage, std::size_t nPageCount) {
  return FormatC("Summary %zu of %zu", nPage + 1, nPageCount);
}

std::string SummaryMarkText(std::string_view strMark) {
  if (ArialTextWidth(kBodyCell, strMark) <= kSummaryMarkWidth) return std::string(strMark);
  // Cut between characters, never inside one, and end with an ellipsis
  // that says the mark goes on.
  constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  // The ellipsis's width is set aside first, so that the cut mark and the ellipsis share the
  // column's width.
  const int nRoom = kSummaryMarkWidth - ArialTextWidth(kBodyCell, kEllipsis);
  return std::string(ArialPrefixWithin(kBodyCell, strMark, nRoom)) + std::string(kEllipsis);
}

void DrawSummaryPage(Surface& dc, const CKorvaneDoc& doc, CDib& dibLogo, std::span<const SummaryLine> lines,
                     std::size_t nPage, std::size_t nPageCount) {
  const HFONT hFontBefore = dc.GetCurrentFont();
  const HPEN hPenBefore = dc.GetCurrentPen();
  const SheetObjects objects = CreateSheetObjects(dc);

  // The structure a tagged PDF keeps: the title block, the heading, the
  // table with its header cells; the border and the rules are furniture.
  DrawPageBorderAndRules(dc);
  const ScopedTag page(dc, "Sect");
  DrawTitleBlockTexts(dc, doc, objects);
  {
    const ScopedTag heading(dc, "H2", {}, kInputOrder);
    DrawBlockHeading(dc, objects, kHeading, yHeading, xLeft + ArialTextWidth(kHeadingCell, kHeading),
                     yHeadingUnderline);
  }
  {
    // As on the sheet, the logo comes after the company lines.
    const ScopedTag logo(dc, "Figure", "Company logo", kLogoOrder);
    DrawLogo(dc, dibLogo);
  }

  dc.SelectObject(objects.fontHeading);
  const std::string strLabel = SummaryPageLabel(nPage, nPageCount);
  {
    const ScopedTag label(dc, "P", {}, kInputOrder + 1);
    dc.TextOut(xRight - ArialTextWidth(kHeadingCell, strLabel), yHeading, strLabel);
  }

  dc.SelectObject(objects.fontBody);
  const UnitSystem units = lines.empty() ? UnitSystem::kUs : lines.front().units;
  const ScopedTag table(dc, "Table", {}, kInputOrder + 2);
  // The table's cells stand clear of the rules and of one another: they
  // need no white under them, a quarter of the page's bytes.
  const bool bBackingBefore = dc.SetTextBacking(false);
  {
    const ScopedTag row(dc, "TR");
    for (std::size_t c = 0; c < kColumns.size(); ++c)
      DrawCell(dc, ColumnOf(c, units), yCaptions, CaptionOf(c, units), "TH");
  }
  {
    const ScopedTag rule(dc, "Artifact");
    dc.MoveTo(xLeft, yCaptionRule);
    dc.LineTo(xRight, yCaptionRule);
  }

  if (lines.empty()) {
    const ScopedTag none(dc, "Caption");
    dc.TextOut(xLeft, yFirstLine, "The schedule has no panels.");
  }
  const std::size_t nLines = std::min(lines.size(), kSummaryLinesPerPage);
  for (std::size_t i = 0; i < nLines; ++i) {
    const int y = yFirstLine - static_cast<int>(i) * nLineStep;
    const std::array<std::string, kSummaryColumns> texts = SummaryLineTexts(lines[i]);
    const ScopedTag row(dc, "TR");
    for (std::size_t c = 0; c < kColumns.size(); ++c) DrawCell(dc, ColumnOf(c, units), y, texts[c], "TD");
  }

  dc.SetTextBacking(bBackingBefore);
  dc.SelectObject(hFontBefore);
  dc.SelectObject(hPenBefore);
  ReleaseSheetObjects(dc, objects);
}
