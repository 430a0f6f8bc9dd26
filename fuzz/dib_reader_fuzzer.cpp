// Any bytes as a BMP file: ReadFromFile refuses them, saying "Read error" and
// leaving the bitmap empty, or takes them. What it takes is whole: the colour
// table and every pixel row the header describes can be read (the sanitizers
// watch), it draws, and it writes out and reads back byte for byte. Nothing
// leaks either way.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dib/dib.h"
#include "graphics/gdi.h"
#include "files/memory_file.h"
#include "framework/message.h"
#include "graphics/surface.h"

namespace {

std::string s_strMessages;
volatile std::uint8_t s_nSink;

void Touch(const std::uint8_t* p, std::uint64_t nCount) {
  std::uint8_t n = 0;
  for (std::uint64_t i = 0; i < nCount; ++i) n = static_cast<std::uint8_t>(n ^ p[i]);
  s_nSink = n;
}

std::uint64_t RowBytes(const platform::BITMAPINFOHEADER& header) {
  const std::uint64_t nBits = std::uint64_t(header.biWidth) * header.biBitCount;
  const std::int64_t nHeight = header.biHeight;
  const std::uint64_t nRows = static_cast<std::uint64_t>(nHeight < 0 ? -nHeight : nHeight);
  return (nBits + 31) / 32 * 4 * nRows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetMessageReporter([](std::string_view strMessage) { s_strMessages += strMessage; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::size_t nLive = platform::LiveGdiObjectCount();
  s_strMessages.clear();
  {
    platform::MemoryFile file({pData, nSize});
    CDib dib;
    if (!dib.ReadFromFile(file)) {
      if (s_strMessages != "Read error" || dib.m_pHeader != nullptr || dib.m_pBits != nullptr || dib.m_hPal != nullptr)
        std::abort();
    } else {
      if (!s_strMessages.empty() || !dib.m_bOwnHeader || !dib.m_bOwnBits || dib.m_nColorEntries < 0) std::abort();
      const platform::BITMAPINFOHEADER& header = *dib.m_pHeader;
      if (header.biWidth <= 0 || header.biWidth > 16384 || header.biHeight == 0 || header.biHeight > 16384 ||
          header.biHeight < -16384 || dib.m_nImageBytes < RowBytes(header))
        std::abort();
      Touch(dib.m_pColorTable, 4 * std::uint64_t(dib.m_nColorEntries));
      Touch(dib.m_pBits, dib.m_nImageBytes);
      if ((dib.m_hPal != nullptr) != (dib.m_nColorEntries > 0)) std::abort();

      platform::Surface dc;
      dib.SelectAndRealizePalette(dc, false);
      if (!dib.DrawStretched(dc, {950, -4100}, {12 * header.biWidth, -12 * header.biHeight})) std::abort();

      platform::MemoryFile written;
      if (!dib.WriteToFile(written)) std::abort();
      written.SeekToBegin();
      CDib back;
      if (!back.ReadFromFile(written)) std::abort();
      platform::MemoryFile again;
      if (!back.WriteToFile(again) || again.Bytes() != written.Bytes()) std::abort();
    }
  }
  if (platform::LiveGdiObjectCount() != nLive) std::abort();
  return 0;
}
