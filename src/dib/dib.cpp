/*
 * Reads a packed bitmap in place as header, colour table and pixels, and draws it through a
 * surface. AttachMemory runs the steps in a fixed order: the header is checked, the colour entries
 * are counted, their number places the pixels, and the palette is built last. Attached memory
 * stays the caller's; Clear frees only blocks marked as owned and leaves the object empty.
 */
#include "dib/dib.h"

#include <bit>
#include <limits>
#include <optional>
#include <vector>

#include "dib/dib_layout.h"
#include "framework/message.h"
#include "graphics/surface.h"

// Headers and colour tables are read in place, as the bitmap resources and
// BMP files store them.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::uint32_t kHeaderBytes = sizeof(platform::BITMAPINFOHEADER);

}  // namespace

std::optional<std::uint32_t> PackedImageBytes(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitCount) {
  if (nWidth < 0) return std::nullopt;
  const std::uint64_t nBitsPerRow = std::uint64_t(nWidth) * nBitCount;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
  // bytes.
  const std::uint64_t nBytesPerRow = (nBitsPerRow / 32 + (nBitsPerRow % 32 != 0 ? 1 : 0)) * 4;
  // A negative height marks a top-down bitmap and counts by its size. It is widened before the
  // sign changes, as the lowest 32-bit value has no positive counterpart.
  const std::uint64_t nRows = nHeight < 0 ? std::uint64_t(-std::int64_t(nHeight)) : std::uint64_t(nHeight);
  // Dividing the limit tests the product without computing one that could overflow.
  if (nBytesPerRow != 0 && nRows > std::numeric_limits<std::uint32_t>::max() / nBytesPerRow) return std::nullopt;
  return static_cast<std::uint32_t>(nBytesPerRow * nRows);
}

CDib::CDib() { Clear(); }

CDib::~CDib() { Clear(); }

bool CDib::AttachMemory(const void* pMemory) {
  Clear();
  m_pHeader = static_cast<const platform::BITMAPINFOHEADER*>(pMemory);
  if (pMemory != nullptr && ComputeImageLayout()) {
    CountColorEntries(m_pHeader->biBitCount);
    // A biClrUsed beyond the signed field would put the pixels before the header.
    if (m_nColorEntries >= 0) {
      // An 8-bit bitmap with biClrUsed 0 has 256 entries, so its pixels start 40 + 1024 = 1064
      // bytes into the block.
      m_pBits = m_pColorTable + 4 * std::size_t(m_nColorEntries);
      // The result is not needed: a bitmap without a colour table has no palette and is still
      // attached.
      BuildPalette();
      return true;
    }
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
    // The table stores blue, green, red; a palette entry takes red first.
    entries[i] = {pQuad[2], pQuad[1], pQuad[0], 0};
  }
  m_hPal = platform::CreatePalette(platform::kPaletteVersion, entries);
  return true;
}

void CDib::CountColorEntries(int nBitCount) {
  // A count in the header overrides the bit depth: a 4-bit bitmap with biClrUsed 10 has 10
  // entries, not 16.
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

bool CDib::ComputeImageLayout() {
  // No header, not the 40-byte one, or an image size out of range.
  if (m_pHeader == nullptr || m_pHeader->biSize != kHeaderBytes) return false;
  m_nImageBytes = m_pHeader->biSizeImage;
  if (m_nImageBytes == 0) {
    const auto nComputed = PackedImageBytes(m_pHeader->biWidth, m_pHeader->biHeight, m_pHeader->biBitCount);
    if (!nComputed) return false;
    m_nImageBytes = *nComputed;
  }
  m_pColorTable = reinterpret_cast<const std::uint8_t*>(m_pHeader) + kHeaderBytes;
  return true;
}

void CDib::Clear() {
  // Owned blocks must come from operator new, to match the release here. Resetting the flags and
  // pointers below keeps a second call from freeing them again.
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
