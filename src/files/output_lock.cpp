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

}  // namespace

OutputLocks::~OutputLocks() {
  // Removed while still held, so that a run waiting for it sees that it is
  // gone and makes a new one.
  for (Held& held : m_held) ::unlink(held.lockFile.c_str());
}

std::string OutputLocks::Lock(std::span<const std::filesystem::path> paths, const WaitNotice& notice) {
  // Each file by where it is, with the name it was given for the notice.
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> targets;
  for (const std::filesystem::path& path : paths) {
    const std::optional<std::filesystem::path> target = ReplacedFile(path);
    if (!target) continue;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(*target, ec);
    targets.emplace_back(std::filesystem::weakly_canonical(absolute.parent_path(), ec) / absolute.filename(), path);
  }
  std::sort(targets.begin(), targets.end());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i > 0 && targets[i].first == targets[i - 1].first) continue;
    const auto Notice = [&](long nProcess) {
      if (notice) notice(targets[i].second, nProcess);
    };
    if (std::string strReason = LockOne(targets[i].first, Notice); !strReason.empty()) return strReason;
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
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) return errno == EINTR ? ErrnoText(errno) : std::string();
      if (!bTold) notice(HolderOf(fd.Get()));
      bTold = true;
      if (::flock(fd.Get(), LOCK_EX) != 0) return errno == EINTR ? ErrnoText(errno) : std::string();
    }
    // The run that had it may have removed it meanwhile: a lock on a file
    // no longer there keeps nobody out.
    struct stat stHeld {}, stNamed {};
    if (::fstat(fd.Get(), &stHeld) != 0 || ::stat(lockFile.c_str(), &stNamed) != 0 || stHeld.st_ino != stNamed.st_ino ||
        stHeld.st_dev != stNamed.st_dev)
      continue;
    const std::string strProcess = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd.Get(), 0) != 0 || ::pwrite(fd.Get(), strProcess.data(), strProcess.size(), 0) < 0) {
      // Held all the same; a run that waits for it just cannot say for whom.
    }
    m_held.push_back({lockFile, std::move(fd)});
    return {};
  }
}

}  // namespace platform
