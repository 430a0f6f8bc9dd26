#include "dib/dib.h"

#include <bit>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "framework/archive.h"
#include "files/exception.h"
#include "files/file.h"
#include "framework/message.h"
#include "graphics/surface.h"

// Headers and colour tables are read in place, as the bitmap resources and
// BMP files store them.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::uint32_t kHeaderBytes = sizeof(platform::BITMAPINFOHEADER);
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint16_t kBitmapType = 0x4D42;  // "BM"

// What ReadFromFile accepts, for the pixels and for the header block alike:
// far more than any drawing needs, and small enough that a hostile file
// cannot make it allocate without bound.
constexpr std::int64_t kMaxFileSide = 16384;
constexpr std::uint64_t kMaxFileBytes = 256u * 1024 * 1024;

[[noreturn]] void Fail(const char* pszReason) { throw platform::Exception(pszReason); }

// Rows padded to whole 32-bit words; a top-down bitmap (negative height) has
// as many rows as a bottom-up one. Empty when the width is negative or the
// size does not fit 32 bits.
std::optional<std::uint32_t> PackedImageBytes(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitCount) {
  if (nWidth < 0) return std::nullopt;
  const std::uint64_t nBitsPerRow = std::uint64_t(nWidth) * nBitCount;
  const std::uint64_t nBytesPerRow = (nBitsPerRow / 32 + (nBitsPerRow % 32 != 0 ? 1 : 0)) * 4;
  const std::uint64_t nRows = nHeight < 0 ? std::uint64_t(-std::int64_t(nHeight)) : std::uint64_t(nHeight);
  if (nBytesPerRow != 0 && nRows > std::numeric_limits<std::uint32_t>::max() / nBytesPerRow) return std::nullopt;
  return static_cast<std::uint32_t>(nBytesPerRow * nRows);
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return std::uint32_t(Le16(p)) | std::uint32_t(Le16(p + 2)) << 16; }

void ReadExactly(platform::File& file, void* pBuffer, std::size_t nCount) {
  if (file.Read(pBuffer, nCount) != nCount) Fail("the file ends early");
}

bool IsDrawableBitCount(std::uint16_t nBitCount) {
  return nBitCount == 1 || nBitCount == 4 || nBitCount == 8 || nBitCount == 16 || nBitCount == 24 || nBitCount == 32;
}

}  // namespace

CDib::CDib() { Clear(); }

CDib::~CDib() { Clear(); }

bool CDib::AttachMemory(const void* pMemory) {
  Clear();
  try {
    if (pMemory == nullptr) Fail("no memory");
    m_pHeader = static_cast<const platform::BITMAPINFOHEADER*>(pMemory);
    ComputeImageLayout();
    CountColorEntries(m_pHeader->biBitCount);
    // A biClrUsed beyond the signed field would put the pixels before the header.
    if (m_nColorEntries < 0) Fail("colour count out of range");
    m_pBits = m_pColorTable + 4 * std::size_t(m_nColorEntries);
    BuildPalette();
    return true;
  } catch (const platform::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  // Empty rather than half attached: nothing draws from a refused header.
  Clear();
  platform::ReportMessage("AttachMemory error");
  return false;
}

platform::SIZE CDib::GetPixelSize() const {
  if (m_pHeader == nullptr) return {};
  return {m_pHeader->biWidth, m_pHeader->biHeight};
}

unsigned CDib::SelectAndRealizePalette(platform::Surface& dc, bool bForceBackground) {
  if (m_hPal == nullptr) return 0;
  dc.SelectPalette(m_hPal, bForceBackground);
  return dc.RealizePalette();
}

bool CDib::DrawStretched(platform::Surface& dc, platform::POINT origin, platform::SIZE size) {
  if (m_pHeader == nullptr) return false;
  if (m_hPal != nullptr) dc.SelectPalette(m_hPal, true);
  dc.SetStretchBltMode(platform::COLORONCOLOR);
  dc.StretchDIBits(origin.x, origin.y, size.cx, size.cy, 0, 0, m_pHeader->biWidth, m_pHeader->biHeight, m_pBits,
                   m_pHeader, platform::DIB_RGB_COLORS, platform::SRCCOPY);
  return true;
}

bool CDib::BuildPalette() {
  if (m_nColorEntries <= 0 || m_pColorTable == nullptr) return false;
  if (m_hPal != nullptr) {
    platform::DeleteObject(m_hPal);
    m_hPal = nullptr;
  }
  std::vector<platform::PALETTEENTRY> entries(static_cast<std::size_t>(m_nColorEntries));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint8_t* pQuad = m_pColorTable + 4 * i;
    entries[i] = {pQuad[2], pQuad[1], pQuad[0], 0};
  }
  m_hPal = platform::CreatePalette(platform::kPaletteVersion, entries);
  return true;
}

void CDib::CountColorEntries(int nBitCount) {
  if (m_pHeader != nullptr && m_pHeader->biClrUsed != 0) {
    // Counts past the signed range come out negative, and callers refuse them.
    m_nColorEntries = static_cast<std::int32_t>(m_pHeader->biClrUsed);
    return;
  }
  switch (nBitCount) {
    case 1:
      m_nColorEntries = 2;
      break;
    case 4:
      m_nColorEntries = 16;
      break;
    case 8:
      m_nColorEntries = 256;
      break;
    default:
      m_nColorEntries = 0;
      break;
  }
}

void CDib::ComputeImageLayout() {
  if (m_pHeader == nullptr) Fail("no header");
  if (m_pHeader->biSize != kHeaderBytes) Fail("not a 40-byte header");
  m_nImageBytes = m_pHeader->biSizeImage;
  if (m_nImageBytes == 0) {
    const auto nComputed = PackedImageBytes(m_pHeader->biWidth, m_pHeader->biHeight, m_pHeader->biBitCount);
    if (!nComputed) Fail("image size out of range");
    m_nImageBytes = *nComputed;
  }
  m_pColorTable = reinterpret_cast<const std::uint8_t*>(m_pHeader) + kHeaderBytes;
}

void CDib::Clear() {
  if (m_bOwnHeader) ::operator delete(const_cast<platform::BITMAPINFOHEADER*>(m_pHeader));
  if (m_bOwnBits) ::operator delete(const_cast<std::uint8_t*>(m_pBits));
  if (m_hPal != nullptr) platform::DeleteObject(m_hPal);
  m_pColorTable = nullptr;
  m_pBits = nullptr;
  m_pHeader = nullptr;
  m_bOwnHeader = false;
  m_bOwnBits = false;
  m_nImageBytes = 0;
  m_nColorEntries = 0;
  m_hPal = nullptr;
}

void CDib::Serialize(platform::Archive& ar) {
  try {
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
    const std::uint64_t nHeaderBlock = nOffBits - kFileHeaderBytes;
    if (nHeaderBlock > nRemaining || nHeaderBlock > kMaxFileBytes) Fail("header block beyond the file");
    void* pHeaderBlock = ::operator new(nHeaderBlock);
    m_pHeader = static_cast<const platform::BITMAPINFOHEADER*>(pHeaderBlock);
    m_bOwnHeader = true;
    ReadExactly(file, pHeaderBlock, nHeaderBlock);

    ComputeImageLayout();
    CountColorEntries(m_pHeader->biBitCount);
    const platform::BITMAPINFOHEADER& header = *m_pHeader;
    if (m_nColorEntries < 0 || kHeaderBytes + 4 * std::uint64_t(m_nColorEntries) > nHeaderBlock)
      Fail("colour table beyond the pixel offset");
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biWidth > kMaxFileSide ||
        header.biHeight > kMaxFileSide || header.biHeight < -kMaxFileSide || !IsDrawableBitCount(header.biBitCount))
      Fail("not a picture this program draws");
    // Drawing reads every row the header describes, whatever biSizeImage says.
    const auto nRowBytes = PackedImageBytes(header.biWidth, header.biHeight, header.biBitCount);
    if (!nRowBytes || m_nImageBytes < *nRowBytes) Fail("pixel block smaller than its rows");
    if (m_nImageBytes > kMaxFileBytes) Fail("picture too large");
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
    file.Write(m_pHeader, nTableBytes);
    file.Write(m_pBits, m_nImageBytes);
    return true;
  } catch (const platform::Exception&) {
  }
  platform::ReportMessage("write error");
  return false;
}
