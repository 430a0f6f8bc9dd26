#include "framework/qt/message_box.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "text/qt/qt_text.h"

namespace platform {

void ShowMessageBox(std::string_view strMessage) {
  QWidget* pParent = QApplication::activeModalWidget();
  if (!pParent) pParent = QApplication::activeWindow();
  // Between windows, as right after a file dialog closes, the box still
  // belongs over the program's main window.
  if (!pParent) {
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
      if (pWindow->isVisible() && qobject_cast<QMainWindow*>(pWindow)) {
        pParent = pWindow;
        break;
      }
    }
  }
  QMessageBox::warning(pParent, QApplication::applicationDisplayName(), ToQString(strMessage));
}

}  // namespace platform
