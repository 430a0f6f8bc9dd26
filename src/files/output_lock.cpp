#include "files/output_lock.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "files/atomic_file.h"

namespace platform {
namespace {

// The process id a lock file holds, or 0.
long HolderOf(int fd) {
  char sz[32];
  const ssize_t n = ::pread(fd, sz, sizeof sz, 0);
  if (n <= 0) return 0;
  long nProcess = 0;
  const auto [ptr, ec] = std::from_chars(sz, sz + n, nProcess);
  return ec == std::errc() && ptr > sz ? nProcess : 0;
}

// Where a file is: its folder by identity, where the folder exists, and
// its name; runs agree on it however they spell the folder.
struct Place {
  dev_t nDevice = 0;
  ino_t nInode = 0;
  std::filesystem::path where;  // the name, or the whole path where the folder cannot be known
  auto operator<=>(const Place&) const = default;
};

Place PlaceOf(const std::filesystem::path& target) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
  struct stat stFolder {};
  if (::stat(absolute.parent_path().c_str(), &stFolder) == 0)
    return {stFolder.st_dev, stFolder.st_ino, absolute.filename()};
  return {0, 0, std::filesystem::weakly_canonical(absolute.parent_path(), ec) / absolute.filename()};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

OutputLocks::~OutputLocks() {
  // Removed while still held, so that a run waiting for it sees that it is
  // gone and makes a new one; only where the name is still the lock file:
  // a file put there since is no lock of ours to remove.
  for (Held& held : m_held) {
    struct stat stHeld {}, stNamed {};
    if (::fstat(held.fd.Get(), &stHeld) == 0 && ::lstat(held.lockFile.c_str(), &stNamed) == 0 &&
        SameFile(stHeld, stNamed))
      ::unlink(held.lockFile.c_str());
  }
}

std::string OutputLocks::Lock(std::span<const std::filesystem::path> paths, const WaitNotice& notice) {
  // Each file by where it is, with where it is as named and the name it
  // was given for the notice.
  struct Target {
    Place place;
    std::filesystem::path file;
    std::filesystem::path named;
  };
  std::vector<Target> targets;
  for (const std::filesystem::path& path : paths) {
    const std::optional<std::filesystem::path> target = ReplacedFile(path);
    if (target) targets.push_back({PlaceOf(*target), *target, path});
  }
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.place < b.place; });
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i > 0 && targets[i].place == targets[i - 1].place) continue;
    const auto Notice = [&](long nProcess) {
      if (notice) notice(targets[i].named, nProcess);
    };
    if (std::string strReason = LockOne(targets[i].file, Notice); !strReason.empty()) return strReason;
  }
  return {};
}

std::string OutputLocks::LockOne(const std::filesystem::path& target, const std::function<void(long)>& notice) {
  bool bShort = false;
  bool bTold = false;
  for (;;) {
    const std::filesystem::path lockFile = NameBeside(target, "korvane-lock", bShort);
    int fdOpened = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    // Another user's lock file can still be waited for.
    if (fdOpened < 0 && errno == EACCES) fdOpened = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fdOpened < 0 && errno == ENAMETOOLONG && !bShort) {
      bShort = true;
      continue;
    }
    // Where no lock file can be made, no file can be staged either, and
    // staging says why.
    if (fdOpened < 0) return errno == EINTR ? ErrnoText(errno) : std::string();
    FileDescriptor fd(fdOpened);
    // A lock this run holds already, under another name of its folder: a
    // run never waits for itself.
    struct stat stOpened {};
    if (::fstat(fd.Get(), &stOpened) == 0 && std::any_of(m_held.begin(), m_held.end(), [&](const Held& held) {
          struct stat st {};
          return ::fstat(held.fd.Get(), &st) == 0 && SameFile(st, stOpened);
        }))
      return {};
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) return errno == EINTR ? ErrnoText(errno) : std::string();
      if (!bTold) notice(HolderOf(fd.Get()));
      bTold = true;
      if (::flock(fd.Get(), LOCK_EX) != 0) return errno == EINTR ? ErrnoText(errno) : std::string();
    }
    // The run that had it may have removed it meanwhile: a lock on a file
    // no longer there keeps nobody out.
    struct stat stHeld {}, stNamed {};
    if (::fstat(fd.Get(), &stHeld) != 0 || ::stat(lockFile.c_str(), &stNamed) != 0 || !SameFile(stHeld, stNamed))
      continue;
    const std::string strProcess = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd.Get(), 0) != 0 || ::pwrite(fd.Get(), strProcess.data(), strProcess.size(), 0) < 0) {
      // Held all the same; a run that waits for it just cannot say for whom.
    }
    m_held.push_back({lockFile, std::move(fd)});
    return {};
  }
}

std::vector<std::filesystem::path> LockFileNames(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> target = ReplacedFile(path);
  if (!target) return {};
  return {NameBeside(*target, "korvane-lock", false), NameBeside(*target, "korvane-lock", true)};
}

}  // namespace platform
