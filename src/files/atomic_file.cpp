#include "files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "text/c_format.h"
#include "files/file_descriptor.h"
#include "files/file_reading.h"
#include "text/utf8.h"

namespace platform {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Where the bytes for a name go once its links are followed.
struct OutputTarget {
  std::filesystem::path path;
  bool bInPlace = false;  // a device, a FIFO or a descriptor: written into, never renamed over
  bool bExists = false;
  int nDescriptor = -1;  // where the name stands for one of the process's own descriptors
  std::string strProblem;
};

// "/dev/stdout", "/dev/fd/3", "/proc/self/fd/3" and the names bash gives
// >(...): the process's own descriptor the name stands for, as the shell
// takes them. Such a name is a link to whatever the descriptor holds (for a
// pipe, "pipe:[4711]", which names no file), so it is never followed by hand.
std::optional<int> DescriptorNamed(const std::filesystem::path& path) {
  const std::string strName = path.filename().string();
  int nDescriptor = -1;
  const auto [ptr, ec] = std::from_chars(strName.data(), strName.data() + strName.size(), nDescriptor);
  if (strName.empty() || ec != std::errc() || ptr != strName.data() + strName.size() || nDescriptor < 0)
    return std::nullopt;
  char szFolder[PATH_MAX];
  if (::realpath(FolderOf(path).c_str(), szFolder) == nullptr) return std::nullopt;
  const std::string strFolder = szFolder;
  const std::string strProcess = "/proc/" + std::to_string(::getpid());
  // /proc/self/fd, or /proc/thread-self/fd under the thread's own folder.
  const bool bOwn = strFolder == strProcess + "/fd" ||
                    (strFolder.starts_with(strProcess + "/task/") && strFolder.ends_with("/fd"));
  if (!bOwn) return std::nullopt;
  return nDescriptor;
}

OutputTarget ResolveOutput(const std::filesystem::path& path) {
  OutputTarget target;
  target.path = path;
  // The kernel's own limit on links in a row.
  for (int nLinks = 0; nLinks <= 40; ++nLinks) {
    if (const std::optional<int> nDescriptor = DescriptorNamed(target.path)) {
      target.nDescriptor = *nDescriptor;
      target.bInPlace = true;
      target.bExists = true;
      const int nFlags = ::fcntl(*nDescriptor, F_GETFL);
      if (nFlags < 0) {
        target.strProblem = ErrnoText(errno);
      } else if ((nFlags & O_ACCMODE) == O_RDONLY) {
        target.strProblem = ErrnoText(EBADF);
      }
      return target;
    }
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

// In a folder with the sticky bit (/tmp) only the file's or the folder's
// owner may rename over a file, whoever may write it. The rename would fail
// only once the staged file and the link to the old contents were made, and
// the user could not remove that link.
bool StickyFolderKeepsIt(const std::filesystem::path& path, const struct stat& stTarget) {
  const uid_t nUser = ::geteuid();
  if (nUser == 0 || stTarget.st_uid == nUser) return false;
  struct stat stFolder {};
  return ::stat(FolderOf(path).c_str(), &stFolder) == 0 && (stFolder.st_mode & S_ISVTX) != 0 &&
         stFolder.st_uid != nUser;
}

// "plans/", as a message names the folder a file could not be made in.
std::string FolderText(const std::filesystem::path& path) {
  std::string str = FolderOf(path).string();
  if (!str.ends_with('/')) str += '/';
  return EscapedText(str);
}

// Why a new file cannot be made beside path: the folder's own problem is
// told apart from the file's.
std::string CreateProblem(const std::filesystem::path& path, int nError) {
  if (nError == EACCES || nError == EPERM || nError == EROFS)
    return "cannot create a file in " + FolderText(path) + ": " + ErrnoText(nError);
  return ErrnoText(nError);
}

// A short name that still tells whose it is: FNV-1a of the target's name.
std::uint64_t NameHash(std::string_view strName) {
  std::uint64_t nHash = 14695981039346656037ull;
  for (const char ch : strName) nHash = (nHash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  return nHash;
}

// The start of every name beside path that holds its bytes for a while.
std::string BesidePrefix(const std::filesystem::path& path, bool bShort) {
  if (bShort) return FormatC(".korvane-%016llx.", static_cast<unsigned long long>(NameHash(path.filename().native())));
  return "." + path.filename().native() + ".";
}

// A new name beside path. It starts with a dot so that a folder listing
// hides it, and ends in eight random hex digits and pszSuffix.
std::filesystem::path BesideName(const std::filesystem::path& path, const char* pszSuffix, bool bShort,
                                 std::random_device& random) {
  const unsigned nRandom = random();
  return FolderOf(path) / (BesidePrefix(path, bShort) + FormatC("%08x.%s", nRandom, pszSuffix));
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
std::string WriteInto(const OutputTarget& target, std::string_view bytes) {
  if (target.nDescriptor >= 0) return WriteAll(target.nDescriptor, bytes);
  FileDescriptor fd(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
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
  if (bTargetExists && StickyFolderKeepsIt(path, stTarget)) {
    strReason = ErrnoText(EPERM);
    return -1;
  }
  FileDescriptor fd(CreateBeside(path, "tmp", temporary, strReason));
  if (fd.Get() < 0) return -1;
  // The owner and group carry over as far as the user may give them, as
  // they would with the file written in place; before the mode, which a
  // change of owner may clear bits of. Also when they are the user's own:
  // a new file in a folder with the set-group-ID bit takes the folder's
  // group, not the process's.
  if (bTargetExists && ::fchown(fd.Get(), stTarget.st_uid, stTarget.st_gid) != 0 &&
      ::fchown(fd.Get(), static_cast<uid_t>(-1), stTarget.st_gid) != 0) {
    // Neither may be given: the file is the user's, as a new one would be.
  }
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
  if (target.bInPlace) return WriteInto(target, bytes);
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
  if (!target.strProblem.empty() || target.nDescriptor >= 0) return target.strProblem;
  if (target.bExists && ::access(target.path.c_str(), W_OK) != 0) return ErrnoText(errno);
  if (target.bInPlace) return {};
  struct stat st {};
  if (target.bExists && ::stat(target.path.c_str(), &st) == 0 && StickyFolderKeepsIt(target.path, st))
    return ErrnoText(EPERM);
  if (::access(FolderOf(target.path).c_str(), W_OK | X_OK) != 0) return CreateProblem(target.path, errno);
  return {};
}

bool NameTheSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat stA {}, stB {};
  const bool bA = ::stat(a.c_str(), &stA) == 0;
  const bool bB = ::stat(b.c_str(), &stB) == 0;
  if (bA && bB) return S_ISREG(stA.st_mode) && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
  if (bA || bB) return false;
  // Neither is there yet: the same name in the same folder, the folder
  // known by its identity, so also under two mounts of it.
  const std::filesystem::path resolvedA = ResolveOutput(a).path, resolvedB = ResolveOutput(b).path;
  struct stat stFolderA {}, stFolderB {};
  if (::stat(FolderOf(resolvedA).c_str(), &stFolderA) == 0 && ::stat(FolderOf(resolvedB).c_str(), &stFolderB) == 0)
    return stFolderA.st_dev == stFolderB.st_dev && stFolderA.st_ino == stFolderB.st_ino &&
           resolvedA.filename() == resolvedB.filename();
  std::error_code ec;
  const auto Where = [&](const std::filesystem::path& path) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  };
  return Where(resolvedA) == Where(resolvedB);
}

std::filesystem::path NameBeside(const std::filesystem::path& path, std::string_view strSuffix, bool bShort) {
  return FolderOf(path) / (BesidePrefix(path, bShort) + std::string(strSuffix));
}

std::optional<std::filesystem::path> ReplacedFile(const std::filesystem::path& path) {
  const OutputTarget target = ResolveOutput(path);
  if (!target.strProblem.empty() || target.bInPlace) return std::nullopt;
  return target.path;
}

std::vector<std::filesystem::path> RemoveLeftovers(const std::filesystem::path& path,
                                                   std::span<const std::filesystem::path> kept) {
  std::vector<std::filesystem::path> removed;
  const std::optional<std::filesystem::path> target = ReplacedFile(path);
  if (!target) return removed;
  const std::filesystem::path folder = FolderOf(*target);
  DIR* pFolder = ::opendir(folder.c_str());
  if (pFolder == nullptr) return removed;
  // ".sheet.pdf.0123abcd.tmp": the prefix, eight hex digits, the suffix.
  const auto Leftover = [&](std::string_view strName) -> const char* {
    for (const bool bShort : {false, true}) {
      const std::string strPrefix = BesidePrefix(*target, bShort);
      if (!strName.starts_with(strPrefix)) continue;
      std::string_view strRest = strName.substr(strPrefix.size());
      if (strRest.size() != 12 || strRest.substr(0, 8).find_first_not_of("0123456789abcdef") != std::string_view::npos)
        continue;
      if (strRest.substr(8) == ".tmp") return "tmp";
      if (strRest.substr(8) == ".old") return "old";
    }
    return nullptr;
  };
  std::vector<std::pair<std::filesystem::path, bool>> found;  // the file, and whether it holds the old contents
  while (const dirent* pEntry = ::readdir(pFolder)) {
    const char* pszKind = Leftover(pEntry->d_name);
    if (pszKind == nullptr) continue;
    const std::filesystem::path leftover = folder / pEntry->d_name;
    struct stat st {};
    // A file the run was given by name is the user's, whatever it is called.
    const auto Named = [&](const std::filesystem::path& named) {
      struct stat stNamed {};
      return ::stat(named.c_str(), &stNamed) == 0 && stNamed.st_dev == st.st_dev && stNamed.st_ino == st.st_ino;
    };
    if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::none_of(kept.begin(), kept.end(), Named))
      found.emplace_back(leftover, std::string_view(pszKind) == "old");
  }
  ::closedir(pFolder);
  for (const auto& [leftover, bOld] : found) {
    // A run stopped between moving the target aside and putting the new one
    // in its place leaves the old contents as all there is of the file.
    struct stat st {};
    const bool bRestore = bOld && ::lstat(target->c_str(), &st) != 0 && errno == ENOENT;
    if (bRestore ? ::rename(leftover.c_str(), target->c_str()) == 0 : ::unlink(leftover.c_str()) == 0)
      removed.push_back(leftover);
  }
  if (!removed.empty()) SyncFolder(*target);
  return removed;
}

StagedFile::StagedFile(std::filesystem::path path) : m_path(std::move(path)) {}

StagedFile::StagedFile(StandardOutput) : m_path("-"), m_eKind(Kind::kDescriptor), m_nDescriptor(STDOUT_FILENO) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)),
      m_previous(std::move(other.m_previous)),
      m_strSpoolFolder(std::move(other.m_strSpoolFolder)),
      m_fd(std::move(other.m_fd)),
      m_fdTarget(std::move(other.m_fdTarget)),
      m_state(std::exchange(other.m_state, State::kEmpty)),
      m_eKind(other.m_eKind),
      m_nDescriptor(other.m_nDescriptor),
      m_bHadTarget(other.m_bHadTarget) {}

StagedFile::~StagedFile() {
  if (m_eKind != Kind::kReplace) return;
  if (m_state == State::kOpen || m_state == State::kStaged) ::unlink(m_temporary.c_str());
  if (m_state == State::kCommitted && !m_previous.empty()) ::unlink(m_previous.c_str());
}

std::string StagedFile::StartStaging() {
  if (m_state != State::kEmpty) return "it is already staged";
  std::string strReason;
  if (m_eKind == Kind::kReplace) {
    const OutputTarget target = ResolveOutput(m_path);
    if (!target.strProblem.empty()) return target.strProblem;
    m_target = target.path;
    if (target.nDescriptor >= 0) {
      m_eKind = Kind::kDescriptor;
      m_nDescriptor = target.nDescriptor;
    } else if (target.bInPlace) {
      if (::access(m_target.c_str(), W_OK) != 0) return ErrnoText(errno);
      m_eKind = Kind::kDevice;
    }
  }
  if (m_eKind == Kind::kReplace) {
    m_fd = FileDescriptor(OpenBeside(m_target, m_temporary, strReason));
  } else {
    // Written into only after every rename, so kept aside until then.
    m_fd = FileDescriptor(OpenUnnamedFile(strReason));
    m_strSpoolFolder = TemporaryFolder();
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

std::string StagedFile::OpenTarget() {
  if (m_state != State::kStaged) return "nothing is staged";
  if (m_eKind != Kind::kDevice || m_fdTarget.Get() >= 0) return {};
  // A FIFO's open waits for its reader; a signal held meanwhile ends the wait.
  m_fdTarget = FileDescriptor(::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (m_fdTarget.Get() < 0) return ErrnoText(errno);
  return {};
}

std::string StagedFile::Commit() {
  if (m_state != State::kStaged) return "nothing is staged";
  if (m_eKind != Kind::kReplace) {
    std::string strReason;
    if (m_eKind == Kind::kDescriptor) {
      if (m_nDescriptor == STDOUT_FILENO) std::fflush(stdout);
      strReason = CopyInto(m_fd.Get(), m_nDescriptor);
    } else {
      strReason = OpenTarget();
      if (strReason.empty()) {
        strReason = CopyInto(m_fd.Get(), m_fdTarget.Get());
        if (m_fdTarget.Close() != 0 && strReason.empty()) strReason = ErrnoText(errno);
      }
    }
    m_fd = FileDescriptor(-1);
    m_fdTarget = FileDescriptor(-1);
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
  // Yet each device and FIFO is opened before any rename: a FIFO's reader
  // may be slow to come, and a run stopped while it waits has changed nothing.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].WritesInPlace()) continue;
    failure.strReason = files[i].OpenTarget();
    if (failure.strReason.empty()) continue;
    failure.nFile = i;
    return failure;
  }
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
