#pragma once
/// The keyboard's Caps, Num and Scroll Lock, for the status bar's panes.

#include <functional>
#include <optional>

struct LockState {
  bool bCapsLock = false;
  bool bNumLock = false;
  bool bScrollLock = false;
  friend bool operator==(const LockState&, const LockState&) = default;
};

/// Where the lock state comes from; nullopt when it cannot be known.
using LockStateReader = std::function<std::optional<LockState>()>;

/// The keyboard indicators of the X server the application is connected to;
/// nullopt on any other platform (offscreen, Wayland) or when the server
/// names no such indicators.
std::optional<LockState> ReadKeyboardLockState();
