#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/ordinary_user.h"
#include "tests/temp_dir.h"

namespace {

using testutil::Entries;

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

// Runs write as a user without root's privileges: in a child process that
// gives them up when the test runs as root. Returns what write returned.
std::string AsOrdinaryUser(const std::function<std::string()>& write) {
  if (::geteuid() != 0) return write();
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string strResult = "could not give up root";
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) strResult = write();
    [[maybe_unused]] const ssize_t n = ::write(fds[1], strResult.data(), strResult.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string strResult;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) strResult.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return strResult;
}

TEST(WriteFileAtomically, RefusesAFileTheUserMayNotWrite) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  testutil::TempDir dir;
  // A folder anyone may write in, holding a file nobody may.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0777));
  const auto target = dir.Write("checked.kvn", "approved");
  std::filesystem::permissions(target, std::filesystem::perms(0444));
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::WriteFileAtomically(target, "new"); }), "Permission denied");
  EXPECT_EQ(testutil::TempDir::Read(target), "approved");
  EXPECT_EQ(AsOrdinaryUser([&] {
              platform::StagedFile staged(target);
              return staged.Stage("new");
            }),
            "Permission denied");
  EXPECT_EQ(dir.EntryCount(), 1u);
  // A new file beside it is no trouble.
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::WriteFileAtomically(dir.Path() / "new.kvn", "new"); }), "");
}

// In a folder like /tmp, where only a file's owner may rename over it, a
// file of another user that anyone may write cannot be replaced: it is
// refused before anything is made beside it, which the user could not
// remove again.
TEST(WriteFileAtomically, RefusesAnotherUsersFileInAStickyFolderAndLeavesNothingBeside) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  testutil::TempDir dir;
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(01777));
  const auto target = dir.Write("shared.kvn", "old");
  std::filesystem::permissions(target, std::filesystem::perms(0666));
  if (::geteuid() != 0) GTEST_SKIP() << "the file must belong to another user than the one writing it";
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::WriteFileAtomically(target, "new"); }), "Operation not permitted");
  EXPECT_EQ(AsOrdinaryUser([&] {
              platform::StagedFile staged(target);
              if (std::string strReason = staged.Stage("new"); !strReason.empty()) return strReason;
              return staged.Commit();
            }),
            "Operation not permitted");
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::OutputProblem(target); }), "Operation not permitted");
  EXPECT_EQ(testutil::TempDir::Read(target), "old");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"shared.kvn"});
  // The user's own file there is replaced as anywhere else.
  const auto own = dir.Path() / "own.kvn";
  EXPECT_EQ(AsOrdinaryUser([&] {
              if (std::string strReason = platform::WriteFileAtomically(own, "first"); !strReason.empty())
                return strReason;
              if (std::string strReason = platform::OutputProblem(own); !strReason.empty()) return strReason;
              return platform::WriteFileAtomically(own, "second");
            }),
            "");
  EXPECT_EQ(testutil::TempDir::Read(own), "second");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"own.kvn", "shared.kvn"}));
}

// What a folder of outputs looks like afterwards: each entry and its kind.
std::set<std::string> Kinds(const std::filesystem::path& folder) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto status = std::filesystem::symlink_status(entry.path());
    const char* pszKind = std::filesystem::is_symlink(status)         ? "link"
                          : std::filesystem::is_fifo(status)          ? "fifo"
                          : std::filesystem::is_character_file(status) ? "device"
                          : std::filesystem::is_directory(status)     ? "folder"
                                                                      : "file";
    entries.insert(entry.path().filename().string() + " " + pszKind);
  }
  return entries;
}

// The outputs a command line is given that are not plain files. A link is
// followed, and the file it leads to replaced, the link staying; a name no
// longer than the file system allows works, however long.
struct LinkCase {
  const char* pszName;
  std::function<std::filesystem::path(const testutil::TempDir& dir)> make;  // returns the output's name
  std::filesystem::path written;                                            // relative to dir: where the bytes go
  std::set<std::string> entries;
};

class WriteThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(WriteThroughLinks, WritesTheFileTheLinkLeadsToAndKeepsTheLink) {
  const LinkCase& c = GetParam();
  for (const bool bStaged : {false, true}) {
    SCOPED_TRACE(bStaged ? "staged and committed" : "written at once");
    testutil::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "shared");
    const std::filesystem::path output = c.make(dir);
    if (bStaged) {
      platform::StagedFile staged(output);
      ASSERT_EQ(staged.Stage("new"), "");
      ASSERT_EQ(staged.Commit(), "");
    } else {
      ASSERT_EQ(platform::WriteFileAtomically(output, "new"), "");
    }
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / c.written), "new");
    std::set<std::string> entries = Kinds(dir.Path());
    for (const std::string& str : Kinds(dir.Path() / "shared")) entries.insert("shared/" + str);
    EXPECT_EQ(entries, c.entries);
  }
}

const std::string kLongName = std::string(246, 'n') + ".pdf";  // 250 bytes

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteThroughLinks,
    testing::Values(
        LinkCase{"LinkIntoASharedFolder",
                 [](const testutil::TempDir& dir) {
                   dir.Write("shared/results.csv", "old");
                   std::filesystem::create_symlink(dir.Path() / "shared" / "results.csv", dir.Path() / "results.csv");
                   return dir.Path() / "results.csv";
                 },
                 "shared/results.csv", {"results.csv link", "shared folder", "shared/results.csv file"}},
        LinkCase{"RelativeLinkToAFileNotYetThere",
                 [](const testutil::TempDir& dir) {
                   std::filesystem::create_symlink("shared/results.csv", dir.Path() / "results.csv");
                   return dir.Path() / "results.csv";
                 },
                 "shared/results.csv", {"results.csv link", "shared folder", "shared/results.csv file"}},
        LinkCase{"LinkToALink",
                 [](const testutil::TempDir& dir) {
                   dir.Write("shared/sheet.pdf", "old");
                   std::filesystem::create_symlink("sheet.pdf", dir.Path() / "shared" / "latest.pdf");
                   std::filesystem::create_symlink("shared/latest.pdf", dir.Path() / "sheet.pdf");
                   return dir.Path() / "sheet.pdf";
                 },
                 "shared/sheet.pdf",
                 {"sheet.pdf link", "shared folder", "shared/latest.pdf link", "shared/sheet.pdf file"}},
        LinkCase{"NameOf250Bytes",
                 [](const testutil::TempDir& dir) {
                   dir.Write(kLongName, "old");
                   return dir.Path() / kLongName;
                 },
                 kLongName, {kLongName + " file", "shared folder"}},
        LinkCase{"NewNameOf255Bytes",
                 [](const testutil::TempDir& dir) { return dir.Path() / std::string(255, 'n'); },
                 std::string(255, 'n'), {std::string(255, 'n') + " file", "shared folder"}}),
    [](const testing::TestParamInfo<LinkCase>& param) { return param.param.pszName; });

// A device node made in the test's folder, as root may; skipped elsewhere.
bool MakeDevice(const std::filesystem::path& path, unsigned nMinor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, nMinor)) == 0;
}

TEST(WriteFileAtomically, WritesIntoADeviceAndNeverReplacesIt) {
  testutil::TempDir dir;
  if (!MakeDevice(dir.Path() / "null", 3) || !MakeDevice(dir.Path() / "full", 7))
    GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  EXPECT_EQ(platform::WriteFileAtomically(dir.Path() / "null", "new"), "");
  EXPECT_EQ(platform::WriteFileAtomically(dir.Path() / "full", "new"), "No space left on device");
  platform::StagedFile staged(dir.Path() / "full");
  ASSERT_EQ(staged.Stage("new"), "");
  EXPECT_EQ(staged.Commit(), "No space left on device");
  EXPECT_EQ(Kinds(dir.Path()), (std::set<std::string>{"full device", "null device"}));
}

// A reader on the other end gets every byte, through the FIFO itself.
TEST(WriteFileAtomically, WritesIntoAFifo) {
  testutil::TempDir dir;
  const auto fifo = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string strBytes(200000, 'p');  // more than a pipe holds at once
  for (const bool bStaged : {false, true}) {
    SCOPED_TRACE(bStaged ? "staged and committed" : "written at once");
    std::string strRead;
    std::thread reader([&] { strRead = testutil::TempDir::Read(fifo); });
    if (bStaged) {
      platform::StagedFile staged(fifo);
      ASSERT_EQ(staged.Stage(strBytes), "");
      EXPECT_EQ(staged.Commit(), "");
    } else {
      EXPECT_EQ(platform::WriteFileAtomically(fifo, strBytes), "");
    }
    reader.join();
    EXPECT_EQ(strRead, strBytes);
  }
  EXPECT_EQ(Kinds(dir.Path()), std::set<std::string>{"pipe fifo"});
}

// A device that fails takes back the files renamed before it; it is
// written last for this reason, whatever the order it was given in.
TEST(CommitStagedFiles, AFailingDeviceTakesBackTheRenamedFiles) {
  testutil::TempDir dir;
  if (!MakeDevice(dir.Path() / "full", 7)) GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  dir.Write("package.pdf", "old package");
  {
    std::vector<platform::StagedFile> files;
    files.emplace_back(dir.Path() / "full");
    files.emplace_back(dir.Path() / "package.pdf");
    ASSERT_EQ(files[0].Stage("new results"), "");
    ASSERT_EQ(files[1].Stage("new package"), "");
    const platform::CommitFailure failure = platform::CommitStagedFiles(files);
    EXPECT_EQ(failure.strReason, "No space left on device");
    EXPECT_EQ(failure.nFile, 0u);
    EXPECT_TRUE(failure.notReverted.empty());
  }
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "package.pdf"), "old package");
  EXPECT_EQ(Kinds(dir.Path()), (std::set<std::string>{"full device", "package.pdf file"}));
}

// Where files are renamed into place and a FIFO written into, the FIFO is
// written last, also when it is given first: whoever reads it finds the
// files already in place when the first byte comes.
TEST(CommitStagedFiles, WritesIntoAFifoOnlyOnceEveryFileIsInPlace) {
  testutil::TempDir dir;
  const auto fifo = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dir.Write("package.pdf", "old package");
  // More than the FIFO holds: a commit that wrote into it first would wait
  // there for the reader, before renaming anything.
  const std::string strBytes(200000, 'r');
  std::vector<platform::StagedFile> files;
  files.emplace_back(fifo);
  files.emplace_back(dir.Path() / "package.pdf");
  files.emplace_back(dir.Path() / "results.csv");
  ASSERT_EQ(files[0].Stage(strBytes), "");
  ASSERT_EQ(files[1].Stage("new package"), "");
  ASSERT_EQ(files[2].Stage("new results"), "");
  std::string strPackageSeen, strResultsSeen, strRead;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    // Waits for the first byte.
    strRead += static_cast<char>(in.get());
    strPackageSeen = testutil::TempDir::Read(dir.Path() / "package.pdf");
    strResultsSeen = testutil::TempDir::Read(dir.Path() / "results.csv");
    strRead.append(std::istreambuf_iterator<char>(in), {});
  });
  EXPECT_EQ(platform::CommitStagedFiles(files).strReason, "");
  reader.join();
  EXPECT_EQ(strPackageSeen, "new package");
  EXPECT_EQ(strResultsSeen, "new results");
  EXPECT_EQ(strRead, strBytes);
}

// A file that cannot be put in place after others were takes theirs back,
// and what is written into, given first, is never written: neither the
// FIFO nor standard output gets anything.
TEST(CommitStagedFiles, AFileThatFailsLeavesTheFifoAndStandardOutputUnwritten) {
  testutil::TempDir dir;
  const auto fifo = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dir.Write("package.pdf", "old package");
  // A reader that does not wait: any write would reach it.
  const int fdReader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fdReader, 0);
  testing::internal::CaptureStdout();
  {
    std::vector<platform::StagedFile> files;
    files.emplace_back(platform::StandardOutput{});
    files.emplace_back(fifo);
    files.emplace_back(dir.Path() / "package.pdf");
    files.emplace_back(dir.Path() / "results.csv");
    for (platform::StagedFile& file : files) ASSERT_EQ(file.Stage("new " + file.Path().filename().string()), "");
    std::filesystem::create_directory(dir.Path() / "results.csv");
    const platform::CommitFailure failure = platform::CommitStagedFiles(files);
    EXPECT_EQ(failure.strReason, "it is a folder");
    EXPECT_EQ(failure.nFile, 3u);
    EXPECT_TRUE(failure.notReverted.empty());
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  char chRead = 0;
  EXPECT_EQ(::read(fdReader, &chRead, 1), 0) << "the FIFO was written into";
  ::close(fdReader);
  EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "package.pdf"), "old package");
  EXPECT_EQ(Kinds(dir.Path()), (std::set<std::string>{"package.pdf file", "pipe fifo", "results.csv folder"}));
}

// A rename that fails leaves the folder as it was: no hidden copy of the
// previous contents, no staged file, once the staged file is gone.
struct FailedRenameCase {
  const char* pszName;
  bool bTargetExisted;
  std::function<void(const testutil::TempDir& dir)> spoil;  // between staging and committing
  std::string strReason;
  std::set<std::string> entries;
};
void PrintTo(const FailedRenameCase& c, std::ostream* os) { *os << c.pszName; }

class FailedRename : public testing::TestWithParam<FailedRenameCase> {};

TEST_P(FailedRename, LeavesNothingBesideTheTarget) {
  const FailedRenameCase& c = GetParam();
  testutil::TempDir dir;
  if (c.bTargetExisted) dir.Write("results.csv", "old results");
  {
    platform::StagedFile staged(dir.Path() / "results.csv");
    ASSERT_EQ(staged.Stage("new results"), "");
    c.spoil(dir);
    EXPECT_EQ(staged.Commit(), c.strReason);
    EXPECT_EQ(staged.Revert(), "");
  }
  EXPECT_EQ(Kinds(dir.Path()), c.entries);
  if (c.entries.contains("results.csv file")) {
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "results.csv"), "old results");
  }
}

void RemoveStagedFile(const testutil::TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().extension() == ".tmp") std::filesystem::remove(entry.path());
}

void TurnTargetIntoAFolder(const testutil::TempDir& dir) {
  std::filesystem::remove(dir.Path() / "results.csv");
  std::filesystem::create_directory(dir.Path() / "results.csv");
  dir.Write("results.csv/keep", "");
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, FailedRename,
    testing::Values(FailedRenameCase{"StagedFileGone", true, RemoveStagedFile, "No such file or directory",
                                     {"results.csv file"}},
                    FailedRenameCase{"StagedFileGoneForANewFile", false, RemoveStagedFile,
                                     "No such file or directory", {}},
                    FailedRenameCase{"TargetTurnedIntoAFolder", true, TurnTargetIntoAFolder, "it is a folder",
                                     {"results.csv folder"}},
                    FailedRenameCase{"NewTargetTurnedIntoAFolder", false, TurnTargetIntoAFolder, "it is a folder",
                                     {"results.csv folder"}}),
    [](const testing::TestParamInfo<FailedRenameCase>& param) { return std::string(param.param.pszName); });

// Sets or clears a file's append-only attribute; false where the file
// system or the user's privileges have none.
bool SetAppendOnly(const std::filesystem::path& path, bool bOn) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int nFlags = 0;
  bool bDone = ::ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0;
  nFlags = bOn ? (nFlags | FS_APPEND_FL) : (nFlags & ~FS_APPEND_FL);
  bDone = bDone && ::ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0;
  ::close(fd);
  return bDone;
}

// An append-only file may be written but neither linked to nor renamed
// over, whoever asks: the rename fails once the bytes are staged beside it,
// and the staged file goes with it.
TEST(WriteFileAtomically, ARenameTheFileSystemRefusesLeavesNothingBeside) {
  testutil::TempDir dir;
  const auto target = dir.Write("log.csv", "old");
  if (!SetAppendOnly(target, true)) GTEST_SKIP() << "no append-only files here: " << std::strerror(errno);
  const std::string strWritten = platform::WriteFileAtomically(target, "new");
  const std::set<std::string> written = Entries(dir);
  std::string strStaged, strCommitted;
  {
    platform::StagedFile staged(target);
    strStaged = staged.Stage("new");
    strCommitted = staged.Commit();
  }
  const std::set<std::string> committed = Entries(dir);
  SetAppendOnly(target, false);
  EXPECT_EQ(strWritten, "Operation not permitted");
  EXPECT_EQ(written, std::set<std::string>{"log.csv"});
  EXPECT_EQ(strStaged, "");
  EXPECT_EQ(strCommitted, "Operation not permitted");
  EXPECT_EQ(committed, std::set<std::string>{"log.csv"});
  EXPECT_EQ(testutil::TempDir::Read(target), "old");
}

TEST(StagedFile, StandardOutputGetsTheBytesAtTheCommit) {
  platform::StagedFile staged{platform::StandardOutput{}};
  EXPECT_EQ(staged.Path(), "-");
  testing::internal::CaptureStdout();
  ASSERT_EQ(staged.Stage("new results\n"), "");
  const std::string strBeforeCommit = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  EXPECT_EQ(staged.Commit(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "new results\n");
  EXPECT_EQ(strBeforeCommit, "");
  EXPECT_NE(staged.Revert(), "");
}

// A file the user may write in a folder that takes no new files: the
// message says that the folder is the trouble.
TEST(WriteFileAtomically, NamesTheFolderThatTakesNoNewFiles) {
  if (const std::string strWhy = testutil::NoOrdinaryUser(); !strWhy.empty()) GTEST_SKIP() << strWhy;
  testutil::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "plans");
  const auto target = dir.Write("plans/sheet.pdf", "approved");
  std::filesystem::permissions(target, std::filesystem::perms(0666));
  // A FIFO there is written into, which needs no new file.
  const auto fifo = dir.Path() / "plans" / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  std::filesystem::permissions(fifo, std::filesystem::perms(0666));
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
  std::filesystem::permissions(dir.Path() / "plans", std::filesystem::perms(0555));
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::OutputProblem(fifo); }), "");
  const std::string strExpected = "cannot create a file in " + (dir.Path() / "plans").string() + "/: Permission denied";
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::WriteFileAtomically(target, "new"); }), strExpected);
  EXPECT_EQ(AsOrdinaryUser([&] { return platform::OutputProblem(target); }), strExpected);
  EXPECT_EQ(AsOrdinaryUser([&] {
              platform::StagedFile staged(target);
              return staged.Stage("new");
            }),
            strExpected);
  EXPECT_EQ(testutil::TempDir::Read(target), "approved");
  std::filesystem::permissions(dir.Path() / "plans", std::filesystem::perms(0755));
  EXPECT_EQ(Kinds(dir.Path() / "plans"), (std::set<std::string>{"pipe fifo", "sheet.pdf file"}));
}

TEST(OutputProblem, TellsWhatStandsInTheWayBeforeWriting) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sheets");
  std::filesystem::create_symlink("sheets", dir.Path() / "latest");
  std::filesystem::create_symlink("loop", dir.Path() / "loop");
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "new.pdf"), "");
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "sheets"), "it is a folder");
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "latest"), "it is a folder");
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "loop"), "Too many levels of symbolic links");
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "no folder" / "new.pdf"), "No such file or directory");
  // Forty links in a row are followed, as the kernel follows them; one more is too many.
  for (int i = 1; i <= 41; ++i)
    std::filesystem::create_symlink(i == 1 ? std::string("new.pdf") : "chain-" + std::to_string(i - 1),
                                    dir.Path() / ("chain-" + std::to_string(i)));
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "chain-40"), "");
  EXPECT_EQ(platform::OutputProblem(dir.Path() / "chain-41"), "Too many levels of symbolic links");
}

}  // namespace

namespace {

std::string ReadDescriptor(int fd) {
  std::string strBytes;
  char buffer[4096];
  for (off_t nOffset = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, nOffset);
    if (n <= 0) return strBytes;
    strBytes.append(buffer, static_cast<std::size_t>(n));
    nOffset += n;
  }
}

// Staged in pieces: the bytes are in a file beside the target while it is
// written (and can be read back there, as a PDF is added to), and the target
// is as it was until the commit.
TEST(StagedFile, StagedInPiecesTheBytesGrowBesideTheTargetUntilTheCommit) {
  testutil::TempDir dir;
  const auto target = dir.Write("package.pdf", "old");
  {
    platform::StagedFile staged(target);
    ASSERT_EQ(staged.StartStaging(), "");
    ASSERT_GE(staged.Descriptor(), 0);
    ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "first "), "");
    EXPECT_EQ(Entries(dir).size(), 2u);
    ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "second"), "");
    EXPECT_EQ(ReadDescriptor(staged.Descriptor()), "first second");
    EXPECT_EQ(testutil::TempDir::Read(target), "old");
    ASSERT_EQ(staged.FinishStaging(), "");
    EXPECT_EQ(staged.StartStaging(), "it is already staged");
    ASSERT_EQ(staged.Commit(), "");
    EXPECT_EQ(testutil::TempDir::Read(target), "first second");
  }
  EXPECT_EQ(Entries(dir), std::set<std::string>{"package.pdf"});
}

TEST(StagedFile, AFileLeftWhileBeingStagedLeavesNothingBehind) {
  testutil::TempDir dir;
  {
    platform::StagedFile staged(dir.Path() / "package.pdf");
    ASSERT_EQ(staged.StartStaging(), "");
    ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "half a package"), "");
  }
  EXPECT_EQ(dir.EntryCount(), 0u);
}

// A FIFO is written into only at the commit, so what is staged for it waits
// in a file of no name: nothing appears beside it, however much is staged.
TEST(StagedFile, StagedInPiecesForAFifoNothingAppearsBesideIt) {
  testutil::TempDir dir;
  const auto fifo = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string strPiece(100000, 'p');
  platform::StagedFile staged(fifo);
  ASSERT_EQ(staged.StartStaging(), "");
  for (int i = 0; i < 5; ++i) ASSERT_EQ(platform::WriteAll(staged.Descriptor(), strPiece), "");
  ASSERT_EQ(staged.FinishStaging(), "");
  EXPECT_EQ(dir.EntryCount(), 1u);
  std::string strRead;
  std::thread reader([&] { strRead = testutil::TempDir::Read(fifo); });
  EXPECT_EQ(staged.Commit(), "");
  reader.join();
  EXPECT_EQ(strRead.size(), 5 * strPiece.size());
  EXPECT_EQ(strRead.find_first_not_of('p'), std::string::npos);
}

// A results table staged over an older, longer one: the target holds the
// new bytes alone, and a folder that does not exist takes nothing.
TEST(StagedFile, StagedInPiecesReplacesALongerFileWhole) {
  testutil::TempDir dir;
  const auto target = dir.Write("RESULTS.csv", std::string(100000, 'x'));
  {
    platform::StagedFile staged(target);
    ASSERT_EQ(staged.StartStaging(), "");
    ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "a,b\n"), "");
    ASSERT_EQ(platform::WriteAll(staged.Descriptor(), "1,2\n"), "");
    ASSERT_EQ(staged.FinishStaging(), "");
    ASSERT_EQ(staged.Commit(), "");
  }
  EXPECT_EQ(testutil::TempDir::Read(target), "a,b\n1,2\n");
  EXPECT_EQ(dir.EntryCount(), 1u);

  platform::StagedFile nowhere(dir.Path() / "no folder" / "RESULTS.csv");
  EXPECT_EQ(nowhere.StartStaging(), "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no folder"));
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// A file size limit makes write() fail partway, as a full disk does: each
// writer gives the reason and leaves the old file, with nothing beside it.
TEST(WriteFileAtomically, AWriteThatFailsPartwayLeavesTheOldFile) {
  const std::string strBytes(64 * 1024, 'r');
  const std::vector<std::pair<const char*, std::function<std::string(const std::filesystem::path&)>>> writers = {
      {"whole", [&](const std::filesystem::path& path) { return platform::WriteFileAtomically(path, strBytes); }},
      {"staged in pieces",
       [&](const std::filesystem::path& path) {
         platform::StagedFile staged(path);
         if (std::string strReason = staged.StartStaging(); !strReason.empty()) return strReason;
         for (int i = 0; i < 4; ++i)
           if (std::string strReason = platform::WriteAll(staged.Descriptor(), strBytes.substr(0, 16 * 1024));
               !strReason.empty())
             return strReason;
         return staged.FinishStaging();
       }},
  };
  for (const auto& [pszName, write] : writers) {
    SCOPED_TRACE(pszName);
    const testutil::TempDir dir;
    const auto path = dir.Write("RESULTS.csv", "old results\n");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 1024;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const std::string strError = write(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(strError, "File too large");
    EXPECT_EQ(testutil::TempDir::Read(path), "old results\n");
    EXPECT_EQ(dir.EntryCount(), 1u);
  }
}

}  // namespace

namespace {

// What a run that was killed left beside a target: its staged contents and
// the previous contents it kept aside. Only that target's are removed; old
// contents that are all there is of the file go back in its place.
TEST(RemoveLeftovers, ClearsWhatAnUnfinishedRunLeftBesideTheTarget) {
  const std::string strLong = std::string(250, 'p') + ".pdf";
  struct Case {
    const char* pszName;
    std::string strTarget;                      // "" where the target is gone
    std::vector<std::string> leftovers;         // made beside it
    std::set<std::string> entries;              // afterwards, the unrelated files besides
    std::string strTargetAfter;
  };
  const std::vector<Case> cases = {
      {"staged contents", "current", {".sheet.pdf.0123abcd.tmp"}, {"sheet.pdf"}, "current"},
      {"old contents beside the new", "current", {".sheet.pdf.89abcdef.old", ".sheet.pdf.01234567.tmp"},
       {"sheet.pdf"}, "current"},
      {"old contents moved aside", "", {".sheet.pdf.89abcdef.old"}, {"sheet.pdf"}, "leftover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    if (!c.strTarget.empty()) dir.Write("sheet.pdf", c.strTarget);
    for (const std::string& strName : c.leftovers) dir.Write(strName, "leftover");
    // Not the target's, or not a leftover's name: kept.
    for (const char* pszOther : {".other.pdf.0123abcd.tmp", ".sheet.pdf.notahex0.tmp", ".sheet.pdf.korvane-lock",
                                 "sheet.pdf.0123abcd.tmp"})
      dir.Write(pszOther, "other");
    const std::vector<std::filesystem::path> removed = platform::RemoveLeftovers(dir.Path() / "sheet.pdf");
    std::set<std::string> names;
    for (const std::filesystem::path& path : removed) names.insert(path.filename().string());
    EXPECT_EQ(names, std::set<std::string>(c.leftovers.begin(), c.leftovers.end()));
    std::set<std::string> entries = c.entries;
    entries.insert({".other.pdf.0123abcd.tmp", ".sheet.pdf.notahex0.tmp", ".sheet.pdf.korvane-lock",
                    "sheet.pdf.0123abcd.tmp"});
    EXPECT_EQ(Entries(dir), entries);
    EXPECT_EQ(testutil::TempDir::Read(dir.Path() / "sheet.pdf"), c.strTargetAfter);
  }

  // A name too long for the additions has leftovers of a short name that
  // still tell whose they are.
  testutil::TempDir dir;
  {
    platform::StagedFile staged(dir.Path() / strLong);
    ASSERT_EQ(staged.StartStaging(), "");
    std::set<std::string> before = Entries(dir);
    ASSERT_EQ(before.size(), 1u);
    // As if the run had been killed here: a copy of its staged file stays.
    std::filesystem::copy_file(dir.Path() / *before.begin(), dir.Path() / (before.begin()->substr(0, 26) + "0badc0de.tmp"));
  }
  EXPECT_EQ(Entries(dir).size(), 1u);
  EXPECT_EQ(platform::RemoveLeftovers(dir.Path() / strLong).size(), 1u);
  EXPECT_EQ(platform::RemoveLeftovers(dir.Path() / std::string(250, 'q')).size(), 0u);
  EXPECT_EQ(dir.EntryCount(), 0u);
}

// A name of one of the process's own descriptors is that descriptor: a pipe
// behind it is written into, and nothing is made beside the name.
TEST(WriteFileAtomically, WritesIntoTheDescriptorANameStandsFor) {
  for (const char* pszForm : {"/proc/self/fd/%d", "/dev/fd/%d"}) {
    SCOPED_TRACE(pszForm);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    char szName[64];
    std::snprintf(szName, sizeof szName, pszForm, fds[1]);
    EXPECT_EQ(platform::OutputProblem(szName), "");
    EXPECT_EQ(platform::WriteFileAtomically(szName, "direct "), "");
    platform::StagedFile staged{std::filesystem::path(szName)};
    ASSERT_EQ(staged.Stage("staged"), "");
    EXPECT_TRUE(staged.WritesInPlace());
    EXPECT_EQ(staged.Commit(), "");
    ::close(fds[1]);
    std::string strRead;
    char buffer[64];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) strRead.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    EXPECT_EQ(strRead, "direct staged");
    std::snprintf(szName, sizeof szName, pszForm, fds[0]);
    EXPECT_EQ(platform::OutputProblem(szName), "Bad file descriptor");
  }
}

}  // namespace
