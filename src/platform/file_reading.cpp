#include "platform/file_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/c_format.h"
#include "platform/file_descriptor.h"

namespace platform {
namespace {

std::string HumanSize(std::size_t nBytes) {
  if (nBytes % (1024 * 1024) == 0) return FormatC("%zu MiB", nBytes / (1024 * 1024));
  if (nBytes % 1024 == 0) return FormatC("%zu KiB", nBytes / 1024);
  return FormatC("%zu bytes", nBytes);
}

// Reads what fd holds, up to nMaxBytes; a regular file's size is known first.
std::string ReadWhole(int fd, std::size_t nMaxBytes, std::string& strBytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrnoText(errno);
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
    const ssize_t n = ::read(fd, strRead.data() + nRead, strRead.size() - nRead);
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

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, std::size_t nMaxBytes, std::string& strBytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return ErrnoText(errno);
  return ReadWhole(fd.Get(), nMaxBytes, strBytes);
}

std::string ReadStandardInput(std::size_t nMaxBytes, std::string& strBytes) {
  return ReadWhole(STDIN_FILENO, nMaxBytes, strBytes);
}

}  // namespace platform
