// The order in which staged writing asks the file system to keep the bytes:
// a crash right after a rename must find the new contents on the disk, not
// an empty file, and the rename itself must last.
//
// The program's fsync, rename and link calls are seen through definitions of
// the same names in this test program, which the linker takes before the C
// library's: they note each call while a test records, then make it, or for
// link act as a file system without hard links when a test asks.

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "tests/temp_dir.h"

namespace {

// A call: what it does and the names it does it to.
struct Call {
  std::string strVerb;
  std::vector<std::filesystem::path> paths;
};
bool g_bRecording = false;
std::vector<Call> g_calls;
bool g_bNoHardLinks = false;

std::filesystem::path PathOf(int fd) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}

}  // namespace

extern "C" int fsync(int fd) {
  if (g_bRecording) g_calls.push_back({"sync", {PathOf(fd)}});
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// A file system without hard links (FAT, some network shares) refuses them.
extern "C" int link(const char* pszFrom, const char* pszTo) noexcept {
  if (g_bNoHardLinks) {
    errno = EPERM;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, pszFrom, AT_FDCWD, pszTo, 0));
}

extern "C" int rename(const char* pszFrom, const char* pszTo) noexcept {
  if (g_bRecording) g_calls.push_back({"rename", {pszFrom, pszTo}});
  return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, pszFrom, AT_FDCWD, pszTo));
}

namespace {

// The calls made by write, each name in them as the test knows it: the
// target "results.csv", its "folder", and the hidden files beside the target
// by their part, "staged" or "previous".
std::vector<std::string> CallsOf(const testutil::TempDir& dir, const std::function<void()>& write) {
  g_calls.clear();
  g_bRecording = true;
  write();
  g_bRecording = false;
  const auto folder = std::filesystem::canonical(dir.Path());
  const auto Name = [&](const std::filesystem::path& path) {
    const std::string strName = path.filename().string();
    if (std::filesystem::weakly_canonical(path) == folder) return std::string("folder");
    if (std::filesystem::weakly_canonical(path.parent_path()) != folder) return path.string();
    if (strName.starts_with('.') && strName.ends_with(".tmp")) return std::string("staged");
    if (strName.starts_with('.') && strName.ends_with(".old")) return std::string("previous");
    return strName;
  };
  std::vector<std::string> calls;
  for (const Call& call : g_calls) {
    std::string str = call.strVerb;
    for (const std::filesystem::path& path : call.paths) str += " " + Name(path);
    calls.push_back(str);
  }
  return calls;
}

struct DurabilityCase {
  const char* pszName;
  bool bTargetExists;
  bool bNoHardLinks;
  std::function<void(const std::filesystem::path& target)> write;
  std::vector<std::string> calls;
  std::string strContents;  // the target's afterwards, the only file in its folder
};
void PrintTo(const DurabilityCase& c, std::ostream* os) { *os << c.pszName; }

class Durability : public testing::TestWithParam<DurabilityCase> {};

// The staged bytes reach the disk before their name replaces the target's,
// and the folder, which holds the names, after. Without hard links the
// previous contents are moved aside for the moment between two renames.
TEST_P(Durability, TheBytesAreOnTheDiskBeforeTheRenameAndTheRenameAfter) {
  const DurabilityCase& c = GetParam();
  testutil::TempDir dir;
  const auto target = dir.Path() / "results.csv";
  if (c.bTargetExists) dir.Write("results.csv", "old");
  g_bNoHardLinks = c.bNoHardLinks;
  EXPECT_EQ(CallsOf(dir, [&] { c.write(target); }), c.calls);
  g_bNoHardLinks = false;
  EXPECT_EQ(testutil::TempDir::Read(target), c.strContents);
  EXPECT_EQ(dir.EntryCount(), 1u);
}

void WriteAtOnce(const std::filesystem::path& target) { EXPECT_EQ(platform::WriteFileAtomically(target, "new"), ""); }

void StageAndCommit(const std::filesystem::path& target) {
  platform::StagedFile staged(target);
  ASSERT_EQ(staged.Stage("new"), "");
  EXPECT_EQ(staged.Commit(), "");
}

void StageInPiecesAndCommit(const std::filesystem::path& target) {
  platform::StagedFile staged(target);
  ASSERT_EQ(staged.StartStaging(), "");
  ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "new"), "");
  ASSERT_EQ(staged.FinishStaging(), "");
  EXPECT_EQ(staged.Commit(), "");
}

void CommitAndRevert(const std::filesystem::path& target) {
  platform::StagedFile staged(target);
  ASSERT_EQ(staged.Stage("new"), "");
  ASSERT_EQ(staged.Commit(), "");
  EXPECT_EQ(staged.Revert(), "");
}

// The staged file is gone by the commit, as another program may remove it.
void CommitWithoutTheStagedFile(const std::filesystem::path& target) {
  platform::StagedFile staged(target);
  ASSERT_EQ(staged.Stage("new"), "");
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
    if (entry.path().extension() == ".tmp") std::filesystem::remove(entry.path());
  EXPECT_EQ(staged.Commit(), "No such file or directory");
}

const std::vector<std::string> kCommitted{"sync staged", "rename staged results.csv", "sync folder"};
const std::vector<std::string> kMovedAsideAndCommitted{"sync staged", "rename results.csv previous",
                                                      "rename staged results.csv", "sync folder"};

INSTANTIATE_TEST_SUITE_P(
    Writes, Durability,
    testing::Values(
        DurabilityCase{"WrittenAtOnce", true, false, WriteAtOnce, kCommitted, "new"},
        DurabilityCase{"WrittenAtOnceANewFile", false, false, WriteAtOnce, kCommitted, "new"},
        DurabilityCase{"StagedAndCommitted", true, false, StageAndCommit, kCommitted, "new"},
        DurabilityCase{"StagedInPiecesAndCommitted", false, false, StageInPiecesAndCommit, kCommitted, "new"},
        DurabilityCase{"CommittedAndReverted", true, false, CommitAndRevert,
                       {"sync staged", "rename staged results.csv", "sync folder", "rename previous results.csv",
                        "sync folder"},
                       "old"},
        DurabilityCase{"CommittedWithoutHardLinks", true, true, StageAndCommit, kMovedAsideAndCommitted, "new"},
        DurabilityCase{"RevertedWithoutHardLinks", true, true, CommitAndRevert,
                       {"sync staged", "rename results.csv previous", "rename staged results.csv", "sync folder",
                        "rename previous results.csv", "sync folder"},
                       "old"},
        DurabilityCase{"StagedFileGoneWithoutHardLinks", true, true, CommitWithoutTheStagedFile,
                       {"sync staged", "rename results.csv previous", "rename staged results.csv",
                        "rename previous results.csv"},
                       "old"}),
    [](const testing::TestParamInfo<DurabilityCase>& param) { return std::string(param.param.pszName); });

}  // namespace
