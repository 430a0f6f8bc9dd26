#include "framework/qt/tool_bar_names.h"

#include <QToolBar>
#include <QToolButton>

namespace platform {

void NameOverflowButton(QToolBar& bar) {
  // Qt's own object name for it, made with the bar.
  for (auto* pButton : bar.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    pButton->setAccessibleName(QStringLiteral("More buttons"));
    pButton->setToolTip(QStringLiteral("The buttons that do not fit"));
  }
}

}  // namespace platform
