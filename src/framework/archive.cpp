#include "framework/archive.h"

namespace platform {

Archive::~Archive() {
  try {
    Flush();
  } catch (const Exception&) {
    // A destructor cannot report; Close is the way to learn of the failure.
  }
}

void Archive::Write(const void* pBuffer, std::size_t nCount) {
  if (!IsStoring() || m_bClosed) throw FileException("the archive is not open for storing");
  const auto* p = static_cast<const std::uint8_t*>(pBuffer);
  m_pending.insert(m_pending.end(), p, p + nCount);
}

std::size_t Archive::Read(void* pBuffer, std::size_t nCount) {
  if (!IsLoading() || m_bClosed) throw FileException("the archive is not open for loading");
  return m_file.Read(pBuffer, nCount);
}

void Archive::Flush() {
  if (m_pending.empty()) return;
  // Dropped before writing: a failed write is reported once, not again by
  // every later Flush.
  const std::vector<std::uint8_t> pending = std::move(m_pending);
  m_pending.clear();
  m_file.Write(pending.data(), pending.size());
}

void Archive::Close() {
  if (m_bClosed) return;
  m_bClosed = true;
  Flush();
}

}  // namespace platform
