#include "formats/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/dib_pixels.h"

namespace platform {
namespace {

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

// Indices as they are, behind a palette of the colour table: both pack
// them from the high bits down. The bits past the last pixel are cleared so
// that the file depends on the pixels alone.
void CopyIndexedRow(const DibPixels& dib, const std::uint8_t* pIn, std::uint8_t* pOut, unsigned& nMaxIndex) {
  const std::size_t nBytes = dib.RowBytes();
  std::copy_n(pIn, nBytes, pOut);
  const unsigned nSpare = static_cast<unsigned>(nBytes * 8 - std::size_t{dib.Width()} * dib.BitCount());
  pOut[nBytes - 1] = static_cast<std::uint8_t>(pOut[nBytes - 1] & (0xFFu << nSpare));
  for (std::uint32_t x = 0; x < dib.Width(); ++x) nMaxIndex = std::max(nMaxIndex, dib.Index(pIn, x));
}

std::string PaletteOf(const DibPixels& dib, unsigned nMaxIndex) {
  // A decoder refuses an index past PLTE; the sheet draws it black.
  const std::span<const RGBQUAD> table = dib.ColourTable();
  const std::size_t nEntries = std::max<std::size_t>(table.size(), nMaxIndex + 1);
  std::string strPalette;
  for (std::size_t i = 0; i < nEntries; ++i) {
    const RGBQUAD q = i < table.size() ? table[i] : RGBQUAD{0, 0, 0, 0};
    strPalette += static_cast<char>(q.rgbRed);
    strPalette += static_cast<char>(q.rgbGreen);
    strPalette += static_cast<char>(q.rgbBlue);
  }
  return strPalette;
}

Raster RasterOf(const DibPixels& dib) {
  Raster raster;
  raster.nWidth = dib.Width();
  raster.nHeight = dib.Height();
  raster.nBitDepth = static_cast<std::uint8_t>(dib.Indexed() ? dib.BitCount() : 8);
  raster.nColourType = dib.Indexed() ? kColourPalette : kColourRgb;
  raster.nRowBytes = dib.Indexed() ? dib.RowBytes() : std::size_t{3} * raster.nWidth;
  raster.samples.resize(raster.nRowBytes * raster.nHeight);
  unsigned nMaxIndex = 0;
  for (std::uint32_t y = 0; y < raster.nHeight; ++y) {
    const std::uint8_t* pIn = dib.Row(y);
    std::uint8_t* pOut = raster.samples.data() + raster.nRowBytes * y;
    if (dib.Indexed()) {
      CopyIndexedRow(dib, pIn, pOut, nMaxIndex);
      continue;
    }
    for (std::uint32_t x = 0; x < raster.nWidth; ++x, pOut += 3) {
      const PixelColour colour = dib.Colour(pIn, x);
      pOut[0] = colour.nRed;
      pOut[1] = colour.nGreen;
      pOut[2] = colour.nBlue;
    }
  }
  if (dib.Indexed()) raster.strPalette = PaletteOf(dib, nMaxIndex);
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
  const std::optional<DibPixels> dib = DibPixels::Of(pInfo, pBits);
  if (!dib) return {};
  const Raster raster = RasterOf(*dib);

  const std::string strRows = UnfilteredRows(raster);
  uLongf nPacked = compressBound(strRows.size());
  std::string strPacked(nPacked, '\0');
  if (compress2(reinterpret_cast<Bytef*>(strPacked.data()), &nPacked, reinterpret_cast<const Bytef*>(strRows.data()),
                strRows.size(), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  strPacked.resize(nPacked);

  std::string strHeader;
  PutBe32(strHeader, raster.nWidth);
  PutBe32(strHeader, raster.nHeight);
  // Bit depth, colour type, then deflate, the one filter method, no interlace.
  strHeader += static_cast<char>(raster.nBitDepth);
  strHeader += static_cast<char>(raster.nColourType);
  strHeader += std::string(3, '\0');

  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", strHeader);
  if (!raster.strPalette.empty()) AppendChunk(png, "PLTE", raster.strPalette);
  AppendChunk(png, "IDAT", strPacked);
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace platform
