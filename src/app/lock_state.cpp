#include "app/lock_state.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

// Xlib's macros (None, Bool, KeyPress, ...) clash with Qt's names: only
// after every Qt header.
#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <xcb/xcb.h>
#endif

namespace {

LockStateReader& DefaultReader() {
  static LockStateReader reader = ReadKeyboardLockState;
  return reader;
}

#if QT_CONFIG(xcb)
Display* X11Display() {
  auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return pX11 ? pX11->display() : nullptr;
}

// The indicator by its XKB name, which keyboard layouts agree on whatever
// LED number it has.
std::optional<bool> NamedIndicator(Display* pDisplay, const char* pszName) {
  const Atom name = XInternAtom(pDisplay, pszName, True);
  if (name == 0) return std::nullopt;
  Bool bOn = False;
  if (!XkbGetNamedIndicator(pDisplay, name, nullptr, &bOn, nullptr, nullptr)) return std::nullopt;
  return bOn != False;
}

// The server's XKB events reach Qt's event queue, which shares the
// connection; this picks out those that say a light or a lock changed.
class XkbLockFilter final : public QAbstractNativeEventFilter {
 public:
  XkbLockFilter(int nEventBase, std::function<void()> onChange) : m_nEventBase(nEventBase), m_onChange(std::move(onChange)) {}

  bool nativeEventFilter(const QByteArray& eventType, void* pMessage, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* pEvent = static_cast<const xcb_generic_event_t*>(pMessage);
    if ((pEvent->response_type & 0x7f) != m_nEventBase) return false;
    // The XKB event's own type follows the response type.
    const int nXkbType = pEvent->pad0;
    if (nXkbType == XkbIndicatorStateNotify || nXkbType == XkbStateNotify) m_onChange();
    return false;
  }

 private:
  int m_nEventBase;
  std::function<void()> m_onChange;
};
#endif

void NoWatch(void*) {}

}  // namespace

std::optional<LockState> ReadKeyboardLockState() {
#if QT_CONFIG(xcb)
  Display* pDisplay = X11Display();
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

LockStateReader SetDefaultLockStateReader(LockStateReader reader) {
  LockStateReader previous = std::move(DefaultReader());
  DefaultReader() = reader ? std::move(reader) : LockStateReader(ReadKeyboardLockState);
  return previous;
}

LockStateReader DefaultLockStateReader() { return DefaultReader(); }

LockStateWatch WatchKeyboardLockState(std::function<void()> onChange) {
#if QT_CONFIG(xcb)
  Display* pDisplay = X11Display();
  int nOpcode = 0, nEventBase = 0, nErrorBase = 0, nMajor = XkbMajorVersion, nMinor = XkbMinorVersion;
  if (pDisplay && XkbQueryExtension(pDisplay, &nOpcode, &nEventBase, &nErrorBase, &nMajor, &nMinor)) {
    // Only the indicator events are asked for: the rest of what Qt's own
    // connection selected stays as it was.
    XkbSelectEvents(pDisplay, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask);
    XFlush(pDisplay);
    auto* pFilter = new XkbLockFilter(nEventBase, std::move(onChange));
    qGuiApp->installNativeEventFilter(pFilter);
    return {pFilter, [](void* p) {
              auto* pWatch = static_cast<XkbLockFilter*>(p);
              if (qGuiApp) qGuiApp->removeNativeEventFilter(pWatch);
              delete pWatch;
            }};
  }
#endif
  (void)onChange;
  return {nullptr, NoWatch};
}
