#pragma once
/// The main menu as data: pop-ups and their items, in order.

#include <span>
#include <string_view>

#include "res/resource_ids.h"

/// One row of a pop-up: a command item or a separator.
struct MenuItem {
  /// The label with its "&" mnemonic, then a tab and the key text if the
  /// command has an accelerator; empty for a separator.
  std::string_view strText;
  /// ID_SEPARATOR for a separator.
  int nCommand = ID_SEPARATOR;
  /// Shown disabled until the command's handler says otherwise.
  bool bGrayed = false;

  bool IsSeparator() const { return nCommand == ID_SEPARATOR; }
};

/// One pop-up of the menu bar.
struct MenuPopup {
  std::string_view strText;
  std::span<const MenuItem> items;
};

/// The menu bar numbered nId; empty for an unknown number.
std::span<const MenuPopup> LoadMenu(int nId);

/// The text of an item as the menu shows it on the left: everything before
/// the tab, mnemonic included.
std::string_view MenuItemLabel(std::string_view strText);

/// The key text an item shows on the right: everything after the tab, empty
/// if there is none.
std::string_view MenuItemKeyText(std::string_view strText);
