/*
 * Keeps the version record as constant data, handed out whole by reference or one string at a time
 * by key.
 */
#include "res/version_info.h"

namespace {

constexpr std::array kStrings = {
    VersionString{"CompanyName", ""},
    VersionString{"FileDescription", "Korvane MFC Application"},
    VersionString{"FileVersion", "1, 0, 0, 1"},
    VersionString{"InternalName", "Korvane"},
    // The same notice as the sheet's footer, so the two never drift apart.
    VersionString{"LegalCopyright", kMakersNotice},
    VersionString{"LegalTrademarks", ""},
    VersionString{"OriginalFilename", "Korvane.EXE"},
    VersionString{"ProductName", "Korvane Application"},
    VersionString{"ProductVersion", "1, 0, 0, 1"},
};

// The version numbers stand here and, as text, in kStrings; nothing ties the two together, so
// change both.
constexpr VersionInfo kVersionInfo{
    .fileVersion = {1, 0, 0, 1},
    .productVersion = {1, 0, 0, 1},
    .dwFileFlagsMask = 0x3F,
    .dwFileFlags = 0,
    .dwFileOS = VOS_WINDOWS32,
    .dwFileType = VFT_APPLICATION,
    .dwFileSubtype = 0,
    .wLanguage = 0x0409,
    .wCodePage = 1200,
    .strings = kStrings,
};

}  // namespace

const VersionInfo& LoadVersionInfo() { return kVersionInfo; }

// Compares keys exactly, upper and lower case included, and takes the first match in the record's
// order.
std::string_view VersionValue(std::string_view strKey) {
  for (const VersionString& entry : kStrings)
    if (entry.strKey == strKey) return entry.strValue;
  return {};
}
