#include "formats/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The painter's decoder draws nothing larger either.
constexpr std::int64_t kMaxSide = 16384;

constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourPalette = 3;

/// The picture upright, as PNG samples: nRowBytes a row, top row first.
struct Raster {
  std::uint32_t nWidth = 0;
  std::uint32_t nHeight = 0;
  std::uint8_t nBitDepth = 8;
  std::uint8_t nColourType = kColourRgb;
  std::string strPalette;  // PLTE: red, green, blue an entry
  std::size_t nRowBytes = 0;
  std::vector<std::uint8_t> samples;
};

std::optional<Raster> RasterOf(const BITMAPINFOHEADER* pInfo, const void* pBits) {
  if (pInfo == nullptr || pBits == nullptr || pInfo->biSize < 40 || pInfo->biCompression != 0) return std::nullopt;
  const std::int64_t nWidth = pInfo->biWidth;
  const std::int64_t nHeight = std::abs(static_cast<std::int64_t>(pInfo->biHeight));
  const unsigned nBits = pInfo->biBitCount;
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide || nHeight > kMaxSide) return std::nullopt;
  if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32) return std::nullopt;

  Raster raster;
  raster.nWidth = static_cast<std::uint32_t>(nWidth);
  raster.nHeight = static_cast<std::uint32_t>(nHeight);
  const bool bIndexed = nBits <= 8;
  raster.nBitDepth = static_cast<std::uint8_t>(bIndexed ? nBits : 8);
  raster.nColourType = bIndexed ? kColourPalette : kColourRgb;
  raster.nRowBytes = bIndexed ? (raster.nWidth * nBits + 7) / 8 : std::size_t{3} * raster.nWidth;
  raster.samples.resize(raster.nRowBytes * raster.nHeight);

  const std::size_t nStride = ((std::size_t{raster.nWidth} * nBits + 31) / 32) * 4;
  const auto* pRows = static_cast<const std::uint8_t*>(pBits);
  unsigned nMaxIndex = 0;
  for (std::uint32_t y = 0; y < raster.nHeight; ++y) {
    // Bottom-up unless the height is negative.
    const std::uint32_t nRow = pInfo->biHeight > 0 ? raster.nHeight - 1 - y : y;
    const std::uint8_t* pIn = pRows + nStride * nRow;
    std::uint8_t* pOut = raster.samples.data() + raster.nRowBytes * y;
    if (bIndexed) {
      // Both pack indices from the high bits down; the bits past the last
      // pixel are cleared so that the file depends on the pixels alone.
      std::copy_n(pIn, raster.nRowBytes, pOut);
      const unsigned nSpare = static_cast<unsigned>(raster.nRowBytes * 8 - std::size_t{raster.nWidth} * nBits);
      pOut[raster.nRowBytes - 1] = static_cast<std::uint8_t>(pOut[raster.nRowBytes - 1] & (0xFFu << nSpare));
      const unsigned nPerByte = 8 / nBits;
      for (std::uint32_t x = 0; x < raster.nWidth; ++x) {
        const unsigned nShift = (nPerByte - 1 - x % nPerByte) * nBits;
        nMaxIndex = std::max(nMaxIndex, (pIn[x / nPerByte] >> nShift) & ((1u << nBits) - 1));
      }
    } else {
      for (std::uint32_t x = 0; x < raster.nWidth; ++x, pOut += 3) {
        const std::uint8_t* p = pIn + std::size_t{x} * (nBits / 8);
        if (nBits == 16) {
          const unsigned n = p[0] | (p[1] << 8);
          pOut[0] = static_cast<std::uint8_t>(((n >> 10) & 31) * 255 / 31);
          pOut[1] = static_cast<std::uint8_t>(((n >> 5) & 31) * 255 / 31);
          pOut[2] = static_cast<std::uint8_t>((n & 31) * 255 / 31);
        } else {
          pOut[0] = p[2];
          pOut[1] = p[1];
          pOut[2] = p[0];
        }
      }
    }
  }

  if (bIndexed) {
    const std::uint32_t nTableEntries = pInfo->biClrUsed != 0 ? pInfo->biClrUsed : 1u << nBits;
    const unsigned nKnown = std::min(nTableEntries, std::uint32_t{1} << nBits);
    // A decoder refuses an index past PLTE; the sheet draws it black.
    const unsigned nEntries = std::max(nKnown, nMaxIndex + 1);
    const auto* pTable = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(pInfo) + pInfo->biSize);
    for (unsigned i = 0; i < nEntries; ++i) {
      const RGBQUAD q = i < nKnown ? pTable[i] : RGBQUAD{0, 0, 0, 0};
      raster.strPalette += static_cast<char>(q.rgbRed);
      raster.strPalette += static_cast<char>(q.rgbGreen);
      raster.strPalette += static_cast<char>(q.rgbBlue);
    }
  }
  return raster;
}

/// Every row behind filter type 0. The pictures are drawings: deflate packs
/// their flat runs better as they are than as differences (the figure takes
/// 58 KB unfiltered, 66 KB with each row's best filter).
std::string UnfilteredRows(const Raster& raster) {
  std::string out;
  out.reserve((raster.nRowBytes + 1) * raster.nHeight);
  for (std::uint32_t y = 0; y < raster.nHeight; ++y) {
    out += '\0';
    out.append(reinterpret_cast<const char*>(raster.samples.data()) + raster.nRowBytes * y, raster.nRowBytes);
  }
  return out;
}

void PutBe32(std::string& out, std::uint32_t n) {
  for (int nShift = 24; nShift >= 0; nShift -= 8) out += static_cast<char>((n >> nShift) & 0xFF);
}

void AppendChunk(std::string& png, std::string_view strType, std::string_view data) {
  PutBe32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t nTypeAt = png.size();
  png += strType;
  png += data;
  const auto* pCovered = reinterpret_cast<const Bytef*>(png.data() + nTypeAt);
  PutBe32(png, static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), pCovered, png.size() - nTypeAt)));
}

}  // namespace

std::string PackedDibToPng(const BITMAPINFOHEADER* pInfo, const void* pBits) {
  const std::optional<Raster> raster = RasterOf(pInfo, pBits);
  if (!raster) return {};

  const std::string strRows = UnfilteredRows(*raster);
  uLongf nPacked = compressBound(strRows.size());
  std::string strPacked(nPacked, '\0');
  if (compress2(reinterpret_cast<Bytef*>(strPacked.data()), &nPacked, reinterpret_cast<const Bytef*>(strRows.data()),
                strRows.size(), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  strPacked.resize(nPacked);

  std::string strHeader;
  PutBe32(strHeader, raster->nWidth);
  PutBe32(strHeader, raster->nHeight);
  // Bit depth, colour type, then deflate, the one filter method, no interlace.
  strHeader += static_cast<char>(raster->nBitDepth);
  strHeader += static_cast<char>(raster->nColourType);
  strHeader += std::string(3, '\0');

  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", strHeader);
  if (!raster->strPalette.empty()) AppendChunk(png, "PLTE", raster->strPalette);
  AppendChunk(png, "IDAT", strPacked);
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace platform
