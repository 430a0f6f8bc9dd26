/*
 * Opens a new settings object on each call, which the caller then owns.
 */
#include "framework/qt/program_settings.h"

namespace platform {

std::unique_ptr<QSettings> OpenProgramSettings() {
  return std::make_unique<QSettings>(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
}

}  // namespace platform
