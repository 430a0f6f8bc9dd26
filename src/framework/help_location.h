#pragma once
/// Where the program's manual is looked for, and what the user is told when
/// it is not there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The manual below a share folder: <prefix>/share/korvane/help/index.html.
/// Not under share/doc, which minimal installations leave out.
inline constexpr std::string_view kHelpBelowShare = "korvane/help/index.html";

/// The places the manual may be, in order, each once: the installation the
/// program itself belongs to (<programDir>/../share/...), a build folder
/// (<programDir>/help/index.html), then each standard data folder.
std::vector<std::filesystem::path> HelpFileCandidates(const std::filesystem::path& programDir,
                                                      const std::vector<std::filesystem::path>& dataDirs);

/// The first candidate that is a file, or a link to one.
std::optional<std::filesystem::path> FindHelpFile(const std::vector<std::filesystem::path>& candidates);

/// What Help says when no candidate is there.
std::string NoHelpMessage(const std::vector<std::filesystem::path>& candidates);

}  // namespace platform
