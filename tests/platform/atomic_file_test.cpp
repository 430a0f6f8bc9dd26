#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace {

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
    EXPECT_EQ(dir.EntryCount(), 1u);  // the temporary beside the target
  }
  EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST(StagedFile, RevertGivesBackThePreviousContentsOrRemovesANewFile) {
  testutil::TempDir dir;
  const auto existing = dir.Write("results.csv", "old");
  const auto fresh = dir.Path() / "package.pdf";
  {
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
  EXPECT_EQ(Entries(dir), std::set<std::string>{"results.csv"});
}

TEST(StagedFile, StagingRefusesAFolderAndAMissingFolder) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sheets");
  platform::StagedFile folder(dir.Path() / "sheets");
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
      dir.Write("results.csv/keep", "");

      const platform::CommitFailure failure = platform::CommitStagedFiles(files);
      EXPECT_NE(failure.strReason, "");
      EXPECT_EQ(failure.nFile, 1u);
      EXPECT_TRUE(failure.notReverted.empty());
    }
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
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  EXPECT_EQ(platform::WriteFileAtomically(target, "new"), "");
  EXPECT_EQ(testutil::TempDir::Read(target), "new");
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(platform::WriteFileAtomically(dir.Path() / "no folder" / "panel.kvn", "new"), "No such file or directory");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

}  // namespace
