/*
 * Shows a warning box over the active modal dialog, or over the active window when no dialog is
 * up.
 */
#include "platform/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

void ShowMessageBox(std::string_view strMessage) {
  QWidget* pParent = QApplication::activeModalWidget();
  // With no active window either, the parent stays null.
  if (!pParent) pParent = QApplication::activeWindow();
  QMessageBox::warning(pParent, QApplication::applicationDisplayName(),
                       QString::fromUtf8(strMessage.data(), static_cast<qsizetype>(strMessage.size())));
}

}  // namespace platform
