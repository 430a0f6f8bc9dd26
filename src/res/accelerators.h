#pragma once
/// The accelerator table as data: keys, modifiers and the commands they raise.

#include <cstdint>
#include <span>
#include <string>

/// A key by its virtual-key number. Letters are their capitals and the
/// function keys run on from VK_F1, so a key map can go by offset.
enum class VirtualKey : std::uint16_t {
  VK_BACK = 0x08,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_A = 'A', VK_B, VK_C, VK_D, VK_E, VK_F, VK_G, VK_H, VK_I, VK_J, VK_K, VK_L, VK_M,
  VK_N, VK_O, VK_P, VK_Q, VK_R, VK_S, VK_T, VK_U, VK_V, VK_W, VK_X, VK_Y, VK_Z,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
};
static_assert(static_cast<int>(VirtualKey::VK_Z) == 'Z' && static_cast<int>(VirtualKey::VK_F12) == 0x7B);

/// Modifier keys held with an accelerator's key; combine with |.
enum class KeyModifiers : std::uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasModifier(KeyModifiers fModifiers, KeyModifiers fModifier) {
  return (static_cast<std::uint8_t>(fModifiers) & static_cast<std::uint8_t>(fModifier)) != 0;
}

struct Accelerator {
  VirtualKey key;
  KeyModifiers fModifiers;
  int nCommand;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

/// The accelerator table numbered nId, in order; empty for an unknown number.
/// Where a command has several keys, the first is the one its menu item shows.
std::span<const Accelerator> LoadAccelerators(int nId);

/// The name of a key alone: "N", "Backspace", "Del", "Ins", "F6"; empty for a
/// number outside the enumeration.
std::string KeyName(VirtualKey key);

/// A key with its modifiers as a menu shows it and as a portable key sequence
/// reads it: "Ctrl+N", "Alt+Backspace", "Shift+F6", "Ctrl+Alt+Shift+Del".
std::string KeyText(VirtualKey key, KeyModifiers fModifiers);
inline std::string KeyText(const Accelerator& accel) { return KeyText(accel.key, accel.fModifiers); }
