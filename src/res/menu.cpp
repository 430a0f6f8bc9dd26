/*
 * Keeps the main menu as constant tables, one item array per popup, and splits an item's text into
 * its label and its key. An item's text holds both parts, separated by a tab.
 */
#include "res/menu.h"

#include <array>

namespace {

constexpr MenuItem kSeparator{};

// The words after the tab only name a key; the accelerator table is separate data, so a changed
// shortcut has to be changed in both.
constexpr std::array kFileItems = {
    MenuItem{"&New\tCtrl+N", ID_FILE_NEW},
    MenuItem{"&Open...\tCtrl+O", ID_FILE_OPEN},
    MenuItem{"&Save\tCtrl+S", ID_FILE_SAVE},
    MenuItem{"Save &As...", ID_FILE_SAVE_AS},
    kSeparator,
    MenuItem{"&Print...\tCtrl+P", ID_FILE_PRINT},
    MenuItem{"Print Pre&view", ID_FILE_PRINT_PREVIEW},
    MenuItem{"P&rint Setup...", ID_FILE_PRINT_SETUP},
    kSeparator,
    MenuItem{"Sen&d...", ID_FILE_SEND_MAIL},
    kSeparator,
    // Stands in for the recent files while the list is empty.
    MenuItem{"Recent File", ID_FILE_MRU_FILE1, true},
    kSeparator,
    MenuItem{"E&xit", ID_APP_EXIT},
};

constexpr std::array kEditItems = {
    MenuItem{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
    MenuItem{"&Redo\tCtrl+Y", ID_EDIT_REDO},
    kSeparator,
    MenuItem{"Cu&t\tCtrl+X", ID_EDIT_CUT},
    MenuItem{"&Copy\tCtrl+C", ID_EDIT_COPY},
    MenuItem{"&Paste\tCtrl+V", ID_EDIT_PASTE},
};

constexpr std::array kViewItems = {
    MenuItem{"&Toolbar", ID_VIEW_TOOLBAR},
    MenuItem{"&Status Bar", ID_VIEW_STATUS_BAR},
};

constexpr std::array kInputItems = {
    MenuItem{"Input Plate Parameters", ID_INPUT_PLATE},
    MenuItem{"Input Project Info", ID_INPUT_PROJECT_INFO},
    kSeparator,
    MenuItem{"Metric Units", ID_INPUT_METRIC},
};

constexpr std::array kHelpItems = {
    MenuItem{"&Help Topics", ID_HELP_FINDER},
    kSeparator,
    MenuItem{"&About Korvane...", ID_APP_ABOUT},
};

constexpr std::array kMainMenu = {
    MenuPopup{"&File", kFileItems},   MenuPopup{"&Edit", kEditItems}, MenuPopup{"&View", kViewItems},
    MenuPopup{"&Input", kInputItems}, MenuPopup{"&Help", kHelpItems},
};

}  // namespace

std::span<const MenuPopup> LoadMenu(int nId) {
  if (nId == IDR_MAINFRAME) return kMainMenu;
  return {};
}

// Gives "&New" for "&New\tCtrl+N", mnemonic mark included. Without a tab, find returns npos and
// substr keeps the whole text. The result points into the caller's characters, which must outlive
// it.
std::string_view MenuItemLabel(std::string_view strText) { return strText.substr(0, strText.find('\t')); }

std::string_view MenuItemKeyText(std::string_view strText) {
  const std::size_t nTab = strText.find('\t');
  // The npos test is needed because npos + 1 wraps to 0, which would return all of "Save &As..."
  // as its key.
  return nTab == std::string_view::npos ? std::string_view{} : strText.substr(nTab + 1);
}
