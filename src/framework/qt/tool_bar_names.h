#pragma once
/// A name for the button Qt adds to a toolbar for the buttons that do not
/// fit: Qt leaves it without one, and a screen reader says "check box".

class QToolBar;

namespace platform {

/// Names bar's overflow button, "More buttons".
void NameOverflowButton(QToolBar& bar);

}  // namespace platform
