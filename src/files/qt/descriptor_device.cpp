#include "files/qt/descriptor_device.h"

#include <string_view>

#include "files/file_descriptor.h"

namespace platform {
namespace {

// Large enough that the system call per piece costs nothing next to the
// drawing; small enough that it is no memory to speak of.
constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

DescriptorDevice::DescriptorDevice(int fd) : m_fd(fd) {
  m_strBuffer.reserve(kBufferBytes);
  open(QIODevice::WriteOnly);
}

DescriptorDevice::~DescriptorDevice() { Flush(); }

std::string DescriptorDevice::Flush() {
  if (m_strError.empty() && !m_strBuffer.empty()) m_strError = WriteAll(m_fd, m_strBuffer);
  m_strBuffer.clear();
  return m_strError;
}

qint64 DescriptorDevice::readData(char*, qint64) { return -1; }

qint64 DescriptorDevice::writeData(const char* pData, qint64 nSize) {
  // A writer that is told of a failure carries on all the same; the failure
  // is kept for whoever finishes the file.
  if (!m_strError.empty()) return nSize;
  const std::string_view bytes(pData, static_cast<std::size_t>(nSize));
  if (m_strBuffer.size() + bytes.size() > kBufferBytes) Flush();
  if (bytes.size() >= kBufferBytes) {
    if (m_strError.empty()) m_strError = WriteAll(m_fd, bytes);
  } else {
    m_strBuffer += bytes;
  }
  return nSize;
}

}  // namespace platform
