#pragma once
/// An archive over a file: the object that Serialize is given, either storing
/// (writes are buffered until Flush) or loading (reads go straight to the
/// file, so its position is always the archive's).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/file.h"

namespace platform {

class Archive {
 public:
  enum class Mode { Store, Load };
  Archive(File& file, Mode mode) : m_file(file), m_mode(mode) {}
  /// Writes what is still buffered, without reporting; call Close to know.
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsStoring() const { return m_mode == Mode::Store; }
  bool IsLoading() const { return m_mode == Mode::Load; }
  File& GetFile() const { return m_file; }

  void Write(const void* pBuffer, std::size_t nCount);
  /// Reads up to nCount bytes; fewer only at the end of the file.
  std::size_t Read(void* pBuffer, std::size_t nCount);
  /// Hands the buffered bytes to the file. Throws FileException.
  void Flush();
  /// Flush, then nothing more goes through this archive.
  void Close();

 private:
  File& m_file;
  Mode m_mode;
  bool m_bClosed = false;
  std::vector<std::uint8_t> m_pending;
};

}  // namespace platform
