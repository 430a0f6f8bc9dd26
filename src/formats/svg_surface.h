#pragma once
/// A surface that writes the sheet as SVG in page units: x as on the page,
/// y negated, every line, rectangle and polygon at the integer coordinates
/// drawn, every text a <text> element, pictures embedded as PNG.

#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace platform {

class SvgSurface : public Surface {
 public:
  /// nWidth by nHeight page units. Texts are measured from the faces'
  /// tables, so that every build writes the same document.
  SvgSurface(int nWidth, int nHeight);

  bool TextOut(int x, int y, std::string_view strText) override;
  bool LineTo(int x, int y) override;
  bool Rectangle(int nLeft, int nTop, int nRight, int nBottom) override;
  bool Polygon(std::span<const POINT> points) override;
  int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                    const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) override;

  /// The PNG file of the bitmap at pInfo with pBits, made already (the
  /// program's own pictures are made when it is built): drawing that bitmap
  /// embeds png rather than packing it again. png must outlive the surface.
  void UsePng(const BITMAPINFOHEADER* pInfo, const void* pBits, std::string_view png);

  /// The finished document.
  std::string Document() const;

  /// The family list an SVG viewer should use for a sheet face.
  static std::string FontFamily(const FontDesc& desc);

 private:
  std::string Stroke() const;
  std::string Fill() const;

  int m_nWidth;
  int m_nHeight;
  std::string m_strBody;
  struct MadePng {
    const BITMAPINFOHEADER* pInfo;
    const void* pBits;
    std::string_view png;
  };
  std::vector<MadePng> m_madePngs;
};

/// Base64 of bytes, for data URIs.
std::string Base64(std::string_view bytes);

}  // namespace platform
