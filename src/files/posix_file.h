#pragma once
/// A file on disk (or a device such as /dev/full), opened for reading or for
/// writing.

#include <filesystem>

#include "files/file.h"

namespace platform {

class PosixFile final : public File {
 public:
  enum class Mode { Read, Write };
  /// Opens the file; Write creates it or empties it. Throws FileException.
  PosixFile(const std::filesystem::path& path, Mode mode);
  /// Closes without reporting; call Close to learn whether the last writes
  /// reached the file.
  ~PosixFile() override;

  std::size_t Read(void* pBuffer, std::size_t nCount) override;
  void Write(const void* pBuffer, std::size_t nCount) override;
  std::uint64_t GetLength() const override;
  std::uint64_t GetPosition() const override;
  /// Throws FileException when closing fails (on some file systems the place
  /// where a failed write shows).
  void Close();

 private:
  int m_fd;
};

}  // namespace platform
