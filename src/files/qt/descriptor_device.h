#pragma once
/// A write-only QIODevice over a POSIX file descriptor, with a buffer of its
/// own, that keeps the system's words for the first failure: Qt's writers
/// stream into a staged file through it.

#include <QIODevice>
#include <string>

namespace platform {

class DescriptorDevice final : public QIODevice {
 public:
  /// The descriptor stays open; the device only writes into it.
  explicit DescriptorDevice(int fd);
  ~DescriptorDevice() override;

  bool isSequential() const override { return true; }
  /// Writes what is buffered; returns an empty string or the reason of the
  /// first failure, after which nothing more is written.
  std::string Flush();
  /// The first failure so far; empty while every write went in.
  const std::string& Error() const { return m_strError; }

 protected:
  qint64 readData(char* pData, qint64 nMaxSize) override;
  qint64 writeData(const char* pData, qint64 nSize) override;

 private:
  int m_fd;
  std::string m_strBuffer;
  std::string m_strError;
};

}  // namespace platform
