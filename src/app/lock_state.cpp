#include "app/lock_state.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, KeyPress, ...) clash with Qt's names: only
// after every Qt header.
#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace {

#if QT_CONFIG(xcb)
// The indicator by its XKB name, which keyboard layouts agree on whatever
// LED number it has.
std::optional<bool> NamedIndicator(Display* pDisplay, const char* pszName) {
  const Atom name = XInternAtom(pDisplay, pszName, True);
  if (name == 0) return std::nullopt;
  Bool bOn = False;
  if (!XkbGetNamedIndicator(pDisplay, name, nullptr, &bOn, nullptr, nullptr)) return std::nullopt;
  return bOn != False;
}
#endif

}  // namespace

std::optional<LockState> ReadKeyboardLockState() {
#if QT_CONFIG(xcb)
  auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* pDisplay = pX11 ? pX11->display() : nullptr;
  if (!pDisplay) return std::nullopt;
  const std::optional<bool> caps = NamedIndicator(pDisplay, "Caps Lock");
  const std::optional<bool> num = NamedIndicator(pDisplay, "Num Lock");
  const std::optional<bool> scroll = NamedIndicator(pDisplay, "Scroll Lock");
  if (!caps && !num && !scroll) return std::nullopt;
  return LockState{caps.value_or(false), num.value_or(false), scroll.value_or(false)};
#else
  return std::nullopt;
#endif
}
