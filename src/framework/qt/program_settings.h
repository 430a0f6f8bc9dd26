#pragma once
/// Where the program keeps its settings: QSettings under the class library's
/// registry key and the program's name.

#include <QSettings>
#include <memory>

namespace platform {

inline constexpr const char* kSettingsOrganization = "Local AppWizard-Generated Applications";
inline constexpr const char* kSettingsApplication = "Korvane";

/// The program's settings for the current user; on Linux the file
/// ~/.config/Local AppWizard-Generated Applications/Korvane.conf.
std::unique_ptr<QSettings> OpenProgramSettings();

}  // namespace platform
