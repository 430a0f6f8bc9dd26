#pragma once
/// The recent-file list in the program's settings: group "Recent File List",
/// keys File1 (the most recent) to File4.

#include <QSettings>

#include "platform/recent_file_list.h"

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

}  // namespace platform
