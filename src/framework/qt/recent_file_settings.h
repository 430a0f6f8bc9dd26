#pragma once
/// The recent-file list in the program's settings: group "Recent File List",
/// keys File1 (the most recent) to File4.

#include <QSettings>
#include <cstddef>
#include <string_view>

#include "framework/recent_file_list.h"

namespace platform {

inline constexpr const char* kRecentFileGroup = "Recent File List";

/// Fills the list from File1, File2, ... up to its size. Missing and empty
/// keys are passed over, and so are repeats of a file already read.
void LoadRecentFileList(RecentFileList& list, QSettings& settings);

/// Writes File1 to FileN for the list's entries and removes the group's
/// other keys. Returns false when the settings could not be written.
bool SaveRecentFileList(const RecentFileList& list, QSettings& settings);

/// The same, on the program's settings (OpenProgramSettings).
RecentFileList LoadRecentFileList(std::size_t nSize = RecentFileList::kDefaultSize);
bool SaveRecentFileList(const RecentFileList& list);

/// A file was opened or saved: puts it at the front of the list as the
/// settings have it now (another Korvane may have changed it), writes that
/// back and returns it for the menu.
RecentFileList AddToRecentFileList(std::string_view strPath);
/// A recent file did not open: takes it off the kept list and returns that.
RecentFileList RemoveFromRecentFileList(std::string_view strPath);

}  // namespace platform
