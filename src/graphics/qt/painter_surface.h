#pragma once
/// The drawing surface on a QPainter: screen, printer, preview, PDF and PNG
/// all draw the sheet through this one back end.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <vector>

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

/// Fonts and text widths kept across the pages of one document on one
/// device: a package repeats the same labels in the same faces on every
/// page, and finding a font's size and measuring a text cost more than
/// drawing it. The texts that change from page to page (values, marks) are
/// put together from each character's glyph and advance where shaping
/// would give the same glyphs: kerning is off, and the face's layout tables
/// say that nothing else in shaping touches them.
class TextCache {
 public:
  /// MakeCellFont's font, made once for each description, size and
  /// resolution; nIndex names it for Layout.
  QFont CellFont(const FontDesc& desc, double dCellPixels, double dDeviceDpi, int& nIndex);

  /// A text laid out in one line: its advance, its font's ascent and
  /// descent, its glyphs with the baseline at y = 0, and the box their
  /// outlines lie in.
  struct LaidOutText {
    double dWidth = 0;
    double dAscent = 0;
    double dDescent = 0;
    QList<QGlyphRun> runs;
    QRectF ink;
  };
  /// str laid out in font nIndex (which is font) on pDevice, once.
  const LaidOutText& Layout(int nIndex, const QFont& font, QPaintDevice* pDevice, const QString& str);

 private:
  struct CharGlyph {
    quint32 nGlyph;
    double dAdvance;
  };
  enum class FaceState { kUnread, kComposable, kNotComposable };
  struct CellFontEntry {
    FontDesc desc;
    double dCellPixels = 0;
    double dDeviceDpi = 0;
    QFont font;
    bool bMetricsRead = false;
    double dAscent = 0;
    double dDescent = 0;
    // What putting texts together needs, read at the first text: the face
    // as texts are drawn in it, the glyphs shaping may change, and the
    // characters met so far in texts of other glyphs.
    FaceState eFace = FaceState::kUnread;
    QRawFont raw;
    std::vector<bool> shaped;
    QHash<char16_t, CharGlyph> glyphs;
  };
  static bool Compose(const CellFontEntry& entry, const QString& str, LaidOutText& text);
  static void Learn(CellFontEntry& entry, const QString& str, const LaidOutText& text);

  std::vector<CellFontEntry> m_fonts;
  QHash<QPair<int, QString>, LaidOutText> m_texts;
};

/// A packed bitmap decoded to an upright image (1, 4, 8, 16, 24 or 32 bits,
/// uncompressed); null for anything else.
QImage DibToImage(const BITMAPINFOHEADER* pInfo, const void* pBits);

class PainterSurface : public Surface {
 public:
  /// Draws through painter at the device's own resolution; the page's
  /// origin lands at the mapping's offset (scroll position or margin).
  /// With bHoldTexts, texts laid out by the text cache are held and drawn
  /// together, all their white cells in one go and then their glyphs, as
  /// long as none of them lies under or near another (so that the pixels
  /// are the same): before anything else is drawn and at the end, so only
  /// for a painter that nothing else draws on while the surface lives. A
  /// PDF page of many texts is then smaller and quicker to write.
  PainterSurface(QPainter& painter, const PageMapping& mapping, DibImageCache* pCache = nullptr,
                 TextCache* pTextCache = nullptr, bool bHoldTexts = false);
  ~PainterSurface() override;

  HFONT SelectObject(HFONT hFont) override;
  using Surface::SelectObject;
  bool TextOut(int x, int y, std::string_view strText) override;
  bool LineTo(int x, int y) override;
  bool Rectangle(int nLeft, int nTop, int nRight, int nBottom) override;
  bool Polygon(std::span<const POINT> points) override;
  int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                    const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) override;

  const PageMapping& Mapping() const { return m_mapping; }

 private:
  QPoint Device(int x, int y) const;
  // The held texts: their cells, then their glyphs.
  void DrawHeld();
  bool NearHeld(const QRectF& rect) const;
  QPen CurrentPen() const;
  const QFont& CurrentQFont();

  QPainter& m_painter;
  PageMapping m_mapping;
  DibImageCache* m_pCache;
  DibImageCache m_ownCache;
  TextCache* m_pTextCache;
  HFONT m_hResolvedFont = nullptr;
  QFont m_font;
  int m_nFontIndex = -1;

  struct HeldText {
    QPointF baseline;
    QList<QGlyphRun> runs;
    QColor colour;
  };
  bool m_bHoldTexts = false;
  double m_dClearance = 0;
  std::vector<QRectF> m_heldCells;
  std::vector<HeldText> m_heldTexts;
  // Each held text's cell and outlines, in device pixels, by bands of rows.
  std::vector<std::vector<QRectF>> m_heldBands;
};

}  // namespace platform
