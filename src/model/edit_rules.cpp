/*
 * Decides from the dialog, how it was closed and a bitwise plate comparison whether the document
 * becomes modified.
 */
#include "model/edit_rules.h"

#include "res/resource_ids.h"

bool CountsAsEditAfterCancel(int nDialog) { return nDialog == IDD_PROJECT_INFO; }

bool EditMarksModified(int nDialog, bool bOk, const Plate& before, const Plate& after) {
  if (CountsAsEditAfterCancel(nDialog)) return true;
  return bOk && !SameBits(before, after);
}
