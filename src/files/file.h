#pragma once
/// A file of bytes, read and written in order, as the bitmap class and the
/// archive use it.

#include <cstddef>
#include <cstdint>

#include "files/exception.h"

namespace platform {

/// What a file operation throws when the system refuses it; what() says why.
class FileException : public Exception {
 public:
  using Exception::Exception;
};

class File {
 public:
  File() = default;
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// Reads up to nCount bytes and returns how many it read: fewer only at the
  /// end of the file. Throws FileException when reading fails.
  virtual std::size_t Read(void* pBuffer, std::size_t nCount) = 0;
  /// Writes all nCount bytes or throws FileException.
  virtual void Write(const void* pBuffer, std::size_t nCount) = 0;
  /// Bytes in the file, and the offset the next Read or Write starts at.
  virtual std::uint64_t GetLength() const = 0;
  virtual std::uint64_t GetPosition() const = 0;
};

}  // namespace platform
