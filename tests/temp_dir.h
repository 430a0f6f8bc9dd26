/*
 * Makes a uniquely named folder under the system's temporary path and gives tests byte-exact
 * reading and writing in it. The object owns the folder, so paths taken from it are of use only
 * while it lives.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace testutil {

class TempDir {
 public:
  TempDir() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the path is taken from the string
    // afterwards.
    if (::mkdtemp(strTemplate.data()) == nullptr) std::abort();
    m_path = strTemplate;
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, which would block the removal. The error
    // code keeps both calls from throwing inside a destructor.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  // A copy would remove the folder while the other still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

  std::filesystem::path Write(const std::string& strName, std::string_view bytes) const {
    const auto path = m_path / strName;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::string Read(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::size_t EntryCount() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_path)) ++n;
    return n;
  }

 private:
  std::filesystem::path m_path;
};

/// The names in the folder, to compare with the names a test expects.
inline std::set<std::string> Entries(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace testutil
