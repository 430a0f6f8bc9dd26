#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/c_format.h"

namespace platform {
namespace {

std::string ErrnoText(int nError) { return std::generic_category().message(nError); }

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now and reports the close's own error, which on some file systems
  // is where a failed write shows.
  int Close() {
    const int nResult = ::close(m_fd);
    m_fd = -1;
    return nResult;
  }

 private:
  int m_fd;
};

std::string HumanSize(std::size_t nBytes) {
  if (nBytes % (1024 * 1024) == 0) return FormatC("%zu MiB", nBytes / (1024 * 1024));
  if (nBytes % 1024 == 0) return FormatC("%zu KiB", nBytes / 1024);
  return FormatC("%zu bytes", nBytes);
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, std::size_t nMaxBytes, std::string& strBytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return ErrnoText(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return ErrnoText(errno);
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > nMaxBytes)
    return "it is larger than " + HumanSize(nMaxBytes);

  // Read one byte past the limit so that a file that grows, or one whose size
  // fstat cannot tell (a pipe), is refused all the same. The buffer starts at
  // the size fstat tells and grows only for such files: a generous limit
  // costs a small file nothing.
  const std::size_t nLimit = nMaxBytes + 1;
  const std::size_t nExpected = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 64 * 1024;
  std::string strRead;
  strRead.resize(std::min(nExpected, nLimit));
  std::size_t nRead = 0;
  for (;;) {
    if (nRead == strRead.size()) {
      if (strRead.size() == nLimit) break;
      strRead.resize(std::min(strRead.size() * 2, nLimit));
    }
    const ssize_t n = ::read(fd.Get(), strRead.data() + nRead, strRead.size() - nRead);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoText(errno);
    }
    if (n == 0) break;
    nRead += static_cast<std::size_t>(n);
  }
  if (nRead > nMaxBytes) return "it is larger than " + HumanSize(nMaxBytes);
  strRead.resize(nRead);
  strBytes = std::move(strRead);
  return {};
}

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A new file beside path whose name no other file has, opened for writing.
// The temporary's name starts with a dot so that a folder listing hides it.
int CreateBeside(const std::filesystem::path& path, const char* pszSuffix, std::filesystem::path& created,
                 std::string& strReason) {
  const std::string strName = path.filename().string();
  std::random_device random;
  for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
    created = FolderOf(path) / FormatC(".%s.%08x.%s", strName.c_str(), random(), pszSuffix);
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      strReason = ErrnoText(errno);
      return -1;
    }
  }
  strReason = "no temporary file could be made in its folder";
  return -1;
}

// Writes bytes to a new file beside path, flushed to the disk, with the
// target's permissions. On failure nothing is left behind.
std::string WriteBeside(const std::filesystem::path& path, std::string_view bytes, std::filesystem::path& temporary) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "it is a folder";

  // The target's permissions carry over; a new file gets 0666 less the umask.
  struct stat stTarget {};
  const bool bTargetExists = ::stat(path.c_str(), &stTarget) == 0;
  // A rename would replace a file the user may not write, which writing it
  // in place would refuse.
  if (bTargetExists && ::access(path.c_str(), W_OK) != 0) return ErrnoText(errno);

  std::string strReason;
  FileDescriptor fd(CreateBeside(path, "tmp", temporary, strReason));
  if (fd.Get() < 0) return strReason;
  auto fail = [&](int nError) {
    ::unlink(temporary.c_str());
    return ErrnoText(nError);
  };

  if (bTargetExists && ::fchmod(fd.Get(), stTarget.st_mode & 07777) != 0) return fail(errno);

  std::size_t nWritten = 0;
  while (nWritten < bytes.size()) {
    const ssize_t n = ::write(fd.Get(), bytes.data() + nWritten, bytes.size() - nWritten);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    nWritten += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.Get()) != 0) return fail(errno);
  if (fd.Close() != 0) return fail(errno);
  return {};
}

// Makes renames in the folder durable; a failure here no longer endangers
// the files.
void SyncFolder(const std::filesystem::path& path) {
  FileDescriptor fdFolder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdFolder.Get() >= 0) ::fsync(fdFolder.Get());
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  if (std::string strReason = WriteBeside(path, bytes, temporary); !strReason.empty()) return strReason;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int nError = errno;
    ::unlink(temporary.c_str());
    return ErrnoText(nError);
  }
  SyncFolder(path);
  return {};
}

StagedFile::StagedFile(std::filesystem::path path) : m_path(std::move(path)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_temporary(std::move(other.m_temporary)),
      m_previous(std::move(other.m_previous)),
      m_state(std::exchange(other.m_state, State::kEmpty)),
      m_bHadTarget(other.m_bHadTarget) {}

StagedFile::~StagedFile() {
  if (m_state == State::kStaged) ::unlink(m_temporary.c_str());
  if (m_state == State::kCommitted && !m_previous.empty()) ::unlink(m_previous.c_str());
}

std::string StagedFile::Stage(std::string_view bytes) {
  if (m_state != State::kEmpty) return "it is already staged";
  if (std::string strReason = WriteBeside(m_path, bytes, m_temporary); !strReason.empty()) return strReason;
  m_state = State::kStaged;
  return {};
}

std::string StagedFile::Commit() {
  if (m_state != State::kStaged) return "nothing is staged";
  struct stat st {};
  m_bHadTarget = ::lstat(m_path.c_str(), &st) == 0;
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
    const std::string strName = m_path.filename().string();
    for (int nAttempt = 0; nAttempt < 100 && m_previous.empty(); ++nAttempt) {
      const std::filesystem::path previous = FolderOf(m_path) / FormatC(".%s.%08x.old", strName.c_str(), random());
      if (::link(m_path.c_str(), previous.c_str()) == 0) {
        m_previous = previous;
      } else if (errno != EEXIST) {
        if (::rename(m_path.c_str(), previous.c_str()) != 0) return ErrnoText(errno);
        m_previous = previous;
        bMovedAside = true;
      }
    }
    if (m_previous.empty()) return "no temporary file could be made in its folder";
  }
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    const int nError = errno;
    if (bMovedAside) {
      ::rename(m_previous.c_str(), m_path.c_str());
    } else if (!m_previous.empty()) {
      ::unlink(m_previous.c_str());
    }
    m_previous.clear();
    return ErrnoText(nError);
  }
  m_state = State::kCommitted;
  SyncFolder(m_path);
  return {};
}

std::string StagedFile::Revert() {
  if (m_state != State::kCommitted) return {};
  if (m_bHadTarget) {
    if (::rename(m_previous.c_str(), m_path.c_str()) != 0) return ErrnoText(errno);
  } else if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) {
    return ErrnoText(errno);
  }
  m_previous.clear();
  m_state = State::kReverted;
  SyncFolder(m_path);
  return {};
}

CommitFailure CommitStagedFiles(std::span<StagedFile> files) {
  CommitFailure failure;
  for (std::size_t i = 0; i < files.size(); ++i) {
    failure.strReason = files[i].Commit();
    if (failure.strReason.empty()) continue;
    failure.nFile = i;
    for (std::size_t j = i; j-- > 0;)
      if (!files[j].Revert().empty()) failure.notReverted.push_back(j);
    return failure;
  }
  return {};
}

}  // namespace platform
