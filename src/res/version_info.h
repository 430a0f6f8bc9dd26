#pragma once
/// The version record: numbers, flags and the string values.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct VersionString {
  std::string_view strKey;
  std::string_view strValue;
};

struct VersionInfo {
  std::array<std::uint16_t, 4> fileVersion;     ///< major, minor, release, build
  std::array<std::uint16_t, 4> productVersion;
  std::uint32_t dwFileFlagsMask;
  std::uint32_t dwFileFlags;
  std::uint32_t dwFileOS;
  std::uint32_t dwFileType;
  std::uint32_t dwFileSubtype;
  std::uint16_t wLanguage;   ///< 0x0409, US English
  std::uint16_t wCodePage;   ///< 1200, Unicode
  std::span<const VersionString> strings;  ///< in the record's order
};

/// The record's operating-system and file-type codes.
inline constexpr std::uint32_t VOS_WINDOWS32 = 0x00000004;
inline constexpr std::uint32_t VFT_APPLICATION = 0x00000001;

/// The maker's notice: the record's copyright, the About box's line and
/// the end of the sheet's footer.
inline constexpr std::string_view kMakersNotice = "Copyright (c) Kex. All rights reserved.";

/// The program's one version record.
const VersionInfo& LoadVersionInfo();

/// A string value of the version record by key ("ProductName"); empty for an
/// unknown key.
std::string_view VersionValue(std::string_view strKey);
