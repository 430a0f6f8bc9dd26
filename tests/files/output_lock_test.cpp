#include "files/output_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "tests/temp_dir.h"

namespace {

using testutil::Entries;

// A second holder of the same file, here in another thread (locks belong to
// what was opened, not to the process), waits: it is told who holds the
// lock and for which name, and goes on once the first lets go. A link to
// the file is the file.
TEST(OutputLocks, ASecondRunOnTheSameFileWaitsForTheFirst) {
  testutil::TempDir dir;
  dir.Write("results.csv", "old");
  std::filesystem::create_symlink("results.csv", dir.Path() / "latest.csv");
  auto first = std::make_unique<platform::OutputLocks>();
  const std::vector<std::filesystem::path> firstPaths{dir.Path() / "package.pdf", dir.Path() / "results.csv"};
  ASSERT_EQ(first->Lock(firstPaths, {}), "");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{".package.pdf.korvane-lock", ".results.csv.korvane-lock",
                                                 "latest.csv", "results.csv"}));

  std::promise<std::pair<std::filesystem::path, long>> told;
  std::atomic<bool> bLocked{false};
  std::thread second([&] {
    platform::OutputLocks locks;
    const std::vector<std::filesystem::path> paths{dir.Path() / "latest.csv"};
    EXPECT_EQ(locks.Lock(paths, [&](const std::filesystem::path& path, long nProcess) {
      told.set_value({path, nProcess});
    }), "");
    bLocked = true;
  });
  const auto [path, nProcess] = told.get_future().get();
  EXPECT_EQ(path, dir.Path() / "latest.csv");
  EXPECT_EQ(nProcess, static_cast<long>(::getpid()));
  EXPECT_FALSE(bLocked);
  first.reset();
  second.join();
  EXPECT_TRUE(bLocked);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"latest.csv", "results.csv"}));
}

// Devices, FIFOs and descriptors are written into, not replaced: they take
// no lock, and nothing is made beside them.
// A file named twice, once through a link, is locked once, and the files
// after it all the same.
TEST(OutputLocks, AFileNamedTwiceIsLockedOnceAndTheRestToo) {
  testutil::TempDir dir;
  dir.Write("results.csv", "old");
  std::filesystem::create_symlink("results.csv", dir.Path() / "latest.csv");
  platform::OutputLocks locks;
  const std::vector<std::filesystem::path> paths{dir.Path() / "latest.csv", dir.Path() / "results.csv",
                                                 dir.Path() / "zeta.pdf"};
  ASSERT_EQ(locks.Lock(paths, {}), "");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{".results.csv.korvane-lock", ".zeta.pdf.korvane-lock", "latest.csv",
                                                 "results.csv"}));
}

// A lock file that names no process, as one just made or one some other
// program wrote: the run waiting for it cannot say whose it is.
TEST(OutputLocks, ALockThatNamesNoProcessIsAnothers) {
  for (const char* pszHeld : {"", "not a process\n"}) {
    SCOPED_TRACE(pszHeld);
    testutil::TempDir dir;
    const auto lockFile = dir.Write(".results.csv.korvane-lock", pszHeld);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::promise<long> told;
    std::thread second([&] {
      platform::OutputLocks locks;
      const std::vector<std::filesystem::path> paths{dir.Path() / "results.csv"};
      EXPECT_EQ(locks.Lock(paths, [&](const std::filesystem::path&, long nProcess) { told.set_value(nProcess); }), "");
    });
    EXPECT_EQ(told.get_future().get(), 0);
    ::unlink(lockFile.c_str());
    ::close(fd);
    second.join();
  }
}

TEST(OutputLocks, WhatIsWrittenIntoTakesNoLock) {
  testutil::TempDir dir;
  platform::OutputLocks locks;
  const std::vector<std::filesystem::path> paths{"/dev/null", "/dev/stdout", dir.Path() / "no folder" / "x.pdf"};
  EXPECT_EQ(locks.Lock(paths, {}), "");
  EXPECT_EQ(dir.EntryCount(), 0u);
}

}  // namespace
