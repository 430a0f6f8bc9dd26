#include "files/file_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "text/c_format.h"
#include "files/file_descriptor.h"
#include "files/size_limit.h"
#include "text/utf8.h"

namespace platform {
namespace {

// Reads what fd holds, up to nMaxBytes; a regular file's size is known first.
std::string ReadWhole(int fd, std::size_t nMaxBytes, std::string& strBytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrnoText(errno);
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > nMaxBytes)
    return TooLargeReason(nMaxBytes);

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
    const ssize_t n = ::read(fd, strRead.data() + nRead, strRead.size() - nRead);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoText(errno);
    }
    if (n == 0) break;
    nRead += static_cast<std::size_t>(n);
  }
  if (nRead > nMaxBytes) return TooLargeReason(nMaxBytes);
  strRead.resize(nRead);
  strBytes = std::move(strRead);
  return {};
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, std::size_t nMaxBytes, std::string& strBytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return ErrnoText(errno);
  return ReadWhole(fd.Get(), nMaxBytes, strBytes);
}

namespace {

std::string TemporaryFolderPath() {
  const char* pszFolder = std::getenv("TMPDIR");
  return pszFolder != nullptr && *pszFolder != '\0' ? pszFolder : "/tmp";
}

}  // namespace

std::string TemporaryFolder() {
  std::string str = TemporaryFolderPath();
  if (!str.ends_with('/')) str += '/';
  return EscapedText(str);
}

int OpenUnnamedFile(std::string& strReason) {
  const std::string strFolder = TemporaryFolderPath();
  int fd = ::open(strFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Not every file system makes unnamed files: a named one, removed at once.
  std::string strName = strFolder + "/.korvane-XXXXXX";
  fd = ::mkostemp(strName.data(), O_CLOEXEC);
  if (fd < 0) {
    strReason = "cannot create a temporary file in " + TemporaryFolder() + ": " + ErrnoText(errno);
    return -1;
  }
  ::unlink(strName.c_str());
  return fd;
}

std::string RereadableFile::Open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ErrnoText(errno);
  return Adopt(fd);
}

std::string RereadableFile::OpenStandardInput() {
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return ErrnoText(errno);
  return Adopt(fd);
}

std::string RereadableFile::Adopt(int fdOpened) {
  FileDescriptor fd(fdOpened);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return ErrnoText(errno);
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISREG(st.st_mode)) {
    if (static_cast<std::uintmax_t>(st.st_size) > m_nMaxBytes) return TooLargeReason(m_nMaxBytes);
    m_fd = std::move(fd);
    Rewind();
    return {};
  }

  std::string strReason;
  FileDescriptor copy(OpenUnnamedFile(strReason));
  if (copy.Get() < 0) return strReason;
  // One byte past the limit tells a stream that is too long.
  constexpr std::size_t kChunk = 64 * 1024;
  std::string strChunk(kChunk, '\0');
  for (std::size_t nCopied = 0;;) {
    const ssize_t n = ::read(fd.Get(), strChunk.data(), std::min(kChunk, m_nMaxBytes + 1 - nCopied));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoText(errno);
    if (n == 0) break;
    nCopied += static_cast<std::size_t>(n);
    if (nCopied > m_nMaxBytes) return TooLargeReason(m_nMaxBytes);
    if (std::string strWhy = WriteAll(copy.Get(), std::string_view(strChunk.data(), static_cast<std::size_t>(n)));
        !strWhy.empty())
      return "it could not be kept in the temporary folder " + TemporaryFolder() + ": " + strWhy;
  }
  m_fd = std::move(copy);
  Rewind();
  return {};
}

void RereadableFile::Rewind() {
  m_nRead = 0;
  m_nDigest = kDigestStart;
  m_strError.clear();
  if (m_fd.Get() >= 0 && ::lseek(m_fd.Get(), 0, SEEK_SET) != 0) m_strError = ErrnoText(errno);
}

std::size_t RereadableFile::Read(char* pBuffer, std::size_t nCount) {
  if (!m_strError.empty()) return 0;
  if (m_fd.Get() < 0) {
    m_strError = ErrnoText(EBADF);
    return 0;
  }
  for (;;) {
    const ssize_t n = ::read(m_fd.Get(), pBuffer, nCount);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_strError = ErrnoText(errno);
      return 0;
    }
    m_nRead += static_cast<std::size_t>(n);
    for (ssize_t i = 0; i < n; ++i) m_nDigest = (m_nDigest ^ static_cast<unsigned char>(pBuffer[i])) * kDigestPrime;
    // A file that grows while it is read is refused all the same.
    if (m_nRead > m_nMaxBytes) {
      m_strError = TooLargeReason(m_nMaxBytes);
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
}

}  // namespace platform
