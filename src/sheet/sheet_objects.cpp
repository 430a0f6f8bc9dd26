/*
 * Makes the fonts and the pen that one repaint draws with, and deletes them at its end.
 * CreateSheetObjects describes each font through SheetFontDesc and returns the handles in a
 * SheetObjects. The caller selects from that struct while it draws, and passes it to
 * ReleaseSheetObjects once its earlier font and pen are selected back.
 */
#include "sheet/sheet_objects.h"

using namespace platform;

FontDesc SheetFontDesc(int nHeight, int nWeight, std::uint8_t nCharSet, std::uint8_t nFamily, const char* pszFace) {
  FontDesc desc;
  // In GDI a positive height is that of the whole character cell.
  desc.nHeight = nHeight;
  desc.nWidth = 0;
  desc.nEscapement = 0;
  desc.nOrientation = 0;
  desc.nWeight = nWeight;
  desc.bItalic = false;
  desc.bUnderline = false;
  desc.bStrikeOut = false;
  desc.nCharSet = nCharSet;
  desc.nOutPrecision = OUT_DEFAULT_PRECIS;
  desc.nClipPrecision = CLIP_DEFAULT_PRECIS;
  desc.nQuality = DEFAULT_QUALITY;
  desc.nPitchAndFamily = DEFAULT_PITCH | nFamily;
  desc.strFaceName = pszFace ? pszFace : "";
  return desc;
}

SheetObjects CreateSheetObjects(Surface& dc) {
  SheetObjects objects;
  objects.fontTitle = dc.CreateFont(SheetFontDesc(260, FW_NORMAL, ANSI_CHARSET, FF_SWISS, "Arial"));
  objects.fontSignature = dc.CreateFont(SheetFontDesc(170, FW_NORMAL, ANSI_CHARSET, FF_SCRIPT, "Script"));
  // A null face is allowed: SheetFontDesc stores an empty name for it.
  objects.fontSymbol = dc.CreateFont(SheetFontDesc(120, FW_NORMAL, SYMBOL_CHARSET, FF_ROMAN, nullptr));
  // 450, a touch heavier than normal, as the sheet has always asked for.
  objects.fontBody = dc.CreateFont(SheetFontDesc(kBodyCellHeight, 450, ANSI_CHARSET, FF_SWISS, "Arial"));
  objects.fontHeading = dc.CreateFont(SheetFontDesc(180, FW_NORMAL, ANSI_CHARSET, FF_SWISS, "Arial"));
  objects.fontFooter = dc.CreateFont(SheetFontDesc(75, FW_NORMAL, ANSI_CHARSET, FF_SWISS, "Arial"));
  objects.penSketch = dc.CreatePen(PS_SOLID, 1, kSheetBlue);
  return objects;
}

// The struct keeps its handles after this call, so it must not be used or released again.
void ReleaseSheetObjects(Surface& dc, const SheetObjects& objects) {
  dc.DeleteObject(objects.penSketch);
  dc.DeleteObject(objects.fontFooter);
  dc.DeleteObject(objects.fontHeading);
  dc.DeleteObject(objects.fontBody);
  dc.DeleteObject(objects.fontSymbol);
  dc.DeleteObject(objects.fontSignature);
  dc.DeleteObject(objects.fontTitle);
}
