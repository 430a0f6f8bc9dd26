#pragma once
/// The keyboard's Caps, Num and Scroll Lock, for the status bar's panes.

#include <functional>
#include <memory>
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

/// The reader a main window starts with: ReadKeyboardLockState unless
/// replaced, so that a test can give the state a window finds at start-up.
/// An empty reader restores the keyboard's own; returns the one replaced.
LockStateReader SetDefaultLockStateReader(LockStateReader reader);
LockStateReader DefaultLockStateReader();

/// Stops watching when destroyed.
using LockStateWatch = std::unique_ptr<void, void (*)(void*)>;

/// Calls onChange whenever the X server says an indicator or a locked
/// modifier has changed, whichever program had the keyboard, for as long
/// as the returned watch lives; nothing on other platforms. onChange runs
/// while Qt reads its events: it should only schedule its work.
LockStateWatch WatchKeyboardLockState(std::function<void()> onChange);
