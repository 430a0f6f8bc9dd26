// Writes a BMP file's picture as the PNG file the SVG writer would make of
// it, so that the program carries its pictures' PNG files ready made. The
// build runs it on the sheet's pictures:
//   korvane_bitmap_png IN.bmp OUT.png

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/png_encoder.h"

namespace {

int Fail(const std::string& strWhy) {
  std::fprintf(stderr, "korvane_bitmap_png: %s\n", strWhy.c_str());
  return 1;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: korvane_bitmap_png IN.bmp OUT.png");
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

  const std::string strPng = platform::PackedDibToPng(pInfo, packed.data() + nBitsAt);
  if (strPng.empty()) return Fail(std::string(argv[1]) + ": not a picture the sheet draws");
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(strPng.data(), static_cast<std::streamsize>(strPng.size()));
  out.close();
  if (!out) return Fail(std::string(argv[2]) + ": could not be written");
  return 0;
}
