/*
 * Reads and writes a vector of bytes at one position, which both operations move forward by what
 * they handled.
 */
#include "files/memory_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::size_t MemoryFile::Read(void* pBuffer, std::size_t nCount) {
  // Comparing first keeps the unsigned subtraction from wrapping; at the end this is 0.
  const std::size_t nAvailable = m_nPosition < m_bytes.size() ? m_bytes.size() - m_nPosition : 0;
  const std::size_t n = std::min(nCount, nAvailable);
  if (n > 0) std::memcpy(pBuffer, m_bytes.data() + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void MemoryFile::Write(const void* pBuffer, std::size_t nCount) {
  if (nCount == 0) return;
  if (m_bytes.size() < m_nPosition + nCount) m_bytes.resize(m_nPosition + nCount);
  std::memcpy(m_bytes.data() + m_nPosition, pBuffer, nCount);
  m_nPosition += nCount;
}

}  // namespace platform
