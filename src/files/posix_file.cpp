/*
 * Reads and writes whole byte counts through one POSIX descriptor, turning failed system calls
 * into FileException. A negative m_fd means closed, and each method checks for it before it uses
 * the descriptor. Read may come back short at the end of the file, while Write finishes everything
 * or throws.
 */
#include "files/posix_file.h"

#include "text/c_format.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void ThrowErrno(int nError) { throw FileException(ErrnoText(nError)); }

}  // namespace

PosixFile::PosixFile(const std::filesystem::path& path, Mode mode) {
  const int nFlags = mode == Mode::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  m_fd = ::open(path.c_str(), nFlags | O_CLOEXEC | O_NOCTTY, 0666);
  if (m_fd < 0) ThrowErrno(errno);
}

PosixFile::~PosixFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::size_t PosixFile::Read(void* pBuffer, std::size_t nCount) {
  if (m_fd < 0) throw FileException("the file is closed");
  auto* p = static_cast<char*>(pBuffer);
  std::size_t nDone = 0;
  while (nDone < nCount) {
    const ssize_t n = ::read(m_fd, p + nDone, nCount - nDone);
    // A signal can interrupt the call before any byte moves; the same piece is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    // Zero means the end of the file, so the count returned may be below nCount.
    if (n == 0) break;
    nDone += static_cast<std::size_t>(n);
  }
  return nDone;
}

void PosixFile::Write(const void* pBuffer, std::size_t nCount) {
  if (m_fd < 0) throw FileException("the file is closed");
  const auto* p = static_cast<const char*>(pBuffer);
  std::size_t nDone = 0;
  while (nDone < nCount) {
    const ssize_t n = ::write(m_fd, p + nDone, nCount - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) throw FileException("nothing could be written");
    nDone += static_cast<std::size_t>(n);
  }
}

std::uint64_t PosixFile::GetLength() const {
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) ThrowErrno(m_fd < 0 ? EBADF : errno);
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t PosixFile::GetPosition() const {
  const off_t nPosition = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
  if (nPosition < 0) ThrowErrno(m_fd < 0 ? EBADF : errno);
  return static_cast<std::uint64_t>(nPosition);
}

void PosixFile::Close() {
  if (m_fd < 0) return;
  const int nResult = ::close(m_fd);
  // Cleared before the result is looked at, so the destructor cannot close the number again after
  // a throw.
  m_fd = -1;
  if (nResult != 0) ThrowErrno(errno);
}

}  // namespace platform
