#include "files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "text/c_format.h"
#include "files/file_descriptor.h"
#include "files/file_reading.h"

namespace platform {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Where the bytes for a name go once its links are followed.
struct OutputTarget {
  std::filesystem::path path;
  bool bInPlace = false;  // a device or FIFO: written into, never renamed over
  bool bExists = false;
  std::string strProblem;
};

OutputTarget ResolveOutput(const std::filesystem::path& path) {
  OutputTarget target;
  target.path = path;
  // The kernel's own limit on links in a row.
  for (int nLinks = 0; nLinks <= 40; ++nLinks) {
    struct stat st {};
    if (::lstat(target.path.c_str(), &st) != 0) {
      // A link to a name that does not exist yet makes that file.
      if (errno != ENOENT) target.strProblem = ErrnoText(errno);
      return target;
    }
    if (!S_ISLNK(st.st_mode)) {
      target.bExists = true;
      if (S_ISDIR(st.st_mode)) target.strProblem = "it is a folder";
      target.bInPlace = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
      return target;
    }
    std::string strLink(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.path.c_str(), strLink.data(), strLink.size());
    if (n < 0) {
      target.strProblem = ErrnoText(errno);
      return target;
    }
    strLink.resize(static_cast<std::size_t>(n));
    const std::filesystem::path link(strLink);
    target.path = link.is_absolute() ? link : FolderOf(target.path) / link;
  }
  target.strProblem = ErrnoText(ELOOP);
  return target;
}

// "plans/", as a message names the folder a file could not be made in.
std::string FolderText(const std::filesystem::path& path) {
  std::string str = FolderOf(path).string();
  if (!str.ends_with('/')) str += '/';
  return str;
}

// Why a new file cannot be made beside path: the folder's own problem is
// told apart from the file's.
std::string CreateProblem(const std::filesystem::path& path, int nError) {
  if (nError == EACCES || nError == EPERM || nError == EROFS)
    return "cannot create a file in " + FolderText(path) + ": " + ErrnoText(nError);
  return ErrnoText(nError);
}

// A new name beside path. It starts with a dot so that a folder listing
// hides it; where the target's own name leaves no room for the additions,
// a short one does, so that any name the file system takes can be written.
std::filesystem::path BesideName(const std::filesystem::path& path, const char* pszSuffix, bool bShort,
                                 std::random_device& random) {
  const unsigned nRandom = random();
  if (bShort) return FolderOf(path) / FormatC(".korvane-%08x.%s", nRandom, pszSuffix);
  return FolderOf(path) / FormatC(".%s.%08x.%s", path.filename().c_str(), nRandom, pszSuffix);
}

// A new file beside path whose name no other file has, opened for writing.
int CreateBeside(const std::filesystem::path& path, const char* pszSuffix, std::filesystem::path& created,
                 std::string& strReason) {
  std::random_device random;
  bool bShort = false;
  for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
    created = BesideName(path, pszSuffix, bShort, random);
    const int fd = ::open(created.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    if (errno == ENAMETOOLONG && !bShort) {
      bShort = true;
      continue;
    }
    if (errno != EEXIST) {
      strReason = CreateProblem(path, errno);
      return -1;
    }
  }
  strReason = "no temporary file could be made in its folder";
  return -1;
}

// Writes bytes into a device or FIFO, as the shell's > does: it is never
// replaced, and its own errors ("No space left on device") are the reasons.
std::string WriteInto(const std::filesystem::path& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return ErrnoText(errno);
  if (std::string strReason = WriteAll(fd.Get(), bytes); !strReason.empty()) return strReason;
  if (fd.Close() != 0) return ErrnoText(errno);
  return {};
}

// A new file beside path with the target's permissions, open for reading
// and writing; -1 with the reason on failure, leaving nothing behind.
int OpenBeside(const std::filesystem::path& path, std::filesystem::path& temporary, std::string& strReason) {
  // The target's permissions carry over; a new file gets 0666 less the umask.
  struct stat stTarget {};
  const bool bTargetExists = ::stat(path.c_str(), &stTarget) == 0;
  if (bTargetExists && S_ISDIR(stTarget.st_mode)) {
    strReason = "it is a folder";
    return -1;
  }
  // A rename would replace a file the user may not write, which writing it
  // in place would refuse.
  if (bTargetExists && ::access(path.c_str(), W_OK) != 0) {
    strReason = ErrnoText(errno);
    return -1;
  }
  FileDescriptor fd(CreateBeside(path, "tmp", temporary, strReason));
  if (fd.Get() < 0) return -1;
  if (bTargetExists && ::fchmod(fd.Get(), stTarget.st_mode & 07777) != 0) {
    strReason = ErrnoText(errno);
    ::unlink(temporary.c_str());
    return -1;
  }
  return fd.Release();
}

// Flushes a file made by OpenBeside to the disk and closes it; on failure
// the file is removed.
std::string SealBeside(FileDescriptor& fd, const std::filesystem::path& temporary) {
  std::string strReason;
  if (::fsync(fd.Get()) != 0) strReason = ErrnoText(errno);
  if (fd.Close() != 0 && strReason.empty()) strReason = ErrnoText(errno);
  if (!strReason.empty()) ::unlink(temporary.c_str());
  return strReason;
}

// Writes bytes to a new file beside path, flushed to the disk, with the
// target's permissions. On failure nothing is left behind.
std::string WriteBeside(const std::filesystem::path& path, std::string_view bytes, std::filesystem::path& temporary) {
  std::string strReason;
  FileDescriptor fd(OpenBeside(path, temporary, strReason));
  if (fd.Get() < 0) return strReason;
  if (std::string strWhy = WriteAll(fd.Get(), bytes); !strWhy.empty()) {
    ::unlink(temporary.c_str());
    return strWhy;
  }
  return SealBeside(fd, temporary);
}

// Copies what fdFrom holds, from its start, into fdTo, a piece at a time.
std::string CopyInto(int fdFrom, int fdTo) {
  if (::lseek(fdFrom, 0, SEEK_SET) != 0) return ErrnoText(errno);
  std::string strChunk(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fdFrom, strChunk.data(), strChunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoText(errno);
    if (n == 0) return {};
    if (std::string strReason = WriteAll(fdTo, std::string_view(strChunk.data(), static_cast<std::size_t>(n)));
        !strReason.empty())
      return strReason;
  }
}

// Makes renames in the folder durable; a failure here no longer endangers
// the files.
void SyncFolder(const std::filesystem::path& path) {
  FileDescriptor fdFolder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdFolder.Get() >= 0) ::fsync(fdFolder.Get());
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const OutputTarget target = ResolveOutput(path);
  if (!target.strProblem.empty()) return target.strProblem;
  if (target.bInPlace) return WriteInto(target.path, bytes);
  std::filesystem::path temporary;
  if (std::string strReason = WriteBeside(target.path, bytes, temporary); !strReason.empty()) return strReason;
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
    const int nError = errno;
    ::unlink(temporary.c_str());
    return ErrnoText(nError);
  }
  SyncFolder(target.path);
  return {};
}

std::string OutputProblem(const std::filesystem::path& path) {
  const OutputTarget target = ResolveOutput(path);
  if (!target.strProblem.empty()) return target.strProblem;
  if (target.bExists && ::access(target.path.c_str(), W_OK) != 0) return ErrnoText(errno);
  if (target.bInPlace) return {};
  if (::access(FolderOf(target.path).c_str(), W_OK | X_OK) != 0) return CreateProblem(target.path, errno);
  return {};
}

bool NameTheSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat stA {}, stB {};
  const bool bA = ::stat(a.c_str(), &stA) == 0;
  const bool bB = ::stat(b.c_str(), &stB) == 0;
  if (bA && bB) return S_ISREG(stA.st_mode) && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
  if (bA || bB) return false;
  std::error_code ec;
  const auto Where = [&](const std::filesystem::path& path) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(ResolveOutput(path).path, ec), ec);
  };
  return Where(a) == Where(b);
}

StagedFile::StagedFile(std::filesystem::path path) : m_path(std::move(path)) {}

StagedFile::StagedFile(StandardOutput) : m_path("-"), m_eKind(Kind::kStandardOutput) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)),
      m_previous(std::move(other.m_previous)),
      m_fd(std::move(other.m_fd)),
      m_state(std::exchange(other.m_state, State::kEmpty)),
      m_eKind(other.m_eKind),
      m_bHadTarget(other.m_bHadTarget) {}

StagedFile::~StagedFile() {
  if (m_eKind != Kind::kReplace) return;
  if (m_state == State::kOpen || m_state == State::kStaged) ::unlink(m_temporary.c_str());
  if (m_state == State::kCommitted && !m_previous.empty()) ::unlink(m_previous.c_str());
}

std::string StagedFile::StartStaging() {
  if (m_state != State::kEmpty) return "it is already staged";
  std::string strReason;
  if (m_eKind == Kind::kStandardOutput) {
    m_fd = FileDescriptor(OpenUnnamedFile(strReason));
  } else {
    const OutputTarget target = ResolveOutput(m_path);
    if (!target.strProblem.empty()) return target.strProblem;
    m_target = target.path;
    if (target.bInPlace) {
      // Written into only after every rename, so kept aside until then.
      if (::access(m_target.c_str(), W_OK) != 0) return ErrnoText(errno);
      m_eKind = Kind::kDevice;
      m_fd = FileDescriptor(OpenUnnamedFile(strReason));
    } else {
      m_fd = FileDescriptor(OpenBeside(m_target, m_temporary, strReason));
    }
  }
  if (m_fd.Get() < 0) return strReason;
  m_state = State::kOpen;
  return {};
}

std::string StagedFile::FinishStaging() {
  if (m_state != State::kOpen) return "nothing is being staged";
  if (m_eKind == Kind::kReplace) {
    if (std::string strReason = SealBeside(m_fd, m_temporary); !strReason.empty()) {
      m_state = State::kEmpty;
      return strReason;
    }
  }
  m_state = State::kStaged;
  return {};
}

void StagedFile::Discard() {
  if (m_eKind == Kind::kReplace && (m_state == State::kOpen || m_state == State::kStaged))
    ::unlink(m_temporary.c_str());
  m_fd = FileDescriptor(-1);
  m_state = State::kEmpty;
}

std::string StagedFile::Stage(std::string_view bytes) {
  if (std::string strReason = StartStaging(); !strReason.empty()) return strReason;
  if (std::string strReason = WriteAll(m_fd.Get(), bytes); !strReason.empty()) {
    Discard();
    return strReason;
  }
  return FinishStaging();
}

std::string StagedFile::Commit() {
  if (m_state != State::kStaged) return "nothing is staged";
  if (m_eKind != Kind::kReplace) {
    std::string strReason;
    if (m_eKind == Kind::kStandardOutput) {
      std::fflush(stdout);
      strReason = CopyInto(m_fd.Get(), STDOUT_FILENO);
    } else {
      FileDescriptor fdTarget(::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
      if (fdTarget.Get() < 0) {
        strReason = ErrnoText(errno);
      } else {
        strReason = CopyInto(m_fd.Get(), fdTarget.Get());
        if (fdTarget.Close() != 0 && strReason.empty()) strReason = ErrnoText(errno);
      }
    }
    m_fd = FileDescriptor(-1);
    // Whatever part reached it is there now either way.
    m_state = State::kCommitted;
    return strReason;
  }
  struct stat st {};
  m_bHadTarget = ::lstat(m_target.c_str(), &st) == 0;
  // Checked again: a folder may have appeared since the file was staged, and
  // it must not be moved aside below.
  if (m_bHadTarget && S_ISDIR(st.st_mode)) return "it is a folder";
  bool bMovedAside = false;
  if (m_bHadTarget) {
    // Keep the previous contents under a second name, so that Revert can
    // put them back. A hard link costs no copy and leaves the target in
    // place throughout; where the file system has none, the target is moved
    // aside for the moment between the two renames.
    std::random_device random;
    bool bShort = false;
    for (int nAttempt = 0; nAttempt < 100 && m_previous.empty(); ++nAttempt) {
      const std::filesystem::path previous = BesideName(m_target, "old", bShort, random);
      if (::link(m_target.c_str(), previous.c_str()) == 0) {
        m_previous = previous;
      } else if (errno == ENAMETOOLONG && !bShort) {
        bShort = true;
      } else if (errno != EEXIST) {
        if (::rename(m_target.c_str(), previous.c_str()) != 0) return ErrnoText(errno);
        m_previous = previous;
        bMovedAside = true;
      }
    }
    if (m_previous.empty()) return "no temporary file could be made in its folder";
  }
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const int nError = errno;
    if (bMovedAside) {
      ::rename(m_previous.c_str(), m_target.c_str());
    } else if (!m_previous.empty()) {
      ::unlink(m_previous.c_str());
    }
    m_previous.clear();
    return ErrnoText(nError);
  }
  m_state = State::kCommitted;
  SyncFolder(m_target);
  return {};
}

std::string StagedFile::Revert() {
  if (m_state != State::kCommitted) return {};
  if (m_eKind != Kind::kReplace) return "what was written into it cannot be taken back";
  if (m_bHadTarget) {
    if (::rename(m_previous.c_str(), m_target.c_str()) != 0) return ErrnoText(errno);
  } else if (::unlink(m_target.c_str()) != 0 && errno != ENOENT) {
    return ErrnoText(errno);
  }
  m_previous.clear();
  m_state = State::kReverted;
  SyncFolder(m_target);
  return {};
}

CommitFailure CommitStagedFiles(std::span<StagedFile> files) {
  // Renames first: they can be taken back when a write into a device or
  // standard output fails, which the other way round could not.
  std::vector<std::size_t> order(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) order[i] = i;
  std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return !files[i].WritesInPlace(); });

  CommitFailure failure;
  for (std::size_t k = 0; k < order.size(); ++k) {
    failure.strReason = files[order[k]].Commit();
    if (failure.strReason.empty()) continue;
    failure.nFile = order[k];
    for (std::size_t j = k; j-- > 0;)
      if (!files[order[j]].Revert().empty()) failure.notReverted.push_back(order[j]);
    return failure;
  }
  return {};
}

}  // namespace platform
