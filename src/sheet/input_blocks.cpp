#include "sheet/input_blocks.h"

#include <array>
#include <cmath>
#include <string>

#include "dib/dib.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "text/c_format.h"
#include "sheet/sheet_state.h"
#include "sheet/sheet_text.h"

using namespace platform;

namespace {

// In the symbol character set "f" is the Greek phi, the diameter sign.
constexpr std::string_view kDiameterSign = "f";

void DrawResultLine(Surface& dc, const SheetObjects& objects, int y, const std::string& strLine, int nOrder) {
  // A reader takes the line with the sign where the sheet shows it.
  const ScopedTag tag(dc, "P", WithDiameterSign(strLine), nOrder);
  s_strScratch = strLine;
  dc.TextOut(kResultLineLeft, y, s_strScratch);
  // The diameter sign goes over the blanks the line leaves for it.
  dc.SelectObject(objects.fontSymbol);
  dc.TextOut(1390, y, kDiameterSign);
  dc.SelectObject(objects.fontBody);
}

}  // namespace

// A wall with no real value reads "nan"; the C library would print the sign
// of the not-a-number that a square root of a negative leaves ("-nan").
double PrintableValue(double dValue) { return std::isnan(dValue) ? std::fabs(dValue) : dValue; }

void DrawBlockHeading(Surface& dc, const SheetObjects& objects, const char* pszHeading, int y, int xUnderlineEnd,
                      int yUnderline) {
  dc.SelectObject(objects.fontHeading);
  s_strScratch = FormatC("%s", pszHeading);
  dc.TextOut(900, y, s_strScratch);
  dc.SelectObject(objects.fontBody);
  const ScopedTag rule(dc, "Artifact");
  dc.MoveTo(900, yUnderline);
  dc.LineTo(xUnderlineEnd, yUnderline);
}

void DrawInputHeading(Surface& dc, const SheetObjects& objects) { DrawBlockHeading(dc, objects, "Input:", -1700, 1345, -1870); }

void DrawFormulationFigure(Surface& dc, CDib& dibFormulation) {
  dibFormulation.SelectAndRealizePalette(dc, false);
  const SIZE size = dibFormulation.GetPixelSize();
  dibFormulation.DrawStretched(dc, POINT{950, -4100}, SIZE{12 * size.cx, -12 * size.cy});
}

std::array<std::string, 3> InputRowLabels(const CKorvaneDoc& doc) {
  return {
      FormatC("Plate Size: a x b"),
      FormatC("Plate Thickness, tp"),
      FormatC("k = %3.2f,  Poisson's Ratio", static_cast<double>(doc.m_fCorrection)),
  };
}

// Metric: sides to the centimetre, the thickness to a tenth of a millimetre;
// the tube's diameter to a tenth (every even inch is a whole tenth of a
// millimetre) and its wall to a hundredth, as the US wall is given to a
// thousandth of an inch.
std::array<std::string, 3> InputRowValues(const CKorvaneDoc& doc) {
  if (doc.m_units == UnitSystem::kMetric)
    return {
        FormatC("= %8.2f m x %8.2f m", static_cast<double>(doc.m_fSideA), static_cast<double>(doc.m_fSideB)),
        FormatC("= %8.1f mm", static_cast<double>(doc.m_fThickness)),
        FormatC("= %3.2f", static_cast<double>(doc.m_fPoisson)),
    };
  return {
      FormatC("= %8.1f'  x %8.1f'", static_cast<double>(doc.m_fSideA), static_cast<double>(doc.m_fSideB)),
      FormatC("= %8.3f\"", static_cast<double>(doc.m_fThickness)),
      FormatC("= %3.2f", static_cast<double>(doc.m_fPoisson)),
  };
}

std::array<std::string, 2> ResultLines(const CKorvaneDoc& doc) {
  const BraceSizing sizing = doc.Sizing();
  if (doc.m_units == UnitSystem::kMetric) {
    const auto mm = [](double dInches) { return PrintableValue(ResultLength(dInches, UnitSystem::kMetric)); };
    return {
        FormatC("Use   %8.1f x %8.2f mm for a single diagonal, or", mm(sizing.dSingleDiameter), mm(sizing.dSingleWall)),
        FormatC("Use   %8.1f x %8.2f mm for two double X members.", mm(sizing.dPairDiameter), mm(sizing.dPairWall)),
    };
  }
  return {
      FormatC("Use   %8.0f x %8.3f for a single diagonal, or", PrintableValue(sizing.dSingleDiameter),
              PrintableValue(sizing.dSingleWall)),
      FormatC("Use   %8.0f x %8.3f for two double X members.", PrintableValue(sizing.dPairDiameter),
              PrintableValue(sizing.dPairWall)),
  };
}

void DrawInputBlock(Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects) {
  const std::array<std::string, 3> labels = InputRowLabels(doc);
  s_nBlockRow = kBlockRow;

  dc.SelectObject(objects.fontBody);
  std::size_t i = 0;
  for (int y = -2100; y > -2700; y -= 200) {
    const ScopedTag tag(dc, "P", {}, kInputOrder + 1 + 2 * static_cast<int>(i));
    dc.TextOut(1050, y, labels[i++]);
  }

  // The values hang on the block row, so that they stand beside their labels.
  const std::array<std::string, 3> values = InputRowValues(doc);
  const int R = s_nBlockRow;
  for (int nRow = 0; nRow < 3; ++nRow) {
    const ScopedTag tag(dc, "P", {}, kInputOrder + 2 + 2 * nRow);
    dc.TextOut(2550, -(200 * R + 500) - 200 * nRow, values[nRow]);
  }
}

void DrawResultsBlock(Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects) {
  const int R = s_nBlockRow;
  {
    const ScopedTag heading(dc, "H2", {}, kResultsOrder);
    DrawBlockHeading(dc, objects, "Results:", -(200 * R + 1300), 1430, -(200 * R + 1470));
  }

  // A fresh calculation at every repaint: the results always match the inputs shown.
  const std::array<std::string, 2> lines = ResultLines(doc);
  DrawResultLine(dc, objects, -(200 * R + 1700), lines[0], kResultsOrder + 1);
  DrawResultLine(dc, objects, -(200 * R + 1900), lines[1], kResultsOrder + 2);
}

RECT InputRowsRect() { return RECT{1050, -(200 * kBlockRow + 500), 4000, -(200 * kBlockRow + 1100)}; }

int ResultLineTop(std::size_t nLine) { return -(200 * kBlockRow + 1700) - 200 * static_cast<int>(nLine);
}

void DrawFormulationHeading(Surface& dc, const SheetObjects& objects) {
  DrawBlockHeading(dc, objects, "Formulation:", -3900, 1600, -4070);
}
