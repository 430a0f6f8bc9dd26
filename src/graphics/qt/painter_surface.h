#pragma once
/// The drawing surface on a QPainter: screen, printer, preview and PNG
/// all draw the sheet through this one back end.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>

#include "graphics/page_mapping.h"
#include "graphics/surface.h"

namespace platform {

/// The faces that stand in for the sheet's: "Arial" is Liberation Sans (the
/// same advance widths), "Script" is Z003, the symbol character set is
/// Standard Symbols PS (drawn from its copy under Unicode code points,
/// UnicodeSymbolFamily, where that could be made).
QString SubstituteFace(const FontDesc& desc);

/// Whether the system has any face at all to draw texts with: with none
/// (an empty font configuration) Qt has nothing but empty boxes.
bool HaveAnyFace();

/// A QFont whose character cell (ascent plus descent) is dCellPixels high on
/// a device of dDeviceDpi, whatever the face; the weight is passed through as
/// asked (450 stays 450).
QFont MakeCellFont(const FontDesc& desc, double dCellPixels, double dDeviceDpi);

/// Whether the symbol face is installed: then a symbol text is drawn as its
/// bytes, which the face shows as its signs ("f" is phi); otherwise the
/// signs are drawn from an ordinary face by their Unicode values.
bool HaveSymbolFace();

/// Pictures decoded once and kept for as long as the bitmaps they came from
/// stay attached: repeated pages of a PDF then share one image.
class DibImageCache {
 public:
  /// The bitmap as an upright image, or a null image for one we cannot read.
  QImage Get(const BITMAPINFOHEADER* pInfo, const void* pBits);

 private:
  QHash<QPair<const void*, const void*>, QImage> m_images;
};

/// A packed bitmap decoded to an upright image (1, 4, 8, 16, 24 or 32 bits,
/// uncompressed); null for anything else.
QImage DibToImage(const BITMAPINFOHEADER* pInfo, const void* pBits);

class PainterSurface : public Surface {
 public:
  /// Draws through painter at the device's own resolution; the page's
  /// origin lands at the mapping's offset (scroll position or margin).
  PainterSurface(QPainter& painter, const PageMapping& mapping, DibImageCache* pCache = nullptr);

  bool TextOut(int x, int y, std::string_view strText) override;
  bool LineTo(int x, int y) override;
  bool Rectangle(int nLeft, int nTop, int nRight, int nBottom) override;
  bool Polygon(std::span<const POINT> points) override;
  int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                    const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) override;

  const PageMapping& Mapping() const { return m_mapping; }

 private:
  QPoint Device(int x, int y) const;
  QPen CurrentPen() const;
  const QFont& CurrentQFont();

  QPainter& m_painter;
  PageMapping m_mapping;
  DibImageCache* m_pCache;
  DibImageCache m_ownCache;
  HFONT m_hResolvedFont = nullptr;
  QFont m_font;

};

}  // namespace platform
