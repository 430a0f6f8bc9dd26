#include "graphics/qt/painter_surface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics/dib_pixels.h"
#include "graphics/qt/unicode_symbol_face.h"
#include "text/face_names.h"
#include "text/qt/qt_text.h"
#include "text/symbol_encoding.h"

namespace platform {

QString SubstituteFace(const FontDesc& desc) {
  const auto Family = [](SheetFace face) { return ToQString(FaceFamily(face)); };
  if (desc.nCharSet == SYMBOL_CHARSET) return Family(SheetFace::Symbol);
  if (const std::optional<SheetFace> face = SheetFaceNamed(desc.strFaceName)) return Family(*face);
  const QString strFace = QString::fromStdString(desc.strFaceName);
  if (!strFace.isEmpty()) return strFace;
  switch (desc.nPitchAndFamily & 0xF0) {
    case FF_ROMAN:
      return QStringLiteral("Liberation Serif");
    case FF_MODERN:
      return QStringLiteral("Liberation Mono");
    case FF_SCRIPT:
      return Family(SheetFace::Script);
    default:
      return Family(SheetFace::Sans);
  }
}

bool HaveSymbolFace() {
  static const bool bHave = [] {
    QFont font(QStringLiteral("Standard Symbols PS"));
    return QFontInfo(font).family().startsWith(QLatin1String("Standard Symbols PS")) &&
           QRawFont::fromFont(font).glyphIndexesForString(QStringLiteral("f")).value(0) != 0;
  }();
  return bHave;
}

QFont MakeCellFont(const FontDesc& desc, double dCellPixels, double dDeviceDpi) {
  QFont font(SubstituteFace(desc));
  if (desc.nCharSet == SYMBOL_CHARSET)
    font.setFamily(!UnicodeSymbolFamily().isEmpty() ? UnicodeSymbolFamily()
                   : HaveSymbolFace()               ? SubstituteFace(desc)
                                                    : QStringLiteral("Liberation Serif"));
  font.setStyleHint(desc.nCharSet == SYMBOL_CHARSET || (desc.nPitchAndFamily & 0xF0) == FF_ROMAN ? QFont::Serif
                                                                                               : QFont::SansSerif);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.nWeight == 0 ? FW_NORMAL : desc.nWeight, 1, 1000)));
  font.setItalic(desc.bItalic);
  font.setUnderline(desc.bUnderline);
  font.setStrikeOut(desc.bStrikeOut);
  font.setKerning(false);

  // A positive height is the cell, a negative one the em: find the face's
  // cell-to-em ratio at a large size, then size the em for the cell.
  const double dHeight = std::max(1.0, std::fabs(dCellPixels));
  double dEmPixels = dHeight;
  if (desc.nHeight > 0) {
    QFont reference = font;
    reference.setPixelSize(1000);
    const QFontMetricsF metrics(reference);
    const double dCellPerEm = (metrics.ascent() + metrics.descent()) / 1000.0;
    if (dCellPerEm > 0) dEmPixels = dHeight / dCellPerEm;
  }
  // In points of the device, so that the em may be a fraction of a pixel.
  font.setPointSizeF(std::max(0.1, dEmPixels * 72.0 / dDeviceDpi));
  return font;
}

QImage DibToImage(const BITMAPINFOHEADER* pInfo, const void* pBits) {
  const std::optional<DibPixels> dib = DibPixels::Of(pInfo, pBits);
  if (!dib) return {};
  QImage image(static_cast<int>(dib->Width()), static_cast<int>(dib->Height()), QImage::Format_RGB32);
  for (std::uint32_t y = 0; y < dib->Height(); ++y) {
    const std::uint8_t* pRow = dib->Row(y);
    auto* pOut = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::uint32_t x = 0; x < dib->Width(); ++x) {
      const PixelColour colour = dib->Colour(pRow, x);
      pOut[x] = qRgb(colour.nRed, colour.nGreen, colour.nBlue);
    }
  }
  return image;
}

QImage DibImageCache::Get(const BITMAPINFOHEADER* pInfo, const void* pBits) {
  const QPair<const void*, const void*> key(pInfo, pBits);
  auto it = m_images.find(key);
  if (it == m_images.end()) it = m_images.insert(key, DibToImage(pInfo, pBits));
  return it.value();
}

namespace {

// A face that was found: without any, Qt stands in a box drawer, which has
// no tables and no family to ask for.
bool IsFace(const QRawFont& raw) { return raw.isValid() && !raw.fontTable("head").isEmpty(); }

}  // namespace

bool HaveAnyFace() {
  // The sheet's own face, or whatever the font configuration puts in its
  // place; Qt lists families even where it finds no file of any.
  return IsFace(QRawFont::fromFont(QFont(SubstituteFace(FontDesc{}))));
}

PainterSurface::PainterSurface(QPainter& painter, const PageMapping& mapping, DibImageCache* pCache)
    : m_painter(painter), m_mapping(mapping), m_pCache(pCache ? pCache : &m_ownCache) {
  // Crisp one-pixel lines and unsmoothed pictures, as the sheet was drawn.
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A PDF would otherwise keep the pictures as JPEG, blurring the figure's text.
  m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

QPoint PainterSurface::Device(int x, int y) const {
  const POINT pt = m_mapping.LPtoDP(POINT{x, y});
  return QPoint(pt.x, pt.y);
}

QPen PainterSurface::CurrentPen() const {
  const HPEN hPen = GetCurrentPen();
  const COLORREF color = hPen->Color();
  // A width in page units, at least one device pixel; one pixel is a
  // cosmetic hairline, as thin as the device draws.
  const long nPixels = std::lround(m_mapping.ToDeviceX(hPen->Width()));
  QPen pen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
  pen.setWidth(nPixels <= 1 ? 0 : static_cast<int>(nPixels));
  pen.setCosmetic(nPixels <= 1);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

const QFont& PainterSurface::CurrentQFont() {
  const HFONT hFont = GetCurrentFont();
  if (hFont != m_hResolvedFont) {
    const double dCellPixels = m_mapping.ToDeviceY(std::abs(hFont->Desc().nHeight));
    const double dDeviceDpi = m_painter.device()->logicalDpiY();
    m_font = MakeCellFont(hFont->Desc(), dCellPixels, dDeviceDpi);
    m_hResolvedFont = hFont;
  }
  return m_font;
}

bool PainterSurface::TextOut(int x, int y, std::string_view strText) {
  Surface::TextOut(x, y, strText);
  if (strText.empty()) return true;
  const HFONT hFont = GetCurrentFont();
  QString strQt;
  if (hFont->Desc().nCharSet != SYMBOL_CHARSET) {
    strQt = ToQString(ShownText(strText));
  } else if (!UnicodeSymbolFamily().isEmpty()) {
    // The signs under their own code points: a PDF's text then says φ.
    strQt = UnicodeSymbolText(strText);
  } else if (HaveSymbolFace()) {
    strQt = QString::fromLatin1(strText.data(), static_cast<qsizetype>(strText.size()));
  } else {
    strQt = ToQString(ShownText(SymbolToUnicode(strText)));
  }

  const QFont& font = CurrentQFont();
  const QPoint topLeft = Device(x, y);
  const QFontMetricsF metrics(font, m_painter.device());
  const QRectF cell(topLeft.x(), topLeft.y(), metrics.horizontalAdvance(strQt), metrics.ascent() + metrics.descent());
  const COLORREF color = GetTextColor();
  // The cell is painted white first, as wide as the text runs.
  m_painter.fillRect(cell, Qt::white);
  m_painter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
  m_painter.setFont(font);
  m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), strQt);
  return true;
}

bool PainterSurface::LineTo(int x, int y) {
  const POINT from = GetCurrentPosition();
  Surface::LineTo(x, y);
  m_painter.setPen(CurrentPen());
  m_painter.drawLine(Device(from.x, from.y), Device(x, y));
  return true;
}

bool PainterSurface::Rectangle(int nLeft, int nTop, int nRight, int nBottom) {
  Surface::Rectangle(nLeft, nTop, nRight, nBottom);
  const QPoint a = Device(nLeft, nTop);
  const QPoint b = Device(nRight, nBottom);
  const int x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
  const int y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
  m_painter.setPen(CurrentPen());
  if (x1 == x0 || y1 == y0) {
    // A plate with a side of zero shows as the line it collapses to.
    m_painter.drawLine(QPoint(x0, y0), QPoint(x1, y1));
    return true;
  }
  const COLORREF fill = GetCurrentBrush()->Color();
  m_painter.setBrush(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
  // The outline lies inside the rectangle: right and bottom are excluded.
  // (Qt outlines x to x + width inclusive.)
  m_painter.drawRect(QRect(x0, y0, x1 - 1 - x0, y1 - 1 - y0));
  m_painter.setBrush(Qt::NoBrush);
  return true;
}

bool PainterSurface::Polygon(std::span<const POINT> points) {
  if (!Surface::Polygon(points)) return false;
  QPolygon polygon;
  for (const POINT& pt : points) polygon << Device(pt.x, pt.y);
  const COLORREF fill = GetCurrentBrush()->Color();
  m_painter.setPen(CurrentPen());
  m_painter.setBrush(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
  m_painter.drawPolygon(polygon);
  m_painter.setBrush(Qt::NoBrush);
  return true;
}

int PainterSurface::StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc,
                                  int cySrc, const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage,
                                  std::uint32_t nRop) {
  const int nLines =
      Surface::StretchDIBits(xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, pBits, pInfo, nUsage, nRop);
  const QImage image = m_pCache->Get(pInfo, pBits);
  if (image.isNull() || cxSrc == 0 || cySrc == 0) return 0;

  // The source's top-left lands on the destination's first corner and its
  // bottom-right on the opposite one; opposite signs mirror.
  const QPoint p0 = Device(xDest, yDest);
  const QPoint p1 = Device(xDest + cxDest, yDest + cyDest);
  const int nSrcTop = pInfo->biHeight > 0 ? image.height() - ySrc - cySrc : ySrc;
  const QRectF source(xSrc, nSrcTop, cxSrc, cySrc);
  m_painter.save();
  m_painter.translate(p0);
  m_painter.scale(p1.x() >= p0.x() ? 1 : -1, p1.y() >= p0.y() ? 1 : -1);
  m_painter.drawImage(QRectF(0, 0, std::abs(p1.x() - p0.x()), std::abs(p1.y() - p0.y())), image,
                      source.normalized());
  m_painter.restore();
  return nLines;
}

}  // namespace platform
