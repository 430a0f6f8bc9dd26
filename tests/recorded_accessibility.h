#pragma once
// What reached the accessibility layer in a test: an accessibility bridge
// compiled into the test program, which Qt hands every event to whether or
// not a screen reader listens. List it among a test program's sources, so
// that it is compiled with moc, with QT_STATICPLUGIN defined; one of its
// sources imports it with Q_IMPORT_PLUGIN(RecordingBridgePlugin), once.

#include <QAccessible>
#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QPointer>
#include <QtPlugin>
#include <vector>

namespace testutil {

// Each event's kind, and the role, name and description of what it was
// about at the time, with the nearest object it belongs to (null once that
// is gone).
struct Notice {
  QAccessible::Event type;
  QAccessible::Role role;
  QString strName;
  QString strDescription;
  QPointer<QObject> pOwner;
};

inline std::vector<Notice> g_notices;

inline QObject* OwnerOf(const QAccessibleInterface* pInterface) {
  for (int nDepth = 0; pInterface && nDepth < 8; ++nDepth, pInterface = pInterface->parent())
    if (pInterface->object()) return pInterface->object();
  return nullptr;
}

class RecordingBridge : public QAccessibleBridge {
 public:
  void setRootObject(QAccessibleInterface*) override {}
  void notifyAccessibilityUpdate(QAccessibleEvent* pEvent) override {
    const QAccessibleInterface* pInterface = pEvent->accessibleInterface();
    if (!pInterface) return;
    g_notices.push_back({pEvent->type(), pInterface->role(), pInterface->text(QAccessible::Name),
                         pInterface->text(QAccessible::Description), OwnerOf(pInterface)});
  }
};

}  // namespace testutil

class RecordingBridgePlugin : public QAccessibleBridgePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QAccessibleBridgeFactoryInterface" FILE "recording_bridge.json")

 public:
  // Qt keeps its bridges to the end and never deletes them.
  QAccessibleBridge* create(const QString&) override {
    static testutil::RecordingBridge bridge;
    return &bridge;
  }
};
