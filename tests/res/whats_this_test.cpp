/*
 * Checks the What's This help texts that are looked up by command ID, and the text for the sheet
 * itself. The first test walks the main frame's menu and toolbar resources, so a command added
 * there without a text fails here; the others compare chosen strings.
 */
#include "res/whats_this.h"

#include <gtest/gtest.h>

#include <string>

#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/toolbar.h"

namespace {

TEST(WhatsThis, EveryMenuItemAndButtonHasOneLineOfText) {
  for (const MenuPopup& popup : LoadMenu(IDR_MAINFRAME)) {
    for (const MenuItem& item : popup.items) {
      if (item.IsSeparator()) continue;
      SCOPED_TRACE(std::string(item.strText));
      const std::string_view str = CommandWhatsThisText(item.nCommand);
      EXPECT_FALSE(str.empty());
      EXPECT_EQ(str.find('\n'), std::string_view::npos);
    }
  }
  for (const ToolBarSlot& slot : LoadToolBar(IDR_MAINFRAME)->slots) {
    if (slot.IsSeparator()) continue;
    SCOPED_TRACE(slot.nCommand);
    EXPECT_FALSE(CommandWhatsThisText(slot.nCommand).empty());
  }
}

// An ID without a text, here 0x7FFF, gives an empty string; the first test relies on that to find
// commands that lack one.
TEST(WhatsThis, IsThePromptWithoutTheTooltip) {
  EXPECT_EQ(CommandWhatsThisText(ID_HELP_FINDER), "List Help topics");
  EXPECT_EQ(CommandWhatsThisText(ID_FILE_MRU_FILE1), "Open this document");
  EXPECT_EQ(CommandWhatsThisText(ID_CONTEXT_HELP), "Display help for clicked on buttons, menus and windows");
  EXPECT_EQ(CommandWhatsThisText(0x7FFF), "");
}

TEST(WhatsThis, TheSheetSaysWhereADoubleClickEdits) {
  const std::string_view str = SheetWhatsThisText();
  EXPECT_NE(str.find("Double-click the title block to edit the project information"), std::string_view::npos);
  EXPECT_NE(str.find("the plate sketch to edit the plate parameters"), std::string_view::npos);
}

}  // namespace
