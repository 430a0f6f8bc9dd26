/*
 * Points the two picture objects at the bitmaps built into the program, found by resource id.
 */
#include "sheet/sheet_pictures.h"

#include "dib/dib.h"
#include "res/resource_ids.h"
#include "res/resources.h"

void AttachSheetPictures(CDib& dibLogo, CDib& dibFormulation) {
  dibLogo.AttachMemory(FindBitmapResource(IDB_LOGO));
  dibFormulation.AttachMemory(FindBitmapResource(IDB_FORMULATION));
}
