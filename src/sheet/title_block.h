#pragma once
/// The page border, the title block with its texts and logo, and the footer.

#include <string>

#include "graphics/surface.h"
#include "sheet/sheet_objects.h"

class CDib;
class CKorvaneDoc;

/// The border around the sheet and the rules of the title block, with the
/// surface's default pen.
void DrawPageBorderAndRules(platform::Surface& dc);
/// The title block's texts and the footer; leaves the text colour black.
void DrawTitleBlockTexts(platform::Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects);
/// The date as the title block prints it, from the sheet's clock: 05Mar2001.
std::string SheetDateText();
/// The logo over the company cell, 15 page units a pixel.
void DrawLogo(platform::Surface& dc, CDib& dibLogo);
