/*
 * Turns embedded bitmap and PNG resources into Qt images and icons. The toolbar strip is decoded,
 * made transparent and cut into images, each of which ToolBarButtonIcon can then make into an
 * icon. Program icons go through IconImage, where a missing size gives a null pixmap.
 */
#include "app/frame_pictures.h"

#include "dib/dib.h"
#include "graphics/qt/painter_surface.h"
#include "res/resources.h"
#include "res/toolbar.h"

namespace {

// The button face of the standard 16-colour palette.
constexpr QRgb kLightGrey = qRgb(192, 192, 192);

QPixmap IconImage(int nId, int nSize) {
  const std::span<const std::uint8_t> png = FindIconImage(nId, nSize);
  QPixmap pixmap;
  if (!png.empty()) pixmap.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG");
  return pixmap;
}

}  // namespace

std::vector<QImage> ToolBarImages(const ToolBarResource& toolBar) {
  CDib dib;
  if (!dib.AttachMemory(FindBitmapResource(toolBar.nBitmap))) return {};
  // The loop below reads each pixel as a 32-bit QRgb, so the strip must be in this format first.
  QImage strip = platform::DibToImage(dib.m_pHeader, dib.m_pBits).convertToFormat(QImage::Format_ARGB32);
  // A strip too small for its buttons is refused, since copy would pad the missing part: 8 images
  // 16 wide need at least 128 pixels.
  if (strip.width() < toolBar.cxButton * toolBar.nImages || strip.height() < toolBar.cyButton) return {};
  for (int y = 0; y < strip.height(); ++y) {
    auto* pRow = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if (pRow[x] == kLightGrey) pRow[x] = qRgba(0, 0, 0, 0);
  }
  std::vector<QImage> images;
  for (int i = 0; i < toolBar.nImages; ++i)
    images.push_back(strip.copy(i * toolBar.cxButton, 0, toolBar.cxButton, toolBar.cyButton));
  return images;
}

QIcon ToolBarButtonIcon(const QImage& image) {
  QIcon icon(QPixmap::fromImage(image));
  QPixmap doubled = QPixmap::fromImage(image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // With ratio 2, a 16 x 15 image doubled to 32 x 30 pixels still counts as 16 x 15 in layout.
  doubled.setDevicePixelRatio(2.0);
  icon.addPixmap(doubled);
  return icon;
}

QIcon ResourceIcon(int nId) {
  QIcon icon;
  for (const int nSize : IconImageSizes()) {
    const QPixmap pixmap = IconImage(nId, nSize);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap ResourceIconPixmap(int nId) { return IconImage(nId, 32); }
