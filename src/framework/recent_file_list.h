#pragma once
/// The recent-file list: the documents last opened or saved, most recent
/// first, and the texts of their File menu items.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A path as the list keeps it: absolute (a relative path is taken from
/// baseDir), without "." components, doubled or trailing slashes, and with
/// ".." folded wherever that still names the same file. Empty stays empty.
std::string NormaliseRecentPath(std::string_view strPath, const std::filesystem::path& baseDir);

/// Whether two kept paths name the same file: the same text, or two existing
/// names of one file (a link, a hard link).
bool IsSameRecentFile(const std::string& strFirst, const std::string& strSecond);

class RecentFileList {
 public:
  static constexpr std::size_t kDefaultSize = 4;

  explicit RecentFileList(std::size_t nSize = kDefaultSize);

  /// Puts a file just opened or saved at the front. A relative path is taken
  /// from the current directory. An older entry for the same file, under
  /// whatever spelling, goes; when the list is full the oldest drops off.
  void Add(std::string_view strPath);
  /// Removes entry nIndex (0 is the most recent); beyond the end, nothing.
  void Remove(std::size_t nIndex);
  /// Removes the file under whatever spelling the list has it.
  void RemoveFile(std::string_view strPath);
  /// Replaces the entries with stored ones, most recent first: each is kept
  /// as Add keeps it; empty ones, repeats and those beyond the size go.
  void Assign(const std::vector<std::string>& entries);

  /// The entries, most recent first, at most Size() of them.
  const std::vector<std::string>& Entries() const { return m_entries; }
  bool IsEmpty() const { return m_entries.empty(); }
  /// How many entries the list keeps at most.
  std::size_t Size() const { return m_nSize; }

 private:
  void AddNormalised(std::string strPath);

  std::size_t m_nSize;
  std::vector<std::string> m_entries;
};

/// Paths in recent-file menu items are shortened to this many characters.
inline constexpr std::size_t kRecentFileMenuChars = 50;

/// A path shortened to at most nMaxChars characters for a menu: the home
/// folder as "~", then leading folders replaced by "…" until the rest fits.
/// The file name is cut in its middle only when it alone is too long.
std::string AbbreviatePath(std::string_view strPath, std::string_view strHomeDir, std::size_t nMaxChars);

/// The File menu text of recent file nIndex (0 is the most recent): its
/// number as mnemonic ("&1 ", ..., "&9 ", "1&0 "), then the shortened path
/// with "&" doubled and control characters shown as "?".
std::string RecentFileMenuText(std::size_t nIndex, std::string_view strPath, std::string_view strHomeDir,
                               std::size_t nMaxChars = kRecentFileMenuChars);

}  // namespace platform
