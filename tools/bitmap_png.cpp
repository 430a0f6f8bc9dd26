// Writes a BMP file's picture as the PNG file the SVG writer would make of
// it, so that the program carries its pictures' PNG files ready made. The
// build runs it on the sheet's pictures, and on the toolbar's for the
// browser page, whose button face shows through:
//   korvane_bitmap_png IN.bmp OUT.png [--clear RRGGBB]

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "formats/png_encoder.h"

namespace {

int Fail(const std::string& strWhy) {
  std::fprintf(stderr, "korvane_bitmap_png: %s\n", strWhy.c_str());
  return 1;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void PutBe32(std::string& str, std::uint32_t n) {
  for (int nShift = 24; nShift >= 0; nShift -= 8) str += static_cast<char>((n >> nShift) & 0xFF);
}

// A palette PNG with the entries of colour rgb clear: a tRNS chunk after
// the palette. Empty when the PNG has no palette.
std::string WithClearColour(const std::string& strPng, std::uint32_t rgb) {
  constexpr std::size_t kSignature = 8;
  for (std::size_t nAt = kSignature; nAt + 12 <= strPng.size();) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(strPng.data() + nAt);
    const std::uint32_t nLength = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    const std::size_t nEnd = nAt + 12 + nLength;
    if (nEnd > strPng.size()) return {};
    if (strPng.compare(nAt + 4, 4, "PLTE") == 0) {
      std::string strAlpha;
      for (std::uint32_t i = 0; i + 3 <= nLength; i += 3) {
        const std::uint32_t entry = std::uint32_t(p[8 + i]) << 16 | std::uint32_t(p[9 + i]) << 8 | p[10 + i];
        strAlpha += static_cast<char>(entry == rgb ? 0 : 0xFF);
      }
      std::string strChunk = "tRNS" + strAlpha;
      std::string strOut = strPng.substr(0, nEnd);
      PutBe32(strOut, static_cast<std::uint32_t>(strAlpha.size()));
      strOut += strChunk;
      PutBe32(strOut, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(strChunk.data()), static_cast<uInt>(strChunk.size()))));
      return strOut + strPng.substr(nEnd);
    }
    nAt = nEnd;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const bool bClear = argc == 5 && std::string(argv[3]) == "--clear";
  if (argc != 3 && !bClear) return Fail("usage: korvane_bitmap_png IN.bmp OUT.png [--clear RRGGBB]");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string(argv[1]) + ": cannot be read");
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M')
    return Fail(std::string(argv[1]) + ": not a BMP file");

  // The packed bitmap as the program holds it: the file without its first
  // 14 bytes, the pixels right after the colour table.
  const std::vector<std::uint8_t> packed(file.begin() + kFileHeader, file.end());
  const auto* pInfo = reinterpret_cast<const platform::BITMAPINFOHEADER*>(packed.data());
  const std::uint32_t nColours =
      pInfo->biClrUsed != 0 ? pInfo->biClrUsed : pInfo->biBitCount <= 8 ? 1u << pInfo->biBitCount : 0;
  const std::uint64_t nBitsAt = kInfoHeader + 4 * std::uint64_t{nColours};
  if (pInfo->biSize != kInfoHeader || Le32(file.data() + 10) != kFileHeader + nBitsAt || nBitsAt > packed.size())
    return Fail(std::string(argv[1]) + ": the pixels do not follow the colour table");

  std::string strPng = platform::PackedDibToPng(pInfo, packed.data() + nBitsAt);
  if (strPng.empty()) return Fail(std::string(argv[1]) + ": not a picture the sheet draws");
  if (bClear) {
    strPng = WithClearColour(strPng, static_cast<std::uint32_t>(std::stoul(argv[4], nullptr, 16)));
    if (strPng.empty()) return Fail(std::string(argv[1]) + ": has no colour table to clear a colour in");
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(strPng.data(), static_cast<std::streamsize>(strPng.size()));
  out.close();
  if (!out) return Fail(std::string(argv[2]) + ": could not be written");
  return 0;
}
