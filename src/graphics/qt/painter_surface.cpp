#include "graphics/qt/painter_surface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics/dib_pixels.h"
#include "graphics/qt/unicode_symbol_face.h"
#include "text/face_names.h"
#include "text/open_type_layout.h"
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

QFont TextCache::CellFont(const FontDesc& desc, double dCellPixels, double dDeviceDpi, int& nIndex) {
  for (std::size_t i = 0; i < m_fonts.size(); ++i) {
    const CellFontEntry& entry = m_fonts[i];
    if (entry.dCellPixels == dCellPixels && entry.dDeviceDpi == dDeviceDpi && entry.desc == desc) {
      nIndex = static_cast<int>(i);
      return entry.font;
    }
  }
  // A sheet has a handful of fonts; a caller with endless sizes starts over.
  constexpr std::size_t kMaxFonts = 64;
  if (m_fonts.size() == kMaxFonts) {
    m_fonts.clear();
    m_texts.clear();
  }
  CellFontEntry& entry = m_fonts.emplace_back();
  entry.desc = desc;
  entry.dCellPixels = dCellPixels;
  entry.dDeviceDpi = dDeviceDpi;
  entry.font = MakeCellFont(desc, dCellPixels, dDeviceDpi);
  nIndex = static_cast<int>(m_fonts.size() - 1);
  return m_fonts.back().font;
}

namespace {

// A character that a shaper maps to its own glyph, left to right, whatever
// stands beside it, unless the face's layout tables say otherwise: no mark,
// no invisible control, none of the scripts whose letters join or reorder.
bool StandsAlone(QChar ch) {
  if (ch.isSurrogate()) return false;
  switch (ch.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return false;
    default:
      break;
  }
  switch (ch.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
      return ch.direction() != QChar::DirR && ch.direction() != QChar::DirAL && ch.direction() != QChar::DirAN;
    default:
      return false;
  }
}

// A face that was found: without any, Qt stands in a box drawer, which has
// no tables and no family to ask for.
bool IsFace(const QRawFont& raw) { return raw.isValid() && !raw.fontTable("head").isEmpty(); }

}  // namespace

bool HaveAnyFace() {
  // The sheet's own face, or whatever the font configuration puts in its
  // place; Qt lists families even where it finds no file of any.
  return IsFace(QRawFont::fromFont(QFont(SubstituteFace(FontDesc{}))));
}

namespace {

TextCache::LaidOutText Shape(const QFont& font, QPaintDevice* pDevice, const QString& str) {
  QTextLayout layout(str, font, pDevice);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  TextCache::LaidOutText text;
  if (line.isValid()) {
    text.dWidth = line.horizontalAdvance();
    text.runs = line.glyphRuns();
    const QPointF baseline(0, -line.ascent());
    for (QGlyphRun& run : text.runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& pt : positions) pt += baseline;
      run.setPositions(positions);
    }
  }
  return text;
}

// Where the glyphs' outlines lie, from their faces' boxes of them.
QRectF InkOf(const QList<QGlyphRun>& runs) {
  QRectF ink;
  for (const QGlyphRun& run : runs) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < std::min(indexes.size(), positions.size()); ++i)
      ink |= raw.boundingRect(indexes[i]).translated(positions[i]);
  }
  return ink;
}

}  // namespace

const TextCache::LaidOutText& TextCache::Layout(int nIndex, const QFont& font, QPaintDevice* pDevice,
                                                const QString& str) {
  const QPair<int, QString> key(nIndex, str);
  if (auto it = m_texts.constFind(key); it != m_texts.constEnd()) return *it;
  // The texts that change from page to page would otherwise pile up.
  constexpr qsizetype kMaxTexts = 1024;
  if (m_texts.size() == kMaxTexts) m_texts.clear();
  CellFontEntry& entry = m_fonts[static_cast<std::size_t>(nIndex)];
  if (!entry.bMetricsRead) {
    const QFontMetricsF metrics(font, pDevice);
    entry.dAscent = metrics.ascent();
    entry.dDescent = metrics.descent();
    entry.bMetricsRead = true;
  }
  LaidOutText text;
  if (!Compose(entry, str, text)) {
    text = Shape(font, pDevice, str);
    Learn(entry, str, text);
  }
  text.dAscent = entry.dAscent;
  text.dDescent = entry.dDescent;
  text.ink = InkOf(text.runs);
  return *m_texts.insert(key, std::move(text));
}

bool TextCache::Compose(const CellFontEntry& entry, const QString& str, LaidOutText& text) {
  if (entry.glyphs.isEmpty() || str.isEmpty()) return false;
  QList<quint32> indexes;
  QList<QPointF> positions;
  indexes.reserve(str.size());
  positions.reserve(str.size());
  // The advances are whole 64ths of a pixel, as the shaper adds them: the
  // sums are exact, and the positions the shaper's own.
  double x = 0;
  for (const QChar ch : str) {
    const auto it = entry.glyphs.constFind(ch.unicode());
    if (it == entry.glyphs.constEnd()) return false;
    indexes.append(it->nGlyph);
    positions.append(QPointF(x, 0));
    x += it->dAdvance;
  }
  QGlyphRun run;
  run.setRawFont(entry.raw);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  text.dWidth = x;
  text.runs = {run};
  return true;
}

void TextCache::Learn(CellFontEntry& entry, const QString& str, const LaidOutText& text) {
  if (entry.eFace == FaceState::kNotComposable || text.runs.size() != 1) return;
  const QGlyphRun& run = text.runs.front();
  const QRawFont drawn = run.rawFont();
  if (entry.eFace == FaceState::kUnread) {
    // The first text drawn in the face asked for, not in one standing in
    // for characters it lacks, gives the face as drawn and its tables.
    // Faces shaped by tables other than OpenType's are left to the shaper,
    // as are lines drawn with the text.
    if (!IsFace(drawn) || drawn.familyName() != entry.font.family()) return;
    entry.eFace = FaceState::kNotComposable;
    bool bOpenType = !entry.desc.bUnderline && !entry.desc.bStrikeOut;
    for (const char* pszTable : {"morx", "mort", "kerx", "Silf"})
      bOpenType = bOpenType && drawn.fontTable(pszTable).isEmpty();
    const QByteArray gsub = drawn.fontTable("GSUB"), gpos = drawn.fontTable("GPOS");
    std::optional<std::vector<bool>> shaped =
        ShapedGlyphs(std::string_view(gsub.constData(), static_cast<std::size_t>(gsub.size())),
                     std::string_view(gpos.constData(), static_cast<std::size_t>(gpos.size())));
    if (!bOpenType || !shaped) return;
    entry.shaped = std::move(*shaped);
    entry.raw = drawn;
    entry.eFace = FaceState::kComposable;
  }
  // Only a text in that face, a glyph a character, each glyph the one its
  // character maps to and none that shaping may change, tells each
  // character's glyph and advance.
  if (run.flags() != QGlyphRun::GlyphRunFlags() || drawn != entry.raw) return;
  const QList<quint32> indexes = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (indexes.size() != str.size() || entry.raw.glyphIndexesForString(str) != indexes) return;
  for (qsizetype i = 0; i < str.size(); ++i)
    if (!StandsAlone(str[i]) || indexes[i] >= entry.shaped.size() || entry.shaped[indexes[i]] || positions[i].y() != 0)
      return;
  for (qsizetype i = 0; i < str.size(); ++i) {
    const double dNext = i + 1 < str.size() ? positions[i + 1].x() : text.dWidth;
    entry.glyphs.insert(str[i].unicode(), CharGlyph{indexes[i], dNext - positions[i].x()});
  }
}

PainterSurface::PainterSurface(QPainter& painter, const PageMapping& mapping, DibImageCache* pCache,
                               TextCache* pTextCache, bool bHoldTexts)
    : m_painter(painter),
      m_mapping(mapping),
      m_pCache(pCache ? pCache : &m_ownCache),
      m_pTextCache(pTextCache),
      m_bHoldTexts(bHoldTexts && pTextCache),
      // Texts held together are 0.02 in apart, a pixel at 50 dpi: no pixel
      // of a rendering that fine holds one's cell and another's glyphs.
      m_dClearance(mapping.ToDeviceY(20)) {
  // Crisp one-pixel lines and unsmoothed pictures, as the sheet was drawn.
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A PDF would otherwise keep the pictures as JPEG, blurring the figure's text.
  m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

PainterSurface::~PainterSurface() { DrawHeld(); }

namespace {

constexpr double kBandPixels = 256;

std::size_t Band(double y) { return y <= 0 ? 0 : static_cast<std::size_t>(y / kBandPixels); }

}  // namespace

bool PainterSurface::NearHeld(const QRectF& rect) const {
  for (std::size_t n = Band(rect.top()); n <= Band(rect.bottom()) && n < m_heldBands.size(); ++n)
    for (const QRectF& held : m_heldBands[n])
      if (held.left() <= rect.right() && rect.left() <= held.right() && held.top() <= rect.bottom() &&
          rect.top() <= held.bottom())
        return true;
  return false;
}

void PainterSurface::DrawHeld() {
  if (m_heldTexts.empty()) return;
  // As fillRect paints a cell, each a path of its own: a renderer may
  // fit a lone rectangle to its pixels.
  m_painter.setPen(Qt::NoPen);
  m_painter.setBrush(Qt::white);
  for (const QRectF& cell : m_heldCells) m_painter.drawRect(cell);
  m_painter.setBrush(Qt::NoBrush);
  for (const HeldText& text : m_heldTexts) {
    m_painter.setPen(text.colour);
    for (const QGlyphRun& run : text.runs) m_painter.drawGlyphRun(text.baseline, run);
  }
  m_heldCells.clear();
  m_heldTexts.clear();
  for (std::vector<QRectF>& band : m_heldBands) band.clear();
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

HFONT PainterSurface::SelectObject(HFONT hFont) { return Surface::SelectObject(hFont); }

const QFont& PainterSurface::CurrentQFont() {
  const HFONT hFont = GetCurrentFont();
  if (hFont != m_hResolvedFont) {
    const double dCellPixels = m_mapping.ToDeviceY(std::abs(hFont->Desc().nHeight));
    const double dDeviceDpi = m_painter.device()->logicalDpiY();
    m_font = m_pTextCache ? m_pTextCache->CellFont(hFont->Desc(), dCellPixels, dDeviceDpi, m_nFontIndex)
                          : MakeCellFont(hFont->Desc(), dCellPixels, dDeviceDpi);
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
  const TextCache::LaidOutText* pLaidOut =
      m_pTextCache ? &m_pTextCache->Layout(m_nFontIndex, font, m_painter.device(), strQt) : nullptr;
  TextCache::LaidOutText measured;
  if (!pLaidOut) {
    const QFontMetricsF metrics(font, m_painter.device());
    measured = {metrics.horizontalAdvance(strQt), metrics.ascent(), metrics.descent(), {}, {}};
  }
  const TextCache::LaidOutText& text = pLaidOut ? *pLaidOut : measured;
  const QRectF cell(topLeft.x(), topLeft.y(), text.dWidth, text.dAscent + text.dDescent);
  const COLORREF color = GetTextColor();
  const QColor colour(GetRValue(color), GetGValue(color), GetBValue(color));
  const QPointF baseline(topLeft.x(), topLeft.y() + text.dAscent);
  if (m_bHoldTexts && pLaidOut) {
    // Its cell would be painted before the held texts' glyphs: it must
    // keep clear of them.
    const QRectF box = cell | pLaidOut->ink.translated(baseline);
    if (NearHeld(box.adjusted(-m_dClearance, -m_dClearance, m_dClearance, m_dClearance))) DrawHeld();
    m_heldCells.push_back(cell);
    m_heldTexts.push_back({baseline, pLaidOut->runs, colour});
    if (m_heldBands.size() <= Band(box.bottom())) m_heldBands.resize(Band(box.bottom()) + 1);
    for (std::size_t n = Band(box.top()); n <= Band(box.bottom()); ++n) m_heldBands[n].push_back(box);
    return true;
  }
  DrawHeld();
  // The cell is painted white first, as wide as the text runs.
  m_painter.fillRect(cell, Qt::white);
  m_painter.setPen(colour);
  if (pLaidOut) {
    // Glyph runs carry their own face.
    for (const QGlyphRun& run : pLaidOut->runs) m_painter.drawGlyphRun(baseline, run);
  } else {
    m_painter.setFont(font);
    m_painter.drawText(baseline, strQt);
  }
  return true;
}

bool PainterSurface::LineTo(int x, int y) {
  const POINT from = GetCurrentPosition();
  Surface::LineTo(x, y);
  DrawHeld();
  m_painter.setPen(CurrentPen());
  m_painter.drawLine(Device(from.x, from.y), Device(x, y));
  return true;
}

bool PainterSurface::Rectangle(int nLeft, int nTop, int nRight, int nBottom) {
  Surface::Rectangle(nLeft, nTop, nRight, nBottom);
  DrawHeld();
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
  DrawHeld();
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
  DrawHeld();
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
