#pragma once
/// A POSIX file descriptor closed on every path out of a scope, and the
/// system's words for an error number: what the file stand-ins share.

#include <cerrno>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "text/c_format.h"

namespace platform {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (m_fd >= 0) ::close(m_fd);
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  /// Gives the descriptor up without closing it.
  int Release() { return std::exchange(m_fd, -1); }
  /// Closes now and reports the close's own error, which on some file
  /// systems is where a failed write shows.
  int Close() {
    const int nResult = ::close(m_fd);
    m_fd = -1;
    return nResult;
  }

 private:
  int m_fd;
};

/// Writes all of bytes; returns an empty string or the reason.
inline std::string WriteAll(int fd, std::string_view bytes) {
  std::size_t nWritten = 0;
  while (nWritten < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + nWritten, bytes.size() - nWritten);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoText(errno);
    }
    if (n == 0) return "nothing could be written";
    nWritten += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace platform
