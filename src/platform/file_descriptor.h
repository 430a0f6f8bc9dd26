#pragma once
/// A POSIX file descriptor closed on every path out of a scope, and the
/// system's words for an error number: what the file stand-ins share.

#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

inline std::string ErrnoText(int nError) { return std::generic_category().message(nError); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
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

}  // namespace platform
