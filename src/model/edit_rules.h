#pragma once
/// When an edit from a dialog changes the document: the rules the window's
/// view and the browser edition both follow.

#include "model/brace_sizing.h"

/// Whether the dialog's edit is made however it ends: Project Information
/// counts as an edit even after Cancel, as the program always had it.
bool CountsAsEditAfterCancel(int nDialog);

/// Whether an edit marks the document modified: one that counts after
/// Cancel always; any other when OK changed a plate value, by its bits (so
/// that -0 for 0 counts and a not-a-number kept does not).
bool EditMarksModified(int nDialog, bool bOk, const Plate& before, const Plate& after);
