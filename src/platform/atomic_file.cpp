#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "it is a folder";

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string strName = path.filename().string();

  // The target's permissions carry over; a new file gets 0666 less the umask.
  struct stat stTarget {};
  const bool bTargetExists = ::stat(path.c_str(), &stTarget) == 0;

  std::random_device random;
  std::filesystem::path temporary;
  int fdTemporary = -1;
  for (int nAttempt = 0; nAttempt < 100 && fdTemporary < 0; ++nAttempt) {
    temporary = folder / FormatC(".%s.%08x.tmp", strName.c_str(), random());
    fdTemporary = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fdTemporary < 0 && errno != EEXIST) return ErrnoText(errno);
  }
  if (fdTemporary < 0) return "no temporary file could be made in its folder";

  FileDescriptor fd(fdTemporary);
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
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);

  // Make the rename itself durable; a failure here no longer endangers the file.
  FileDescriptor fdFolder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fdFolder.Get() >= 0) ::fsync(fdFolder.Get());
  return {};
}

}  // namespace platform
