#pragma once
/// Everything the resources say about one command, gathered for the window's
/// action builder: one action per command, whichever menu, key or button
/// raises it.

#include <string_view>
#include <vector>

#include "res/accelerators.h"

struct CommandResources {
  int nCommand = 0;
  /// The menu item's label with its mnemonic; for a command the menu lacks,
  /// the tooltip, or the prompt when there is no tooltip.
  std::string_view strLabel;
  std::string_view strPrompt;   ///< status-bar prompt
  std::string_view strTooltip;  ///< button tooltip; empty if none
  /// Every key that raises the command, in table order; the menu shows the first.
  std::vector<Accelerator> accelerators;
  bool bInMenu = false;
  bool bOnToolBar = false;
  bool bGrayed = false;  ///< the menu item starts disabled
};

/// Every command that the menu, the accelerators or the toolbar numbered
/// nResourceId can raise, each once, in order of first appearance: menu, then
/// keys, then buttons.
std::vector<int> FrameCommands(int nResourceId);

/// What the frame resources numbered nResourceId and the string table say
/// about a command.
CommandResources DescribeCommand(int nResourceId, int nCommand);
