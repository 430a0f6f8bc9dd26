// The order in which staged writing asks the file system to keep the bytes:
// a crash right after a rename must find the new contents on the disk, not
// an empty file, and the rename itself must last.
//
// The program's fsync and rename calls are seen through definitions of the
// same names in this test program, which the linker takes before the C
// library's; they note each call while a test records, then make it.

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

std::filesystem::path PathOf(int fd) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}

}  // namespace

extern "C" int fsync(int fd) {
  if (g_bRecording) g_calls.push_back({"sync", {PathOf(fd)}});
  return static_cast<int>(::syscall(SYS_fsync, fd));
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
  std::function<void(const std::filesystem::path& target)> write;
  std::vector<std::string> calls;
};
void PrintTo(const DurabilityCase& c, std::ostream* os) { *os << c.pszName; }

class Durability : public testing::TestWithParam<DurabilityCase> {};

// The staged bytes reach the disk before their name replaces the target's,
// and the folder, which holds the names, after.
TEST_P(Durability, TheBytesAreOnTheDiskBeforeTheRenameAndTheRenameAfter) {
  const DurabilityCase& c = GetParam();
  testutil::TempDir dir;
  const auto target = dir.Path() / "results.csv";
  if (c.bTargetExists) dir.Write("results.csv", "old");
  EXPECT_EQ(CallsOf(dir, [&] { c.write(target); }), c.calls);
}

const std::vector<std::string> kCommitted{"sync staged", "rename staged results.csv", "sync folder"};

INSTANTIATE_TEST_SUITE_P(
    Writes, Durability,
    testing::Values(
        DurabilityCase{"WrittenAtOnce", true,
                       [](const std::filesystem::path& target) {
                         EXPECT_EQ(platform::WriteFileAtomically(target, "new"), "");
                       },
                       kCommitted},
        DurabilityCase{"WrittenAtOnceANewFile", false,
                       [](const std::filesystem::path& target) {
                         EXPECT_EQ(platform::WriteFileAtomically(target, "new"), "");
                       },
                       kCommitted},
        DurabilityCase{"StagedAndCommitted", true,
                       [](const std::filesystem::path& target) {
                         platform::StagedFile staged(target);
                         ASSERT_EQ(staged.Stage("new"), "");
                         EXPECT_EQ(staged.Commit(), "");
                       },
                       kCommitted},
        DurabilityCase{"StagedInPiecesAndCommitted", false,
                       [](const std::filesystem::path& target) {
                         platform::StagedFile staged(target);
                         ASSERT_EQ(staged.StartStaging(), "");
                         ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "new"), "");
                         ASSERT_EQ(staged.FinishStaging(), "");
                         EXPECT_EQ(staged.Commit(), "");
                       },
                       kCommitted},
        DurabilityCase{"CommittedAndReverted", true,
                       [](const std::filesystem::path& target) {
                         platform::StagedFile staged(target);
                         ASSERT_EQ(staged.Stage("new"), "");
                         ASSERT_EQ(staged.Commit(), "");
                         EXPECT_EQ(staged.Revert(), "");
                       },
                       {"sync staged", "rename staged results.csv", "sync folder", "rename previous results.csv",
                        "sync folder"}}),
    [](const testing::TestParamInfo<DurabilityCase>& param) { return std::string(param.param.pszName); });

}  // namespace
