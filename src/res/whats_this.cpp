/*
 * Answers help requests with a fixed text for the sheet and, for commands, with the prompt part of
 * their string table entry.
 */
#include "res/whats_this.h"

#include "res/string_table.h"

std::string_view SheetWhatsThisText() {
  return "The calculation sheet: the project information, the plate's input values, the tube sizes for a single "
         "diagonal and for a pair of crossed X members, the formulation, and a sketch of the panel to scale. "
         "Double-click the title block to edit the project information, or the input values or the plate sketch "
         "to edit the plate parameters. With the keyboard, Tab or the arrow keys move between the title block, "
         "the input rows, the results and the plate sketch, and Enter edits the one framed.";
}

// A number without a string needs no check here, since the prompt of an empty text is empty.
std::string_view CommandWhatsThisText(int nCommand) { return PromptText(LoadString(nCommand)); }
