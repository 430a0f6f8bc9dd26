/*
 * Holds the main window's key table and spells keys as text. Tables are handed out as spans over
 * static data, so callers copy nothing and own nothing.
 */
#include "res/accelerators.h"

#include <array>

#include "res/resource_ids.h"

namespace {

using enum VirtualKey;
using enum KeyModifiers;

// Order matters where a command has several keys: Ctrl+Z stands before Alt+Backspace, so it is the
// key shown for Undo.
constexpr std::array kMainAccelerators = {
    Accelerator{VK_N, Ctrl, ID_FILE_NEW},
    Accelerator{VK_O, Ctrl, ID_FILE_OPEN},
    Accelerator{VK_S, Ctrl, ID_FILE_SAVE},
    Accelerator{VK_P, Ctrl, ID_FILE_PRINT},
    Accelerator{VK_Z, Ctrl, ID_EDIT_UNDO},
    Accelerator{VK_X, Ctrl, ID_EDIT_CUT},
    Accelerator{VK_C, Ctrl, ID_EDIT_COPY},
    Accelerator{VK_V, Ctrl, ID_EDIT_PASTE},
    Accelerator{VK_BACK, Alt, ID_EDIT_UNDO},
    Accelerator{VK_DELETE, Shift, ID_EDIT_CUT},
    Accelerator{VK_INSERT, Ctrl, ID_EDIT_COPY},
    Accelerator{VK_INSERT, Shift, ID_EDIT_PASTE},
    Accelerator{VK_F6, None, ID_NEXT_PANE},
    Accelerator{VK_F6, Shift, ID_PREV_PANE},
    Accelerator{VK_F1, Shift, ID_CONTEXT_HELP},
    Accelerator{VK_F1, None, ID_HELP},
    // Redo as both families of desktops spell it.
    Accelerator{VK_Y, Ctrl, ID_EDIT_REDO},
    Accelerator{VK_Z, Ctrl | Shift, ID_EDIT_REDO},
};

}  // namespace

std::span<const Accelerator> LoadAccelerators(int nId) {
  if (nId == IDR_MAINFRAME) return kMainAccelerators;
  return {};
}

std::string KeyName(VirtualKey key) {
  const int nKey = static_cast<int>(key);
  // A letter's key number is its character code, so the cast alone gives the name.
  if (nKey >= static_cast<int>(VK_A) && nKey <= static_cast<int>(VK_Z)) return std::string(1, static_cast<char>(nKey));
  // Function keys are named by their distance from VK_F1: VK_F6 is 0x75, and 0x75 - 0x70 + 1 = 6
  // gives "F6".
  if (nKey >= static_cast<int>(VK_F1) && nKey <= static_cast<int>(VK_F12))
    return "F" + std::to_string(nKey - static_cast<int>(VK_F1) + 1);
  switch (key) {
    case VK_BACK: return "Backspace";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    default: return {};
  }
}

std::string KeyText(VirtualKey key, KeyModifiers fModifiers) {
  std::string strName = KeyName(key);
  // A key without a name gives no text at all, rather than a dangling "Ctrl+".
  if (strName.empty()) return {};
  std::string strText;
  if (HasModifier(fModifiers, Ctrl)) strText += "Ctrl+";
  if (HasModifier(fModifiers, Alt)) strText += "Alt+";
  if (HasModifier(fModifiers, Shift)) strText += "Shift+";
  return strText + strName;
}
