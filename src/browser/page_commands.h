#pragma once
/// The page's menus, toolbar and shortcuts, described for the page to build:
/// each command the page shares with the window takes its label, key and
/// picture from the window's resources; the page's own few are named here.

#include <nlohmann/json.hpp>

/// {"menus": [{id, shown, items: [{command, label, key, schedule} or {separator}]}],
///  "toolbar": [{command, image, text, title, label} or {gap}],
///  "shortcuts": [{key, command}]}: key is a letter held with Ctrl; an item
/// with schedule works on the schedule read last, and only once one has
/// been read whole.
nlohmann::json PageCommands();
