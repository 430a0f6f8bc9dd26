#pragma once
/// The texts of What's This mode (Shift+F1): a command's prompt, and a short
/// description of the calculation sheet.

#include <string_view>

/// What's This for the sheet: what it shows and where a double-click edits.
std::string_view SheetWhatsThisText();

/// What's This for a menu item or toolbar button: the prompt of the
/// command's string, as the status bar shows it; empty for a command
/// without a string.
std::string_view CommandWhatsThisText(int nCommand);
