/*
 * Lists the absolute paths where the manual may be, picks the first that is a regular file, and
 * words the message that names the places.
 */
#include "framework/help_location.h"

#include <algorithm>
#include <system_error>

namespace platform {

std::vector<std::filesystem::path> HelpFileCandidates(const std::filesystem::path& programDir,
                                                      const std::vector<std::filesystem::path>& dataDirs) {
  std::vector<std::filesystem::path> candidates;
  const auto add = [&](const std::filesystem::path& path) {
    // Normalizing works on the text alone, without the disk. A programDir of /opt/k/bin gives
    // /opt/k/share/korvane/help/index.html, which equals the entry for a data folder /opt/k/share,
    // so that one is not added again.
    std::filesystem::path normal = path.lexically_normal();
    if (normal.is_absolute() && std::find(candidates.begin(), candidates.end(), normal) == candidates.end())
      candidates.push_back(std::move(normal));
  };
  if (!programDir.empty()) {
    add(programDir / ".." / "share" / kHelpBelowShare);
    add(programDir / "help" / "index.html");
  }
  for (const std::filesystem::path& dir : dataDirs)
    if (!dir.empty()) add(dir / kHelpBelowShare);
  return candidates;
}

std::optional<std::filesystem::path> FindHelpFile(const std::vector<std::filesystem::path>& candidates) {
  for (const std::filesystem::path& path : candidates) {
    // A candidate that cannot be examined counts as absent, and the search goes on to the next.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

std::string NoHelpMessage(const std::vector<std::filesystem::path>& candidates) {
  std::string str = "No help is installed.";
  if (candidates.empty()) return str;
  str += "\n\nKorvane looks for its manual in:";
  for (const std::filesystem::path& path : candidates) str += "\n" + path.string();
  return str;
}

}  // namespace platform
