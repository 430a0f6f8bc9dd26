/*
 * Paints one sheet by handing a shared set of fonts and a pen to each block's drawing function in
 * turn. The order numbers on the tags set the reading order apart from the paint order. The set
 * must outlive the last block drawn from it.
 */
#include "sheet/sheet_repaint.h"

#include <string>
#include <vector>

#include "sheet/input_blocks.h"
#include "sheet/plate_sketch.h"
#include "sheet/sheet_objects.h"
#include "sheet/title_block.h"

void DrawSheet(platform::Surface& dc, const CKorvaneDoc& doc, CDib& dibLogo, CDib& dibFormulation) {
  const platform::HFONT hFontBefore = dc.GetCurrentFont();
  const platform::HPEN hPenBefore = dc.GetCurrentPen();

  const SheetObjects objects = CreateSheetObjects(dc);
  // The structure a tagged PDF keeps, in reading order; the border and the
  // rules are page furniture.
  DrawPageBorderAndRules(dc);
  const platform::ScopedTag page(dc, "Sect");
  DrawTitleBlockTexts(dc, doc, objects);
  {
    const platform::ScopedTag heading(dc, "H2", {}, kInputOrder);
    DrawInputHeading(dc, objects);
  }
  {
    // The logo comes after the company lines and covers them where they meet.
    const platform::ScopedTag logo(dc, "Figure", "Company logo", kLogoOrder);
    DrawLogo(dc, dibLogo);
  }
  {
    // One more than the heading's order, so the figure is read after its heading though it is
    // painted before it.
    const platform::ScopedTag figure(dc, "Figure", kFormulationText, kFormulationOrder + 1);
    DrawFormulationFigure(dc, dibFormulation);
  }
  DrawInputBlock(dc, doc, objects);
  DrawResultsBlock(dc, doc, objects);
  {
    const platform::ScopedTag heading(dc, "H2", {}, kFormulationOrder);
    DrawFormulationHeading(dc, objects);
  }
  {
    std::string strSketch = "Plate sketch";
    const std::vector<std::string> labels = SketchLabelTexts(doc);
    // Labels "x" and "y" give "Plate sketch: x, y"; with no labels the text stays "Plate sketch".
    for (std::size_t i = 0; i < labels.size(); ++i) strSketch += (i == 0 ? ": " : ", ") + labels[i];
    const platform::ScopedTag sketch(dc, "Figure", strSketch, kSketchOrder);
    DrawPlateSketch(dc, doc, objects);
  }

  // The earlier font and pen go back first, so that nothing is released while still selected.
  dc.SelectObject(hFontBefore);
  dc.SelectObject(hPenBefore);
  ReleaseSheetObjects(dc, objects);
}
