#pragma once
/// A file held in memory: tests and the fuzzer read and write BMP files
/// without touching the disk.

#include <cstdint>
#include <span>
#include <vector>

#include "files/file.h"

namespace platform {

class MemoryFile final : public File {
 public:
  MemoryFile() = default;
  /// A file with these bytes, positioned at its start.
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : m_bytes(bytes.begin(), bytes.end()) {}

  std::size_t Read(void* pBuffer, std::size_t nCount) override;
  void Write(const void* pBuffer, std::size_t nCount) override;
  std::uint64_t GetLength() const override { return m_bytes.size(); }
  std::uint64_t GetPosition() const override { return m_nPosition; }

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  void SeekToBegin() { m_nPosition = 0; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_nPosition = 0;
};

}  // namespace platform
