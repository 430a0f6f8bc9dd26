/*
 * Joins the menu, accelerator and toolbar tables, which share command numbers, into one list of
 * commands and one description per command. The text views in a description refer to the resource
 * strings and are not copies.
 */
#include "res/command_resources.h"

#include <algorithm>

#include "res/menu.h"
#include "res/string_table.h"
#include "res/toolbar.h"

namespace {

void AddOnce(std::vector<int>& commands, int nCommand) {
  // Separators in the menu and toolbar tables carry ID_SEPARATOR and are not commands. The linear
  // search keeps the first appearance, so Redo, which is in the menu and has two keys, is listed
  // once at its menu position.
  if (nCommand != ID_SEPARATOR && std::ranges::find(commands, nCommand) == commands.end()) commands.push_back(nCommand);
}

}  // namespace

std::vector<int> FrameCommands(int nResourceId) {
  std::vector<int> commands;
  for (const MenuPopup& popup : LoadMenu(nResourceId))
    for (const MenuItem& item : popup.items) AddOnce(commands, item.nCommand);
  for (const Accelerator& accel : LoadAccelerators(nResourceId)) AddOnce(commands, accel.nCommand);
  if (const ToolBarResource* pToolBar = LoadToolBar(nResourceId))
    for (const ToolBarSlot& slot : pToolBar->slots) AddOnce(commands, slot.nCommand);
  return commands;
}

CommandResources DescribeCommand(int nResourceId, int nCommand) {
  CommandResources desc;
  desc.nCommand = nCommand;
  if (nCommand == ID_SEPARATOR) return desc;
  const std::string_view strString = LoadString(nCommand);
  desc.strPrompt = PromptText(strString);
  desc.strTooltip = TooltipText(strString);
  // This is the label for a command without a menu item; a menu match below replaces it.
  desc.strLabel = desc.strTooltip.empty() ? desc.strPrompt : desc.strTooltip;
  for (const MenuPopup& popup : LoadMenu(nResourceId)) {
    const auto it = std::ranges::find(popup.items, nCommand, &MenuItem::nCommand);
    if (it == popup.items.end()) continue;
    desc.bInMenu = true;
    desc.bGrayed = it->bGrayed;
    desc.strLabel = MenuItemLabel(it->strText);
    // The first pop-up holding the command decides its label and grayed state.
    break;
  }
  for (const Accelerator& accel : LoadAccelerators(nResourceId))
    if (accel.nCommand == nCommand) desc.accelerators.push_back(accel);
  if (const ToolBarResource* pToolBar = LoadToolBar(nResourceId))
    desc.bOnToolBar = std::ranges::find(pToolBar->slots, nCommand, &ToolBarSlot::nCommand) != pToolBar->slots.end();
  return desc;
}
