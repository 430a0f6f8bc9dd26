/*
 * Paints the sheet by passing one set of fonts and a pen through the block-drawing functions in
 * turn.
 */
#include "sheet/sheet_repaint.h"

#include "sheet/input_blocks.h"
#include "sheet/plate_sketch.h"
#include "sheet/sheet_objects.h"
#include "sheet/title_block.h"

void DrawSheet(platform::Surface& dc, const CKorvaneDoc& doc, CDib& dibLogo, CDib& dibFormulation) {
  // Read before any drawing, since the blocks leave their own objects selected.
  const platform::HFONT hFontBefore = dc.GetCurrentFont();
  const platform::HPEN hPenBefore = dc.GetCurrentPen();

  const SheetObjects objects = CreateSheetObjects(dc);
  DrawPageBorderAndRules(dc);
  DrawTitleBlockTexts(dc, doc, objects);
  DrawInputHeading(dc, objects);
  // The logo comes after the company lines and covers them where they meet.
  DrawLogo(dc, dibLogo);
  DrawFormulationFigure(dc, dibFormulation);
  DrawInputBlock(dc, doc, objects);
  DrawResultsBlock(dc, doc, objects);
  DrawFormulationHeading(dc, objects);
  DrawPlateSketch(dc, doc, objects);

  // Must come before the release: until then the surface may still hold an object about to be
  // deleted.
  dc.SelectObject(hFontBefore);
  dc.SelectObject(hPenBefore);
  ReleaseSheetObjects(dc, objects);
}
