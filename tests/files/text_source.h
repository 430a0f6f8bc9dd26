#pragma once
// A text in memory as a byte source, for reading tests, benchmarks and
// fuzzers (the program reads files and pipes only).

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "files/file_reading.h"

namespace testutil {

class TextSource final : public platform::ByteSource {
 public:
  explicit TextSource(std::string_view bytes) : m_bytes(bytes) {}
  std::size_t Read(char* pBuffer, std::size_t nCount) override {
    const std::size_t n = std::min(nCount, m_bytes.size());
    std::copy_n(m_bytes.data(), n, pBuffer);
    m_bytes.remove_prefix(n);
    return n;
  }

 private:
  std::string_view m_bytes;
};

}  // namespace testutil
