/*
 * Checks the version information in its two forms, the numeric fields and the list of named
 * strings, and then that they agree. VersionText rebuilds the written form from the numbers, so a
 * version changed in one place only is noticed.
 */
#include "res/version_info.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/korvane_doc.h"

namespace {

std::string VersionText(const std::array<std::uint16_t, 4>& version, std::string_view strSeparator) {
  std::string str;
  // Puts the separator before every number but the first: {1, 0, 0, 1} with ", " becomes "1, 0, 0,
  // 1".
  for (std::uint16_t n : version) str += (str.empty() ? "" : std::string(strSeparator)) + std::to_string(n);
  return str;
}

TEST(VersionInfo, NumbersAndFlags) {
  const VersionInfo& info = LoadVersionInfo();
  EXPECT_EQ(info.fileVersion, (std::array<std::uint16_t, 4>{1, 0, 0, 1}));
  EXPECT_EQ(info.productVersion, (std::array<std::uint16_t, 4>{1, 0, 0, 1}));
  EXPECT_EQ(info.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(info.dwFileFlags, 0u);
  EXPECT_EQ(info.dwFileOS, VOS_WINDOWS32);
  EXPECT_EQ(info.dwFileType, VFT_APPLICATION);
  EXPECT_EQ(info.dwFileSubtype, 0u);
  EXPECT_EQ(info.wLanguage, 0x0409);
  EXPECT_EQ(info.wCodePage, 1200);
}

TEST(VersionInfo, StringValuesInOrder) {
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"CompanyName", ""},
      {"FileDescription", "Korvane MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Korvane"},
      {"LegalCopyright", CKorvaneDoc::kMakersNotice},
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Korvane.EXE"},
      {"ProductName", "Korvane Application"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  const std::span<const VersionString> strings = LoadVersionInfo().strings;
  ASSERT_EQ(strings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::string(expected[i].first));
    EXPECT_EQ(strings[i].strKey, expected[i].first);
    EXPECT_EQ(strings[i].strValue, expected[i].second);
    // Looks the same entry up by name, so the list and the lookup cannot drift apart.
    EXPECT_EQ(VersionValue(expected[i].first), expected[i].second);
  }
  EXPECT_NE(VersionValue("LegalCopyright").find("Copyright"), std::string_view::npos);
}

TEST(VersionInfo, UnknownKeysAreEmpty) {
  // Keys must match exactly: neither a different case nor a trailing space finds ProductName.
  for (std::string_view strKey : {"", "Comments", "productname", "ProductName ", "PrivateBuild"})
    EXPECT_EQ(VersionValue(strKey), "") << strKey;
}

TEST(VersionInfo, TextsAgreeWithTheNumbersAndTheBuild) {
  const VersionInfo& info = LoadVersionInfo();
  EXPECT_EQ(VersionValue("FileVersion"), VersionText(info.fileVersion, ", "));
  EXPECT_EQ(VersionValue("ProductVersion"), VersionText(info.productVersion, ", "));
  EXPECT_EQ(VersionText(info.productVersion, "."), KORVANE_PROJECT_VERSION);
}

}  // namespace
