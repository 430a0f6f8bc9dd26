/*
 * Holds the program's texts in one constant array sorted by number and takes them apart on
 * request. LoadString finds an entry by binary search; its result then goes to PromptText or
 * TooltipText for a command, or to SplitDocString for the document string. Nothing is copied on
 * the way: each result is a view into the text passed in, so it lives as long as that text, which
 * for table entries is the whole run of the program. Failure has no signal of its own, since a
 * missing string and an empty one look alike.
 */
#include "res/string_table.h"

#include <algorithm>
#include <array>

#include "res/resource_ids.h"

namespace {

// A command's text is the prompt, a line break, then the tooltip; indicators and recent files have
// no break and so no tooltip. The first entry is the document string instead, whose six breaks
// make seven fields, with the second, fourth and fifth empty. New entries must go in at their
// numeric place, or the assertion below fails.
constexpr std::array kStrings = {
    StringEntry{IDR_MAINFRAME, "Korvane\n\nKorvan\n\n\nKorvane.Document\nKorvan Document"},
    StringEntry{ID_INPUT_PROJECT_INFO, "Input Project Info\nInput Project Info"},
    StringEntry{ID_INPUT_PLATE, "Input Plate Parameters\nInput Plate Parameters"},
    StringEntry{ID_INPUT_METRIC, "Enter the plate and read the results in metres and millimetres\nMetric Units"},

    StringEntry{AFX_IDS_APP_TITLE, "Korvane"},
    StringEntry{AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
    StringEntry{AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},

    StringEntry{ID_FILE_NEW, "Create a new document\nNew"},
    StringEntry{ID_FILE_OPEN, "Open an existing document\nOpen"},
    StringEntry{ID_FILE_CLOSE, "Close the active document\nClose"},
    StringEntry{ID_FILE_SAVE, "Save the active document\nSave"},
    StringEntry{ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    StringEntry{ID_FILE_PAGE_SETUP, "Change the page layout and margins\nPage Setup"},
    StringEntry{ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    StringEntry{ID_FILE_PRINT, "Print the active document\nPrint"},
    StringEntry{ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    StringEntry{ID_FILE_SEND_MAIL, "Send the active document through electronic mail\nSend Mail"},

    StringEntry{ID_FILE_MRU_FILE1, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 1, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 2, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 3, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 4, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 5, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 6, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 7, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 8, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 9, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 10, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 11, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 12, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 13, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 14, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE16, "Open this document"},

    StringEntry{ID_EDIT_CLEAR, "Erase the selection\nErase"},
    StringEntry{ID_EDIT_CLEAR_ALL, "Erase everything\nErase All"},
    StringEntry{ID_EDIT_COPY, "Copy the sheet and put it on the Clipboard\nCopy"},
    StringEntry{ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    StringEntry{ID_EDIT_FIND, "Find the specified text\nFind"},
    StringEntry{ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    StringEntry{ID_EDIT_REPEAT, "Repeat the last action\nRepeat"},
    StringEntry{ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
    StringEntry{ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
    StringEntry{ID_EDIT_UNDO, "Undo the last action\nUndo"},
    StringEntry{ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
    StringEntry{ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},

    StringEntry{ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    StringEntry{ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    StringEntry{ID_HELP_INDEX, "Open the index of Help topics\nHelp Index"},
    StringEntry{ID_HELP_FINDER, "List Help topics\nHelp Topics"},
    StringEntry{ID_HELP_USING, "Display instructions about how to use Help\nHelp"},
    StringEntry{ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
    StringEntry{ID_HELP, "Display help for current task or command\nHelp"},
    StringEntry{ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    StringEntry{ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},

    StringEntry{ID_INDICATOR_EXT, "EXT"},
    StringEntry{ID_INDICATOR_CAPS, "CAP"},
    StringEntry{ID_INDICATOR_NUM, "NUM"},
    StringEntry{ID_INDICATOR_SCRL, "SCRL"},
    StringEntry{ID_INDICATOR_OVR, "OVR"},
    StringEntry{ID_INDICATOR_REC, "REC"},

    StringEntry{ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    StringEntry{ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},

    StringEntry{AFX_IDS_SCSIZE, "Change the window size"},
    StringEntry{AFX_IDS_SCMOVE, "Change the window position"},
    StringEntry{AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
    StringEntry{AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
    StringEntry{AFX_IDS_SCNEXTWINDOW, "Switch to the next document window"},
    StringEntry{AFX_IDS_SCPREVWINDOW, "Switch to the previous document window"},
    StringEntry{AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
    StringEntry{AFX_IDS_SCRESTORE, "Restore the window to normal size"},
    StringEntry{AFX_IDS_SCTASKLIST, "Activate Task List"},
    StringEntry{AFX_IDS_PREVIEW_CLOSE, "Close print preview mode\nCancel Preview"},
};

// LoadString searches by halves.
static_assert(std::ranges::adjacent_find(kStrings, std::ranges::greater_equal{}, &StringEntry::nId) == kStrings.end(),
              "numbers strictly ascending");

}  // namespace

// Takes logarithmic time and never fails: numbers outside the table, 0 and negatives included,
// give an empty view.
std::string_view LoadString(int nId) {
  // Finds the first entry whose number is not less than nId, which need not be nId itself:
  // ID_FILE_PRINT_DIRECT (0xE108) has no string, so the search stops at ID_FILE_PRINT_PREVIEW
  // (0xE109).
  const auto it = std::ranges::lower_bound(kStrings, nId, {}, &StringEntry::nId);
  // The end test comes first because a number above the last entry leaves nothing to dereference;
  // the comparison then turns a near miss into an empty result.
  return it != kStrings.end() && it->nId == nId ? it->str : std::string_view{};
}

std::span<const StringEntry> StringTable() { return kStrings; }

// Without a break, find gives npos, and substr cuts that count down to the whole text. In "Create
// a new document\nNew" the break is at index 21, so the first 21 characters are returned.
std::string_view PromptText(std::string_view str) { return str.substr(0, str.find('\n')); }

std::string_view TooltipText(std::string_view str) {
  const std::size_t nBreak = str.find('\n');
  // The npos case needs its own branch: npos + 1 wraps to 0 and would return the whole prompt as
  // the tooltip. A break at the very end is fine, as substr accepts a start equal to the length
  // and gives an empty view.
  return nBreak == std::string_view::npos ? std::string_view{} : str.substr(nBreak + 1);
}

// Works on its own copy of the view, shortening it from the front field by field; the caller's
// view is unchanged, but its characters must outlive the result.
DocStringFields SplitDocString(std::string_view strDoc) {
  // Starts with seven empty views, so fields the loop doesn't reach stay empty.
  std::array<std::string_view, 7> fields{};
  for (std::string_view& field : fields) {
    const std::size_t nBreak = strDoc.find('\n');
    field = strDoc.substr(0, nBreak);
    // The last field has just taken all the remaining text; going on would add npos + 1, which is
    // 0, and store the same text again in the next field.
    if (nBreak == std::string_view::npos) break;
    // Steps over the break as well, so two breaks in a row yield an empty field rather than being
    // merged.
    strDoc.remove_prefix(nBreak + 1);
  }
  // Filled by position, so the order of the members in DocStringFields must match the order of the
  // fields in the text.
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}
