/*
 * Checks on a real file system that files are replaced whole or left as they were. A StagedFile is
 * staged, then committed, and may be reverted while it is still alive; CommitStagedFiles does this
 * for a group, and WriteFileAtomically for a single file. Calls report success as an empty string
 * and failure as the reason. Many tests hold the staged files in an inner block, so that the
 * folder is examined after their destructors have run.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/temp_dir.h"

namespace {

// A set makes the comparison independent of the order in which the directory is listed, and a
// leftover temporary shows up by name.
std::set<std::string> Entries(const testutil::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
  return names;
}

TEST(StagedFile, StagingLeavesTheTargetAsItWasUntilTheCommit) {
  testutil::TempDir dir;
  const auto target = dir.Write("results.csv", "old");
  platform::StagedFile staged(target);
  ASSERT_EQ(staged.Stage("new"), "");
  EXPECT_EQ(testutil::TempDir::Read(target), "old");
  ASSERT_EQ(staged.Commit(), "");
  EXPECT_EQ(testutil::TempDir::Read(target), "new");
}

TEST(StagedFile, AStagedFileNeverCommittedLeavesNothingBehind) {
  testutil::TempDir dir;
  {
    platform::StagedFile staged(dir.Path() / "package.pdf");
    ASSERT_EQ(staged.Stage("new"), "");
    // The target does not exist yet, so the one entry counted here is the temporary; it must go
    // when the block ends without a commit.
    EXPECT_EQ(dir.EntryCount(), 1u);  // the temporary beside the target
  }
  EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST(StagedFile, RevertGivesBackThePreviousContentsOrRemovesANewFile) {
  testutil::TempDir dir;
  const auto existing = dir.Write("results.csv", "old");
  const auto fresh = dir.Path() / "package.pdf";
  {
    // The two cases differ in what Revert has to do: results.csv had contents to put back, while
    // package.pdf did not exist and has to disappear.
    platform::StagedFile stagedExisting(existing), stagedFresh(fresh);
    ASSERT_EQ(stagedExisting.Stage("new"), "");
    ASSERT_EQ(stagedFresh.Stage("new"), "");
    ASSERT_EQ(stagedExisting.Commit(), "");
    ASSERT_EQ(stagedFresh.Commit(), "");
    EXPECT_EQ(stagedExisting.Revert(), "");
    EXPECT_EQ(stagedFresh.Revert(), "");
  }
  EXPECT_EQ(testutil::TempDir::Read(existing), "old");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"results.csv"});
}

TEST(StagedFile, ACommittedFileKeepsItsNewContentsAndNoCopyOfTheOld) {
  testutil::TempDir dir;
  const auto target = dir.Write("results.csv", "old");
  {
    platform::StagedFile staged(target);
    ASSERT_EQ(staged.Stage("new"), "");
    ASSERT_EQ(staged.Commit(), "");
  }
  EXPECT_EQ(testutil::TempDir::Read(target), "new");
  // Read after the destructor, by which time anything kept for a possible Revert must be gone.
  EXPECT_EQ(Entries(dir), std::set<std::string>{"results.csv"});
}

TEST(StagedFile, StagingRefusesAFolderAndAMissingFolder) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sheets");
  platform::StagedFile folder(dir.Path() / "sheets");
  // The folder is refused at staging, before any commit, and the entries checked below show that
  // no temporary was left.
  EXPECT_EQ(folder.Stage("new"), "it is a folder");
  platform::StagedFile missing(dir.Path() / "no folder" / "package.pdf");
  EXPECT_EQ(missing.Stage("new"), "No such file or directory");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"sheets"});
}

// The second target turns into a folder between staging and committing,
// as another program might make it: the rename over it fails, and the first
// target, already committed, must get its old contents back.
TEST(CommitStagedFiles, WhenALaterFileFailsTheEarlierOnesGetTheirOldContentsBack) {
  for (const bool bFirstExisted : {true, false}) {
    SCOPED_TRACE(bFirstExisted ? "first target existed" : "first target is new");
    testutil::TempDir dir;
    const auto first = dir.Path() / "package.pdf";
    if (bFirstExisted) dir.Write("package.pdf", "old package");
    const auto second = dir.Path() / "results.csv";
    {
      std::vector<platform::StagedFile> files;
      files.emplace_back(first);
      files.emplace_back(second);
      ASSERT_EQ(files[0].Stage("new package"), "");
      ASSERT_EQ(files[1].Stage("new results"), "");
      std::filesystem::create_directory(second);
      // A file inside keeps the folder from being empty, so a plain remove cannot clear it out of
      // the way.
      dir.Write("results.csv/keep", "");

      const platform::CommitFailure failure = platform::CommitStagedFiles(files);
      EXPECT_NE(failure.strReason, "");
      // nFile is the zero-based index of the file that failed, here results.csv. An empty
      // notReverted means that each earlier commit was undone.
      EXPECT_EQ(failure.nFile, 1u);
      EXPECT_TRUE(failure.notReverted.empty());
    }
    // results.csv is now the folder made above. package.pdf is expected only if it existed before;
    // in the other round the revert must have deleted it.
    std::set<std::string> expected{"results.csv"};
    if (bFirstExisted) {
      EXPECT_EQ(testutil::TempDir::Read(first), "old package");
      expected.insert("package.pdf");
    }
    EXPECT_EQ(Entries(dir), expected);
  }
}

TEST(CommitStagedFiles, CommitsEveryFileWhenNoneFails) {
  testutil::TempDir dir;
  dir.Write("results.csv", "old results");
  {
    std::vector<platform::StagedFile> files;
    files.emplace_back(dir.Path() / "package.pdf");
    files.emplace_back(dir.Path() / "results.csv");
    ASSERT_EQ(files[0].Stage("new package"), "");
    ASSERT_EQ(files[1].Stage("new results"), "");
    EXPECT_EQ(platform::CommitStagedFiles(files).strReason, "");
  }
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "package.pdf"), "new package");
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "results.csv"), "new results");
  EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporary) {
  testutil::TempDir dir;
  const auto target = dir.Write("panel.kvn", "old");
  // A file put in place by a rename brings its own mode, so 0640 survives only if it is carried
  // over from the old file.
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  EXPECT_EQ(platform::WriteFileAtomically(target, "new"), "");
  EXPECT_EQ(testutil::TempDir::Read(target), "new");
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(platform::WriteFileAtomically(dir.Path() / "no folder" / "panel.kvn", "new"), "No such file or directory");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// Runs write as a user without root's privileges: in a child process that
// gives them up when the test runs as root. Returns what write returned.
std::string AsOrdinaryUser(const std::function<std::string()>& write) {
  // Root bypasses permission bits, so a read-only file would not stop it; any other user can run
  // write directly.
  if (::geteuid() != 0) return write();
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  // The child works on a copy of the memory, so its result can come back only through the pipe.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string strResult = "could not give up root";
    // The group has to go first: once setuid has dropped root, the process may no longer change
    // its group.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) strResult = write();
    // The child then leaves through _exit, which runs no destructors, so its copy of the test's
    // TempDir cannot delete the folder the parent is still using.
    [[maybe_unused]] const ssize_t n = ::write(fds[1], strResult.data(), strResult.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string strResult;
  char buffer[256];
  // Read returns 0 only when every write end is closed, which is why the parent closes its own
  // first. Longer results arrive in pieces of up to 256 bytes.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) strResult.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return strResult;
}

TEST(WriteFileAtomically, RefusesAFileTheUserMayNotWrite) {
  testutil::TempDir dir;
  // A folder anyone may write in, holding a file nobody may.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0777));
  const auto target = dir.Write("checked.kvn", "approved");
  std::filesystem::permissions(target, std::filesystem::perms(0444));
  // Renaming over a file needs write permission on the folder, not on the file, so in this open
  // folder the rename alone would succeed. The refusal has to come from looking at the target's
  // own permissions.
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::WriteFileAtomically(target, "new"); }), "Permission denied");
  EXPECT_EQ(testutil::TempDir::Read(target), "approved");
  // Staging alone must already refuse, so a group of files fails before any of them is replaced.
  EXPECT_EQ(AsOrdinaryUser([&] {
              platform::StagedFile staged(target);
              return staged.Stage("new");
            }),
            "Permission denied");
  EXPECT_EQ(dir.EntryCount(), 1u);
  // A new file beside it is no trouble.
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::WriteFileAtomically(dir.Path() / "new.kvn", "new"); }), "");
}

}  // namespace
