#pragma once
/// Reading files with a size limit, from a file or standard input: whole, or
/// in pieces from a file that can be read through more than once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_descriptor.h"

namespace platform {

/// Reads the whole file into strBytes. Returns an empty string on success,
/// else the reason in a few words ("No such file or directory", "it is a
/// folder", "it is larger than 1 MiB"); strBytes is then left as it was.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t nMaxBytes, std::string& strBytes);

/// A new file with no name in $TMPDIR (or /tmp), open for reading and
/// writing, gone once it is closed. Returns -1 with the reason on failure.
int OpenUnnamedFile(std::string& strReason);

/// The folder OpenUnnamedFile makes files in, as a message names it: "/tmp/".
std::string TemporaryFolder();

/// Bytes read in order, in pieces.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Up to nCount bytes; 0 only at the end or on a failure, which Error()
  /// then names.
  virtual std::size_t Read(char* pBuffer, std::size_t nCount) = 0;
  const std::string& Error() const { return m_strError; }

 protected:
  std::string m_strError;
};

/// A file of at most a given size, read from its start as often as needed.
/// A pipe, a FIFO or a device cannot be read twice: it is copied first into
/// an unnamed temporary file, so that memory does not grow with it.
class RereadableFile final : public ByteSource {
 public:
  explicit RereadableFile(std::size_t nMaxBytes) : m_nMaxBytes(nMaxBytes) {}
  /// Returns an empty string or the reason, as ReadWholeFile does.
  std::string Open(const std::filesystem::path& path);
  std::string OpenStandardInput();
  /// Reading starts again at the first byte.
  void Rewind();
  std::size_t Read(char* pBuffer, std::size_t nCount) override;
  /// A digest of the bytes read since the last Rewind: two passes to the
  /// end of a file that did not change between them give the same digest,
  /// and all but certainly a file that did gives another.
  std::uint64_t Digest() const { return m_nDigest; }

 private:
  std::string Adopt(int fd);

  // FNV-1a, 64 bits.
  static constexpr std::uint64_t kDigestStart = 14695981039346656037ull;
  static constexpr std::uint64_t kDigestPrime = 1099511628211ull;

  std::size_t m_nMaxBytes;
  std::size_t m_nRead = 0;
  std::uint64_t m_nDigest = kDigestStart;
  FileDescriptor m_fd{-1};
};

}  // namespace platform
