#include "sheet/title_block.h"

#include <ctime>

#include "dib/dib.h"
#include "model/korvane_doc.h"
#include "text/c_format.h"
#include "sheet/sheet_state.h"

using namespace platform;

void DrawPageBorderAndRules(Surface& dc) {
  dc.MoveTo(750, -500);
  dc.LineTo(7500, -500);
  dc.LineTo(7500, -10500);
  dc.LineTo(750, -10500);
  dc.LineTo(750, -500);

  dc.MoveTo(750, -1500);  // bottom of the title block
  dc.LineTo(7500, -1500);
  dc.MoveTo(2600, -1500);  // right edge of the company cell
  dc.LineTo(2600, -500);
  dc.MoveTo(2600, -1150);  // above the task and the project number
  dc.LineTo(7500, -1150);
  dc.MoveTo(5900, -1500);  // the caption column
  dc.LineTo(5900, -500);
  dc.MoveTo(6700, -1500);  // the value column
  dc.LineTo(6700, -500);
  dc.MoveTo(5900, -825);  // between date and engineer
  dc.LineTo(7500, -825);
}

namespace {

// A text of the title block, a paragraph of its own at its place in the
// reading order (company, client, project, task, then caption and value).
void DrawCellText(Surface& dc, int nOrder, int x, int y, std::string_view strText) {
  const ScopedTag tag(dc, "P", {}, nOrder);
  dc.TextOut(x, y, strText);
}

}  // namespace

void DrawTitleBlockTexts(Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects) {
  {
    const ScopedTag block(dc, "Div", {}, kTitleBlockOrder);
    dc.SelectObject(objects.fontTitle);
    dc.SetTextColor(kSheetRed);
    DrawCellText(dc, 3, 2650, -600, doc.m_strClient);
    dc.SetTextColor(kSheetBlue);
    DrawCellText(dc, 1, 900, -650, doc.m_strCompany);
    DrawCellText(dc, 2, 900, -950, doc.m_strCompany2);

    dc.SelectObject(objects.fontHeading);
    dc.SetTextColor(kSheetGreen);
    DrawCellText(dc, 4, 2750, -950, doc.m_strProject);
    dc.SetTextColor(kSheetBlack);
    DrawCellText(dc, 8, 5920, -890, "Engineer:");
    DrawCellText(dc, 6, 5920, -550, "Date:");
    DrawCellText(dc, 10, 5920, -1230, "Project:");
    DrawCellText(dc, 5, 2650, -1250, doc.m_strTask);

    // The clock is read at every repaint: a printed sheet shows the day it was printed.
    dc.SelectObject(objects.fontBody);
    s_strScratch = SheetDateText();
    DrawCellText(dc, 7, 6750, -550, s_strScratch);
    DrawCellText(dc, 11, 6750, -1230, doc.m_strProjectNo);

    dc.SelectObject(objects.fontSignature);
    DrawCellText(dc, 9, 6750, -890, doc.m_strEngineer);
  }

  dc.SelectObject(objects.fontFooter);
  DrawCellText(dc, kFooterOrder, 2700, -10450, doc.m_strFooter);
}

std::string SheetDateText() { return FormatTimeC("%d%b%Y", SheetDate()); }

void DrawLogo(Surface& dc, CDib& dibLogo) {
  dibLogo.SelectAndRealizePalette(dc, false);
  const SIZE size = dibLogo.GetPixelSize();
  dibLogo.DrawStretched(dc, POINT{900, -650}, SIZE{15 * size.cx, -15 * size.cy});
}
