/*
 * Loads a bitmap from a BMP file and saves it as one. Serialize picks the direction from the
 * archive, then hands over the underlying file. ReadFromFile checks each offset and size against
 * the bytes left before it allocates or reads, filling the header block first and the pixels
 * second; WriteToFile puts out the same parts in the same order. Both turn exceptions into a
 * message and a false result, so a caller of either sees no file error thrown.
 */
#include "dib/dib.h"

#include <new>

#include "dib/dib_layout.h"
#include "files/exception.h"
#include "files/file.h"
#include "framework/archive.h"
#include "framework/message.h"

// BMP files through the file and archive layer, whose failures come as
// exceptions: the desktop's side of the bitmap class.

namespace {

constexpr std::uint32_t kHeaderBytes = sizeof(platform::BITMAPINFOHEADER);
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint16_t kBitmapType = 0x4D42;  // "BM"

// What ReadFromFile accepts, for the pixels and for the header block alike:
// far more than any drawing needs, and small enough that a hostile file
// cannot make it allocate without bound.
constexpr std::int64_t kMaxFileSide = 16384;
constexpr std::uint64_t kMaxFileBytes = 256u * 1024 * 1024;

// The reason serves the reader of the code: the handlers in this class catch the exception without
// using its text, and show one general message.
[[noreturn]] void Fail(const char* pszReason) { throw platform::Exception(pszReason); }

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 0x42, 0x4D
// gives 0x4D42.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return std::uint32_t(Le16(p)) | std::uint32_t(Le16(p + 2)) << 16; }

void ReadExactly(platform::File& file, void* pBuffer, std::size_t nCount) {
  if (file.Read(pBuffer, nCount) != nCount) Fail("the file ends early");
}

bool IsDrawableBitCount(std::uint16_t nBitCount) {
  return nBitCount == 1 || nBitCount == 4 || nBitCount == 8 || nBitCount == 16 || nBitCount == 24 || nBitCount == 32;
}

}  // namespace

void CDib::Serialize(platform::Archive& ar) {
  try {
    // Both functions below go past the archive straight to its file, so the archive is flushed
    // first. If that fails while loading, the bitmap keeps its old contents, as ReadFromFile has
    // not yet cleared it.
    ar.Flush();
  } catch (const platform::Exception&) {
    platform::ReportMessage(ar.IsStoring() ? "write error" : "Read error");
    return;
  }
  if (ar.IsStoring())
    WriteToFile(ar.GetFile());
  else
    ReadFromFile(ar.GetFile());
}

bool CDib::ReadFromFile(platform::File& file) {
  Clear();
  try {
    std::uint8_t fileHeader[kFileHeaderBytes];
    ReadExactly(file, fileHeader, sizeof fileHeader);
    if (Le16(fileHeader) != kBitmapType) Fail("not a BMP file");
    const std::uint32_t nOffBits = Le32(fileHeader + 10);

    const std::uint64_t nLength = file.GetLength();
    const std::uint64_t nPosition = file.GetPosition();
    const std::uint64_t nRemaining = nLength > nPosition ? nLength - nPosition : 0;

    // Header, colour table and whatever lies between them and the pixels.
    if (nOffBits < kFileHeaderBytes + kHeaderBytes) Fail("pixels overlap the header");
    // The offset counts from the file header, already read: 54 leaves a block of 40 bytes, a bare
    // header.
    const std::uint64_t nHeaderBlock = nOffBits - kFileHeaderBytes;
    if (nHeaderBlock > nRemaining || nHeaderBlock > kMaxFileBytes) Fail("header block beyond the file");
    void* pHeaderBlock = ::operator new(nHeaderBlock);
    m_pHeader = static_cast<const platform::BITMAPINFOHEADER*>(pHeaderBlock);
    // Set before the read, which may throw, so that the block is already marked as owned when the
    // final Clear runs.
    m_bOwnHeader = true;
    ReadExactly(file, pHeaderBlock, nHeaderBlock);

    if (!ComputeImageLayout()) Fail("not a 40-byte header, or an image size out of range");
    CountColorEntries(m_pHeader->biBitCount);
    const platform::BITMAPINFOHEADER& header = *m_pHeader;
    // Widened to 64 bits so the product cannot wrap. With 256 entries the block needs 40 + 1024 =
    // 1064 bytes.
    if (m_nColorEntries < 0 || kHeaderBytes + 4 * std::uint64_t(m_nColorEntries) > nHeaderBlock)
      Fail("colour table beyond the pixel offset");
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biWidth > kMaxFileSide ||
        header.biHeight > kMaxFileSide || header.biHeight < -kMaxFileSide || !IsDrawableBitCount(header.biBitCount))
      Fail("not a picture this program draws");
    // Drawing reads every row the header describes, whatever biSizeImage says.
    const auto nRowBytes = PackedImageBytes(header.biWidth, header.biHeight, header.biBitCount);
    if (!nRowBytes || m_nImageBytes < *nRowBytes) Fail("pixel block smaller than its rows");
    if (m_nImageBytes > kMaxFileBytes) Fail("picture too large");
    // The subtraction cannot wrap, since the header block was found to fit in nRemaining above.
    if (m_nImageBytes > nRemaining - nHeaderBlock) Fail("pixel block beyond the file");

    BuildPalette();
    void* pBits = ::operator new(m_nImageBytes);
    m_pBits = static_cast<const std::uint8_t*>(pBits);
    m_bOwnBits = true;
    ReadExactly(file, pBits, m_nImageBytes);
    return true;
  } catch (const platform::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  // Drops a half-read bitmap. The one held before the call is gone too, cleared at the start.
  Clear();
  platform::ReportMessage("Read error");
  return false;
}

bool CDib::WriteToFile(platform::File& file) {
  try {
    if (m_pHeader == nullptr) Fail("no bitmap");
    const std::uint32_t nTableBytes = kHeaderBytes + 4 * static_cast<std::uint32_t>(m_nColorEntries);
    const std::uint32_t nOffBits = kFileHeaderBytes + nTableBytes;
    const std::uint8_t fileHeader[kFileHeaderBytes] = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0,
        static_cast<std::uint8_t>(nOffBits), static_cast<std::uint8_t>(nOffBits >> 8),
        static_cast<std::uint8_t>(nOffBits >> 16), static_cast<std::uint8_t>(nOffBits >> 24)};
    file.Write(fileHeader, sizeof fileHeader);
    // One write covers header and colour table, so the table must directly follow the header in
    // memory.
    file.Write(m_pHeader, nTableBytes);
    file.Write(m_pBits, m_nImageBytes);
    return true;
  } catch (const platform::Exception&) {
  }
  platform::ReportMessage("write error");
  return false;
}
