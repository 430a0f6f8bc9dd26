#pragma once
/// Help Topics and F1: the manual installed with the program, in the
/// desktop's browser.

#include <filesystem>
#include <vector>

namespace platform {

/// Where this program's manual may be: beside its executable, then in the
/// standard data folders (XDG_DATA_HOME, XDG_DATA_DIRS).
std::vector<std::filesystem::path> ProgramHelpCandidates();

/// Opens the manual with the desktop's handler of HTML files. When none is
/// installed, or it cannot be opened, says so through ReportMessage and
/// returns false.
bool OpenHelpContents();

}  // namespace platform
