#include "browser/page_commands.h"

#include <cctype>
#include <span>
#include <string>
#include <string_view>

#include "framework/dialog_labels.h"
#include "res/accelerators.h"
#include "res/command_resources.h"
#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/toolbar.h"

namespace {

using nlohmann::json;

// A command of the page: the window's command nCommand, or one of the
// page's own (0) with its label. A browser keeps Ctrl+N for a new window,
// so New shows and takes no key.
struct PageCommand {
  std::string_view strName;
  int nCommand;
  std::string_view strOwnLabel = {};
  bool bTakesKey = true;
  std::string_view strButtonText = {};  // a button with no picture of its own
  bool bCheckable = false;  // checked while it is in force, as the window's item
  bool bNeedsSchedule = false;  // works on the schedule read last
};

constexpr PageCommand kNew{"new", ID_FILE_NEW, {}, false};
constexpr PageCommand kOpen{"open", ID_FILE_OPEN};
constexpr PageCommand kSave{"save", ID_FILE_SAVE};
constexpr PageCommand kPrint{"print", ID_FILE_PRINT};
constexpr PageCommand kSvg{"svg", 0, "Download SVG"};
constexpr PageCommand kPng{"png", 0, "Download PNG"};
constexpr PageCommand kPdf{"pdf", 0, "Download PDF"};
constexpr PageCommand kSchedule{"schedule", 0, "Schedule...", true, "CSV"};
constexpr PageCommand kPackage{"package", 0, "Download PDF Package", true, {}, false, true};
constexpr PageCommand kPackageSummary{"package-summary", 0, "Download PDF Package with Summary", true, {}, false, true};
constexpr PageCommand kPlate{"plate", ID_INPUT_PLATE};
constexpr PageCommand kProject{"project", ID_INPUT_PROJECT_INFO, {}, true, "Info"};
constexpr PageCommand kAbout{"about", ID_APP_ABOUT};
constexpr PageCommand kMetric{"metric", ID_INPUT_METRIC, {}, false, {}, true};

// nullptr stands for a separator, or a gap on the toolbar.
constexpr const PageCommand* kFileMenu[] = {&kNew, &kOpen, &kSave, nullptr, &kPrint, &kSvg, &kPng, &kPdf,
                                            nullptr, &kSchedule, &kPackage, &kPackageSummary};
constexpr const PageCommand* kInputMenu[] = {&kPlate, &kProject, nullptr, &kMetric};
constexpr const PageCommand* kHelpMenu[] = {&kAbout};
constexpr std::span<const PageCommand* const> kMenus[] = {kFileMenu, kInputMenu, kHelpMenu};
constexpr const PageCommand* kToolBar[] = {&kNew,   &kOpen,    &kSave,     nullptr, &kPrint,
                                           nullptr, &kPlate, &kProject, &kSchedule, &kAbout};

// The window's menu item of the command, and the pop-up it stands in.
const MenuItem* MenuItemOf(int nCommand, const MenuPopup** ppPopup = nullptr) {
  for (const MenuPopup& popup : LoadMenu(IDR_MAINFRAME))
    for (const MenuItem& item : popup.items)
      if (item.nCommand == nCommand) {
        if (ppPopup) *ppPopup = &popup;
        return &item;
      }
  return nullptr;
}

// The label as the page's menu shows it: no mnemonic, no key text.
std::string MenuLabel(const PageCommand& command) {
  if (command.nCommand == 0) return std::string(command.strOwnLabel);
  const MenuItem* pItem = MenuItemOf(command.nCommand);
  return pItem ? platform::WithoutMnemonic(MenuItemLabel(pItem->strText)) : std::string();
}

// The key the page takes for the command, as the menu names it: its first
// accelerator, where that is a letter with Ctrl alone.
const Accelerator* KeyOf(const PageCommand& command) {
  if (!command.bTakesKey || command.nCommand == 0) return nullptr;
  for (const Accelerator& accel : LoadAccelerators(IDR_MAINFRAME)) {
    if (accel.nCommand != command.nCommand) continue;
    const int nKey = static_cast<int>(accel.key);
    if (accel.fModifiers == KeyModifiers::Ctrl && nKey >= 'A' && nKey <= 'Z') return &accel;
    return nullptr;
  }
  return nullptr;
}

std::string KeyTextOf(const PageCommand& command) {
  const Accelerator* pKey = KeyOf(command);
  return pKey ? KeyText(*pKey) : std::string();
}

int ImageOf(const PageCommand& command) {
  const ToolBarResource* pToolBar = LoadToolBar(IDR_MAINFRAME);
  if (pToolBar == nullptr || command.nCommand == 0) return -1;
  for (const ToolBarSlot& slot : pToolBar->slots)
    if (slot.nCommand == command.nCommand) return slot.nImage;
  return -1;
}

json ShownJson(std::string_view strText) {
  const platform::MnemonicParts parts = platform::SplitMnemonic(strText);
  return {{"before", parts.strBefore}, {"key", parts.strKey}, {"after", parts.strAfter}};
}

json MenusJson() {
  json menus = json::array();
  for (const std::span<const PageCommand* const> menu : kMenus) {
    const MenuPopup* pPopup = nullptr;
    MenuItemOf(menu.front()->nCommand, &pPopup);
    const std::string_view strPopup = pPopup ? pPopup->strText : std::string_view();
    std::string strId = "menu-";
    for (const char c : platform::WithoutMnemonic(strPopup))
      strId += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    json items = json::array();
    for (const PageCommand* pCommand : menu) {
      if (pCommand == nullptr) items.push_back({{"separator", true}});
      else
        items.push_back({{"command", pCommand->strName},
                         {"label", MenuLabel(*pCommand)},
                         {"key", KeyTextOf(*pCommand)},
                         {"checkable", pCommand->bCheckable},
                         {"schedule", pCommand->bNeedsSchedule}});
    }
    menus.push_back({{"id", strId}, {"shown", ShownJson(strPopup)}, {"items", items}});
  }
  return menus;
}

json ToolBarJson() {
  json buttons = json::array();
  for (const PageCommand* pCommand : kToolBar) {
    if (pCommand == nullptr) {
      buttons.push_back({{"gap", true}});
      continue;
    }
    // A button is named as its menu item, less the dots that say a form follows.
    std::string strLabel = MenuLabel(*pCommand);
    if (strLabel.ends_with("...")) strLabel.resize(strLabel.size() - 3);
    const std::string strKey = KeyTextOf(*pCommand);
    buttons.push_back({{"command", pCommand->strName},
                       {"image", ImageOf(*pCommand)},
                       {"text", pCommand->strButtonText},
                       {"title", strKey.empty() ? strLabel : strLabel + " (" + strKey + ")"},
                       {"label", strLabel}});
  }
  return buttons;
}

json ShortcutsJson() {
  json shortcuts = json::array();
  for (const std::span<const PageCommand* const> menu : kMenus)
    for (const PageCommand* pCommand : menu)
      if (const Accelerator* pKey = pCommand ? KeyOf(*pCommand) : nullptr)
        shortcuts.push_back({{"key", std::string(1, static_cast<char>(std::tolower(static_cast<int>(pKey->key))))},
                             {"command", pCommand->strName}});
  return shortcuts;
}

}  // namespace

nlohmann::json PageCommands() {
  return {{"menus", MenusJson()}, {"toolbar", ToolBarJson()}, {"shortcuts", ShortcutsJson()}};
}
