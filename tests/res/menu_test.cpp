/*
 * Checks the main menu against a written-out list, and the helpers that split an item's text into
 * label and key. Flatten turns the nested pop-ups into rows, so that order, text and command can
 * be compared one by one. Further tests cover which items start grey, the mnemonics of the Input
 * pop-up and menu numbers that have no menu.
 */
#include "res/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// One row per item, the pop-up named on its first row; separators have no
// text and command 0.
struct MenuRow {
  std::string_view strPopup;
  std::string_view strText;
  int nCommand;
};

// Commands are written as numbers rather than by constant, so a changed constant fails the
// comparison. Key text follows a tab within the item's text.
const std::vector<MenuRow> kExpectedMainMenu = {
    {"&File", "&New\tCtrl+N", 57600},
    {"", "&Open...\tCtrl+O", 57601},
    {"", "&Save\tCtrl+S", 57603},
    {"", "Save &As...", 57604},
    {"", "", 0},
    {"", "&Print...\tCtrl+P", 57607},
    {"", "Print Pre&view", 57609},
    {"", "P&rint Setup...", 57606},
    {"", "", 0},
    {"", "Sen&d...", 57612},
    {"", "", 0},
    {"", "Recent File", 57616},
    {"", "", 0},
    {"", "E&xit", 57665},
    {"&Edit", "&Undo\tCtrl+Z", 57643},
    {"", "&Redo\tCtrl+Y", 57644},
    {"", "", 0},
    {"", "Cu&t\tCtrl+X", 57635},
    {"", "&Copy\tCtrl+C", 57634},
    {"", "&Paste\tCtrl+V", 57637},
    {"&View", "&Toolbar", 59392},
    {"", "&Status Bar", 59393},
    {"&Input", "Input Plate Parameters", 142},
    {"", "Input Project Info", 140},
    {"", "", 0},
    {"", "Metric Units", 144},
    {"&Help", "&Help Topics", 57667},
    {"", "", 0},
    {"", "&About Korvane...", 57664},
};

// The pop-up's name goes on its first item and is then cleared. A pop-up without items would leave
// no row at all, which is why the test below checks for empty ones separately. The rows hold views
// into the menu's text and do not own it.
std::vector<MenuRow> Flatten(std::span<const MenuPopup> menu) {
  std::vector<MenuRow> rows;
  for (const MenuPopup& popup : menu) {
    std::string_view strPopup = popup.strText;
    for (const MenuItem& item : popup.items) {
      rows.push_back({strPopup, item.strText, item.nCommand});
      strPopup = {};
    }
  }
  return rows;
}

TEST(MainMenu, HasEveryItemInOrder) {
  const std::span<const MenuPopup> menu = LoadMenu(IDR_MAINFRAME);
  ASSERT_EQ(menu.size(), 5u);
  for (const MenuPopup& popup : menu) EXPECT_FALSE(popup.items.empty()) << popup.strText;

  const std::vector<MenuRow> rows = Flatten(menu);
  ASSERT_EQ(rows.size(), kExpectedMainMenu.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + ": " + std::string(kExpectedMainMenu[i].strText));
    EXPECT_EQ(rows[i].strPopup, kExpectedMainMenu[i].strPopup);
    EXPECT_EQ(rows[i].strText, kExpectedMainMenu[i].strText);
    EXPECT_EQ(rows[i].nCommand, kExpectedMainMenu[i].nCommand);
  }
}

TEST(MainMenu, OnlyTheRecentFilePlaceholderStartsGrey) {
  for (const MenuPopup& popup : LoadMenu(IDR_MAINFRAME)) {
    for (const MenuItem& item : popup.items) {
      SCOPED_TRACE(std::string(item.strText));
      EXPECT_EQ(item.bGrayed, item.nCommand == ID_FILE_MRU_FILE1);
      // A separator is recognized by its empty text, so an ordinary item may not have one.
      EXPECT_EQ(item.IsSeparator(), item.strText.empty());
    }
  }
}

TEST(MainMenu, InputItemsHaveNoMnemonic) {
  const MenuPopup& input = LoadMenu(IDR_MAINFRAME)[3];
  // Guards the fixed index above: if the pop-ups were reordered, the test would stop here instead
  // of checking another one.
  ASSERT_EQ(input.strText, "&Input");
  for (const MenuItem& item : input.items) EXPECT_EQ(item.strText.find('&'), std::string_view::npos) << item.strText;
}

TEST(LoadMenu, UnknownNumberGivesNothing) {
  // A dialog's number gives no menu either, so IDD_ABOUTBOX is among the unknown ones.
  for (int nId : {0, 127, 129, IDD_ABOUTBOX, -128}) EXPECT_TRUE(LoadMenu(nId).empty()) << nId;
}

// Only the first tab splits: "A\tB\tC" gives the label "A" and the key text "B\tC". Without a tab
// the whole text is the label and the key text is empty.
TEST(MenuItemText, SplitsAtTheTab) {
  struct Case {
    std::string_view strText, strLabel, strKey;
  };
  for (const Case& c : {Case{"&New\tCtrl+N", "&New", "Ctrl+N"}, Case{"Save &As...", "Save &As...", ""},
                        Case{"", "", ""}, Case{"\tF1", "", "F1"}, Case{"Label\t", "Label", ""},
                        Case{"A\tB\tC", "A", "B\tC"}}) {
    SCOPED_TRACE(std::string(c.strText));
    EXPECT_EQ(MenuItemLabel(c.strText), c.strLabel);
    EXPECT_EQ(MenuItemKeyText(c.strText), c.strKey);
  }
}

}  // namespace
