// Faults that a table compared on its own would not show: a command without a
// prompt, a menu whose key text disagrees with the keys, a command that
// nothing handles by mistake.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "framework/command_routing.h"
#include "res/accelerators.h"
#include "res/command_resources.h"
#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "res/toolbar.h"
#include "res/version_info.h"

namespace {

// Separators are dropped because they have no command, and several would otherwise look like one
// command repeated.
std::vector<MenuItem> MenuCommands() {
  std::vector<MenuItem> items;
  for (const MenuPopup& popup : LoadMenu(IDR_MAINFRAME))
    for (const MenuItem& item : popup.items)
      if (!item.IsSeparator()) items.push_back(item);
  return items;
}

std::vector<ToolBarSlot> ToolBarButtons() {
  std::vector<ToolBarSlot> buttons;
  for (const ToolBarSlot& slot : LoadToolBar(IDR_MAINFRAME)->slots)
    if (!slot.IsSeparator()) buttons.push_back(slot);
  return buttons;
}

bool InMenu(int nCommand) {
  return std::ranges::any_of(MenuCommands(), [&](const MenuItem& item) { return item.nCommand == nCommand; });
}

// The mnemonic letter of a text, upper case; 0 if none. Fails on a text with
// more than one.
char Mnemonic(std::string_view strText) {
  // "P&rint Setup..." gives R. The expectations do not stop the function, so a text with two
  // ampersands fails the test but still returns the letter after the first, and one ending in an
  // ampersand fails and returns 0.
  const std::size_t nAmp = strText.find('&');
  if (nAmp == std::string_view::npos) return 0;
  EXPECT_EQ(strText.find('&', nAmp + 1), std::string_view::npos) << strText;
  EXPECT_LT(nAmp + 1, strText.size()) << strText;
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold.
  return nAmp + 1 < strText.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(strText[nAmp + 1]))) : 0;
}

TEST(ResourceConsistency, EveryCommandHasAPrompt) {
  for (int nCommand : FrameCommands(IDR_MAINFRAME)) {
    SCOPED_TRACE(nCommand);
    EXPECT_FALSE(PromptText(LoadString(nCommand)).empty());
  }
  // Tooltips are asked only of commands with a button. A menu command may lack one, as Recent File
  // does: it has the prompt "Open this document" and no tooltip.
  for (const ToolBarSlot& button : ToolBarButtons()) {
    SCOPED_TRACE(button.nCommand);
    EXPECT_FALSE(TooltipText(LoadString(button.nCommand)).empty());
  }
  for (int nIndicator : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})
    EXPECT_FALSE(LoadString(nIndicator).empty()) << nIndicator;
}

TEST(ResourceConsistency, MenuKeyTextIsTheCommandsFirstKey) {
  const std::span<const Accelerator> accels = LoadAccelerators(IDR_MAINFRAME);
  for (const MenuItem& item : MenuCommands()) {
    SCOPED_TRACE(std::string(item.strText));
    // The search stops at the first key listed for the command, so the order of the accelerators
    // matters. Undo has Ctrl+Z and then Alt+Backspace, and its menu text shows Ctrl+Z. With the
    // two swapped this test would fail. A command without a key has to show no key text.
    const auto it = std::ranges::find(accels, item.nCommand, &Accelerator::nCommand);
    if (it == accels.end())
      EXPECT_EQ(MenuItemKeyText(item.strText), "");
    else
      EXPECT_EQ(MenuItemKeyText(item.strText), KeyText(*it));
  }
}

TEST(ResourceConsistency, KeysAndButtonsRaiseMenuCommandsExceptHelpAndPanes) {
  // The comparison works both ways: a key's command outside this set has to be in the menu, and
  // one inside it must not be. Adding one of these to the menu therefore means taking it out of
  // the set.
  const std::set<int> notInMenu = {ID_NEXT_PANE, ID_PREV_PANE, ID_CONTEXT_HELP, ID_HELP};
  for (const Accelerator& accel : LoadAccelerators(IDR_MAINFRAME))
    EXPECT_EQ(InMenu(accel.nCommand), !notInMenu.contains(accel.nCommand)) << KeyText(accel);
  for (const ToolBarSlot& button : ToolBarButtons())
    EXPECT_EQ(InMenu(button.nCommand), button.nCommand != ID_CONTEXT_HELP) << button.nCommand;
}

TEST(ResourceConsistency, EachCommandOnceInTheMenu) {
  std::set<int> commands;
  // insert reports false for a command already in the set, so the second of two equal items is the
  // one named in the failure.
  for (const MenuItem& item : MenuCommands()) EXPECT_TRUE(commands.insert(item.nCommand).second) << item.strText;
}

TEST(ResourceConsistency, MnemonicsDifferWithinEachPopup) {
  // The pop-ups' own letters have to differ along the menu bar, while each pop-up starts a fresh
  // set for its items. V can therefore serve both the View pop-up and Print Preview inside File.
  std::set<char> popupLetters;
  for (const MenuPopup& popup : LoadMenu(IDR_MAINFRAME)) {
    SCOPED_TRACE(std::string(popup.strText));
    const char chPopup = Mnemonic(popup.strText);
    EXPECT_NE(chPopup, 0);
    EXPECT_TRUE(popupLetters.insert(chPopup).second);
    std::set<char> letters;
    for (const MenuItem& item : popup.items) {
      // The key text is cut off first, so only the label is searched. Items without a mnemonic
      // give 0 and are skipped, or two of them in one pop-up would count as a clash.
      const char ch = Mnemonic(MenuItemLabel(item.strText));
      if (ch != 0) {
        EXPECT_TRUE(letters.insert(ch).second) << item.strText;
      }
    }
  }
}

TEST(ResourceConsistency, OnlyCutPasteAndPaneCommandsGoNowhere) {
  std::set<int> unhandled;
  for (int nCommand : FrameCommands(IDR_MAINFRAME))
    if (platform::RouteCommand(nCommand, true) == platform::CommandTarget::None) unhandled.insert(nCommand);
  // The whole set is compared, so the test fails both when another command loses its handler and
  // when one of these four gains one. In either case the list has to be changed on purpose.
  EXPECT_EQ(unhandled, (std::set<int>{ID_EDIT_CUT, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE}));
}

TEST(ResourceConsistency, OneProgramName) {
  // The main frame's string holds several parts, which SplitDocString separates. The window title
  // and the version's internal name have to equal the application title, and the file type id is
  // that title followed by ".Document".
  EXPECT_EQ(SplitDocString(LoadString(IDR_MAINFRAME)).strWindowTitle, LoadString(AFX_IDS_APP_TITLE));
  EXPECT_EQ(VersionValue("InternalName"), LoadString(AFX_IDS_APP_TITLE));
  EXPECT_EQ(SplitDocString(LoadString(IDR_MAINFRAME)).strRegFileTypeId,
            std::string(LoadString(AFX_IDS_APP_TITLE)) + ".Document");
}

TEST(FrameCommands, MenuThenKeysThenButtonsEachOnce) {
  // The menu's order is kept, not numeric order: 57609 comes before 57606. The last four come from
  // the keys. 57669 has both a key and a toolbar button but is listed once, at its first place.
  EXPECT_EQ(FrameCommands(IDR_MAINFRAME),
            (std::vector<int>{57600, 57601, 57603, 57604, 57607, 57609, 57606, 57612, 57616, 57665, 57643, 57644,
                              57635, 57634, 57637, 59392, 59393, 142, 140, 144, 57667, 57664, 57680, 57681, 57669, 57670}));
  // A number without a frame gives an empty list, not a failure.
  EXPECT_TRUE(FrameCommands(0).empty());
  EXPECT_TRUE(FrameCommands(129).empty());
}

TEST(DescribeCommand, GathersLabelPromptTooltipAndKeys) {
  using enum VirtualKey;
  using enum KeyModifiers;
  // The accelerators are all the command's keys in table order, so Undo expects both of its keys,
  // with Ctrl+Z first.
  struct Case {
    int nCommand;
    std::string_view strLabel, strPrompt, strTooltip;
    std::vector<Accelerator> accelerators;
    bool bInMenu, bOnToolBar, bGrayed;
  };
  const std::vector<Case> cases = {
      {142, "Input Plate Parameters", "Input Plate Parameters", "Input Plate Parameters", {}, true, true, false},
      {140, "Input Project Info", "Input Project Info", "Input Project Info", {}, true, false, false},
      {57600, "&New", "Create a new document", "New", {{VK_N, Ctrl, 57600}}, true, true, false},
      {57643,
       "&Undo",
       "Undo the last action",
       "Undo",
       {{VK_Z, Ctrl, 57643}, {VK_BACK, Alt, 57643}},
       true,
       false,
       false},
      {57637,
       "&Paste",
       "Insert Clipboard contents",
       "Paste",
       {{VK_V, Ctrl, 57637}, {VK_INSERT, Shift, 57637}},
       true,
       true,
       false},
      {57616, "Recent File", "Open this document", "", {}, true, false, true},
      // Not in the menu: the label falls back to the tooltip.
      {57669, "Help", "Display help for clicked on buttons, menus and windows", "Help", {{VK_F1, Shift, 57669}}, false,
       true, false},
      {57681, "Previous Pane", "Switch back to the previous window pane", "Previous Pane", {{VK_F6, Shift, 57681}},
       false, false, false},
      // Raised by nothing: no label beyond the string table's.
      {57608, "", "", "", {}, false, false, false},
      {0, "", "", "", {}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCommand);
    // A command that nothing raises still gets a result: its number is filled in, while the texts,
    // keys and flags stay empty or false, as for 57608 and 0.
    const CommandResources desc = DescribeCommand(IDR_MAINFRAME, c.nCommand);
    EXPECT_EQ(desc.nCommand, c.nCommand);
    EXPECT_EQ(desc.strLabel, c.strLabel);
    EXPECT_EQ(desc.strPrompt, c.strPrompt);
    EXPECT_EQ(desc.strTooltip, c.strTooltip);
    EXPECT_TRUE(desc.accelerators == c.accelerators);
    EXPECT_EQ(desc.bInMenu, c.bInMenu);
    EXPECT_EQ(desc.bOnToolBar, c.bOnToolBar);
    EXPECT_EQ(desc.bGrayed, c.bGrayed);
  }
}

// The label comes from the menu or else from the tooltip, so a command reached only by key needs a
// tooltip. Previous Pane gets its label that way, while Recent File has no tooltip and depends on
// its menu text.
TEST(DescribeCommand, EveryFrameCommandGetsALabel) {
  for (int nCommand : FrameCommands(IDR_MAINFRAME))
    EXPECT_FALSE(DescribeCommand(IDR_MAINFRAME, nCommand).strLabel.empty()) << nCommand;
}

}  // namespace
