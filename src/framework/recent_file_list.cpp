/*
 * Keeps a bounded list of paths, most recent first, and turns them into menu texts. Each path is
 * normalised on its way in, and entries are then compared as files rather than only as text, so
 * one file under two spellings takes one place. Normalising and comparing can consult the file
 * system, but they use its non-throwing calls and fall back to plain text when it gives no answer.
 * The menu text is shortened first and escaped afterwards.
 */
#include "framework/recent_file_list.h"

#include <algorithm>
#include <system_error>

#include "framework/data_exchange.h"
#include "text/utf8.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool HasDotDot(const fs::path& path) {
  return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// Empty when the current directory cannot be read, for instance because it was deleted;
// NormaliseRecentPath then leaves a relative path relative.
fs::path CurrentDirectory() {
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  return ec ? fs::path() : dir;
}

// The text split into characters the way CountCharacters counts them: a valid
// UTF-8 sequence is one character, and so is each byte outside one.
std::vector<std::string_view> SplitCharacters(std::string_view str) {
  std::vector<std::string_view> chars;
  while (!str.empty()) {
    const std::size_t nLength = CharacterBytes(str);
    chars.push_back(str.substr(0, nLength));
    str.remove_prefix(nLength);
  }
  return chars;
}

constexpr std::string_view kEllipsis = "\u2026";

// The name's first and last characters around an ellipsis, nMaxChars in all:
// the end keeps the extension in sight.
std::string CutInMiddle(std::string_view strName, std::size_t nMaxChars) {
  const std::vector<std::string_view> chars = SplitCharacters(strName);
  if (chars.size() <= nMaxChars) return std::string(strName);
  if (nMaxChars == 0) return {};
  // One character is set aside for the ellipsis and the head gets the odd one left over: a limit
  // of 10 gives 5 in front, the ellipsis and 4 behind.
  const std::size_t nTail = (nMaxChars - 1) / 2;
  const std::size_t nHead = nMaxChars - 1 - nTail;
  std::string str;
  for (std::size_t i = 0; i < nHead; ++i) str += chars[i];
  str += kEllipsis;
  for (std::size_t i = chars.size() - nTail; i < chars.size(); ++i) str += chars[i];
  return str;
}

}  // namespace

// Folds the path as text first. Only a path with ".." that exists is then checked on disk, because
// only there can folding change which file is meant.
std::string NormaliseRecentPath(std::string_view strPath, const fs::path& baseDir) {
  if (strPath.empty()) return {};
  fs::path path{std::string(strPath)};
  if (path.is_relative() && !baseDir.empty()) path = baseDir / path;
  std::string strNormal = path.lexically_normal().string();
  while (strNormal.size() > 1 && strNormal.back() == '/') strNormal.pop_back();
  // "dir/link/../file" leads through the link's target, not to "dir/file".
  if (HasDotDot(path)) {
    std::error_code ec;
    // Also true when the folded path does not exist, since equivalent then returns false. The real
    // path is resolved in both cases, and the folded text stays if resolving fails.
    if (fs::exists(path, ec) && !fs::equivalent(path, strNormal, ec)) {
      const fs::path resolved = fs::weakly_canonical(path, ec);
      if (!ec) strNormal = resolved.string();
    }
  }
  return strNormal;
}

// The text comparison comes first so that an entry whose file is gone still matches itself;
// equivalent can only confirm names that exist.
bool IsSameRecentFile(const std::string& strFirst, const std::string& strSecond) {
  if (strFirst == strSecond) return true;
  std::error_code ec;
  return fs::equivalent(strFirst, strSecond, ec) && !ec;
}

RecentFileList::RecentFileList(std::size_t nSize) : m_nSize(nSize) {}

void RecentFileList::Add(std::string_view strPath) { AddNormalised(NormaliseRecentPath(strPath, CurrentDirectory())); }

// Expects a path already normalised. Older entries for the file go before the insertion, so the
// list grows by one at most and a full list loses its last entry only when the file is new to it.
void RecentFileList::AddNormalised(std::string strPath) {
  if (strPath.empty() || m_nSize == 0) return;
  std::erase_if(m_entries, [&](const std::string& strEntry) { return IsSameRecentFile(strEntry, strPath); });
  m_entries.insert(m_entries.begin(), std::move(strPath));
  if (m_entries.size() > m_nSize) m_entries.resize(m_nSize);
}

void RecentFileList::Remove(std::size_t nIndex) {
  if (nIndex < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(nIndex));
}

void RecentFileList::RemoveFile(std::string_view strPath) {
  // A copy of its own, so strPath may even point into the entry about to be erased.
  const std::string strNormal = NormaliseRecentPath(strPath, CurrentDirectory());
  if (strNormal.empty()) return;
  std::erase_if(m_entries, [&](const std::string& strEntry) { return IsSameRecentFile(strEntry, strNormal); });
}

void RecentFileList::Assign(const std::vector<std::string>& entries) {
  m_entries.clear();
  const fs::path baseDir = CurrentDirectory();
  for (const std::string& strStored : entries) {
    // Counts the entries kept, not those read, so empty ones and repeats do not use up places. A
    // size of 0 stops here at once.
    if (m_entries.size() == m_nSize) break;
    std::string strPath = NormaliseRecentPath(strStored, baseDir);
    if (strPath.empty()) continue;
    const bool bRepeat = std::any_of(m_entries.begin(), m_entries.end(),
                                     [&](const std::string& strEntry) { return IsSameRecentFile(strEntry, strPath); });
    if (!bRepeat) m_entries.push_back(std::move(strPath));
  }
}

std::string AbbreviatePath(std::string_view strPath, std::string_view strHomeDir, std::size_t nMaxChars) {
  std::string str(strPath);
  while (strHomeDir.size() > 1 && strHomeDir.back() == '/') strHomeDir.remove_suffix(1);
  // The match must end at a folder boundary: with home "/home/u", "/home/u/a" becomes "~/a" but
  // "/home/u2/a" stays as it is.
  if (strHomeDir.size() > 1 && str.starts_with(strHomeDir) &&
      (str.size() == strHomeDir.size() || str[strHomeDir.size()] == '/'))
    str = "~" + str.substr(strHomeDir.size());
  if (CountCharacters(str) <= nMaxChars) return str;

  const std::size_t nLastSlash = str.rfind('/');
  if (nLastSlash == std::string::npos) return CutInMiddle(str, nMaxChars);
  const std::string strName = str.substr(nLastSlash + 1);

  // The head is the root's first folder or "~", like a drive it says where
  // the file lives; then as many of the last folders as fit.
  const std::size_t nHeadEnd = str.find('/', str.front() == '/' ? 1 : 0);
  // Needs at least one folder between the head and the name. "/dir/file" has none, as both slashes
  // found are the same one, and goes on to the shorter forms below.
  if (nHeadEnd != std::string::npos && nHeadEnd < nLastSlash) {
    const std::string strHead = str.substr(0, nHeadEnd) + "/" + std::string(kEllipsis);
    // Each round drops one more folder after the head, so the first candidate that fits keeps the
    // most. "/data/projects/alpha/report.txt" has 31 characters; a limit of 24 gives
    // "/data/…/alpha/report.txt", a limit of 20 gives "/data/…/report.txt".
    for (std::size_t nTail = str.find('/', nHeadEnd + 1); nTail != std::string::npos && nTail <= nLastSlash;
         nTail = str.find('/', nTail + 1)) {
      std::string strCandidate = strHead + str.substr(nTail);
      if (CountCharacters(strCandidate) <= nMaxChars) return strCandidate;
    }
  }
  std::string strShort = std::string(kEllipsis) + "/" + strName;
  if (CountCharacters(strShort) <= nMaxChars) return strShort;
  return CutInMiddle(strName, nMaxChars);
}

std::string RecentFileMenuText(std::size_t nIndex, std::string_view strPath, std::string_view strHomeDir,
                               std::size_t nMaxChars) {
  const std::size_t nNumber = nIndex + 1;
  std::string strText;
  // Items past the tenth get a plain number without a mnemonic, as the ten digits are used up.
  if (nNumber < 10) {
    strText = "&" + std::to_string(nNumber) + " ";
  } else if (nNumber == 10) {
    strText = "1&0 ";
  } else {
    strText = std::to_string(nNumber) + " ";
  }
  // Escaping comes after shortening, so a doubled "&" does not count towards nMaxChars.
  for (const char ch : AbbreviatePath(strPath, strHomeDir, nMaxChars)) {
    // Unsigned, because where char is signed the bytes of a UTF-8 sequence would be negative and
    // be taken for control characters.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '&') {
      strText += "&&";
    } else if (byte < 0x20 || byte == 0x7F) {
      // A tab would start the shortcut column, a line break a second line.
      strText += '?';
    } else {
      strText += ch;
    }
  }
  return strText;
}

}  // namespace platform
