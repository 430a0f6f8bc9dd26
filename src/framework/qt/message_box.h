#pragma once
/// The window's way of telling the user something: a message box.

#include <string_view>

namespace platform {

/// A message reporter (framework/message.h) that shows a warning box over the
/// active dialog or window, captioned with the program's name, and waits
/// until the user closes it. Install it once the application object exists.
void ShowMessageBox(std::string_view strMessage);

}  // namespace platform
