/*
 * Collects drawing calls as SVG elements in one growing body string, in the order they are made,
 * so that later elements paint over earlier ones. The drawing methods pass a call to the base
 * surface before they append, and take their styling from the selected pen, brush, font and text
 * colour. Page y is negated on its way into the SVG. Bitmaps go in as PNG data, either registered
 * beforehand through UsePng or packed on the spot. Document wraps a copy of the body in header,
 * background and closing tag, so drawing can go on after it.
 */
#include "formats/svg_surface.h"

#include <algorithm>
#include <cstdlib>

#include "text/face_names.h"
#include "text/c_format.h"
#include "formats/png_encoder.h"
#include "graphics/text_measure.h"
#include "text/symbol_encoding.h"

namespace platform {
namespace {

// COLORREF keeps red in its low byte: 0x000000FF gives #ff0000.
std::string Colour(COLORREF color) { return FormatC("#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color)); }

// The text as shown, which holds only characters XML allows.
std::string Escaped(std::string_view strShown) {
  // One pass over the input, so the ampersand of an entity just written is not escaped again.
  std::string out;
  for (char ch : strShown) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

}  // namespace

SvgSurface::SvgSurface(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

std::string SvgSurface::FontFamily(const FontDesc& desc) {
  // The charset is tested before the name, so a symbol font gets the symbol families whatever its
  // face is called.
  if (desc.nCharSet == SYMBOL_CHARSET) return SvgFontFamilies(SheetFace::Symbol);
  if (const std::optional<SheetFace> face = SheetFaceNamed(desc.strFaceName)) return SvgFontFamilies(*face);
  if (!desc.strFaceName.empty()) return "'" + desc.strFaceName + "'";
  return (desc.nPitchAndFamily & 0xF0) == FF_ROMAN ? "serif" : "sans-serif";
}

std::string SvgSurface::Stroke() const {
  // Widths up to 10 units become 10 and wider ones stay: 0 and 1 both give 10, 25 gives 25.
  const HPEN hPen = GetCurrentPen();
  // A pen of one unit is one device pixel: about a hundredth of an inch on
  // a screen, a fine line on paper.
  const int nWidth = hPen->Width() <= 10 ? 10 : hPen->Width();
  return FormatC(" stroke=\"%s\" stroke-width=\"%d\"", Colour(hPen->Color()).c_str(), nWidth);
}

std::string SvgSurface::Fill() const { return " fill=\"" + Colour(GetCurrentBrush()->Color()) + "\""; }

bool SvgSurface::TextOut(int x, int y, std::string_view strText) {
  Surface::TextOut(x, y, strText);
  if (strText.empty()) return true;
  const FontDesc& desc = GetCurrentFont()->Desc();
  const std::string strShown = ShownText(desc.nCharSet == SYMBOL_CHARSET ? SymbolToUnicode(strText) : strText);
  // The symbol face's table is by the byte drawn; the others' by what is shown.
  const TextExtent extent = MeasureText(desc, desc.nCharSet == SYMBOL_CHARSET ? strText : std::string_view(strShown));
  const int nCell = desc.nHeight < 0 ? -desc.nHeight : desc.nHeight;
  // The cell is painted white first, as wide as the text runs.
  m_strBody += FormatC("<rect x=\"%d\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"#ffffff\"/>\n", x, -y,
                       extent.dWidth, nCell);
  // y is the top of the cell, but SVG places text by its baseline, hence the ascent: y = -500 with
  // an ascent of 80 puts the box at 500 and the baseline at 580. xml:space keeps runs of spaces
  // from collapsing.
  m_strBody += FormatC("<text x=\"%d\" y=\"%.1f\" font-family=\"%s\" font-size=\"%.1f\" font-weight=\"%d\"%s fill=\"%s\" "
                       "xml:space=\"preserve\">",
                       x, -y + extent.dAscent, FontFamily(desc).c_str(), extent.dEmSize, desc.nWeight,
                       desc.bItalic ? " font-style=\"italic\"" : "", Colour(GetTextColor()).c_str());
  m_strBody += Escaped(strShown) + "</text>\n";
  return true;
}

bool SvgSurface::LineTo(int x, int y) {
  // Read before the base call, because LineTo moves the current position to its end point.
  const POINT from = GetCurrentPosition();
  Surface::LineTo(x, y);
  m_strBody += FormatC("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"%s/>\n", from.x, -from.y, x, -y, Stroke().c_str());
  return true;
}

bool SvgSurface::Rectangle(int nLeft, int nTop, int nRight, int nBottom) {
  Surface::Rectangle(nLeft, nTop, nRight, nBottom);
  const int x0 = std::min(nLeft, nRight), x1 = std::max(nLeft, nRight);
  // Corners may come in either order, and SVG allows no negative size: nTop -100 and nBottom -300
  // give y 100 and height 200.
  const int y0 = std::min(-nTop, -nBottom), y1 = std::max(-nTop, -nBottom);
  m_strBody += FormatC("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"%s%s/>\n", x0, y0, x1 - x0, y1 - y0,
                       Fill().c_str(), Stroke().c_str());
  return true;
}

bool SvgSurface::Polygon(std::span<const POINT> points) {
  if (!Surface::Polygon(points)) return false;
  std::string strPoints;
  for (const POINT& pt : points) strPoints += FormatC("%s%d,%d", strPoints.empty() ? "" : " ", pt.x, -pt.y);
  m_strBody += "<polygon points=\"" + strPoints + "\"" + Fill() + Stroke() + "/>\n";
  return true;
}

int SvgSurface::StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                              const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) {
  const int nLines =
      Surface::StretchDIBits(xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, pBits, pInfo, nUsage, nRop);
  if (cxDest == 0 || cyDest == 0) return 0;
  // As PNG: the bitmap's own pixels in a twelfth of a BMP's bytes.
  std::string strPacked;
  // Only a view, so strPacked is declared outside the branch below to keep freshly packed bytes
  // alive until they are encoded.
  std::string_view strPng;
  // Matched by the two addresses, not by content: an equal bitmap stored elsewhere is packed anew.
  const auto made = std::find_if(m_madePngs.begin(), m_madePngs.end(),
                                 [&](const MadePng& entry) { return entry.pInfo == pInfo && entry.pBits == pBits; });
  if (made != m_madePngs.end()) {
    strPng = made->png;
  } else {
    strPacked = PackedDibToPng(pInfo, pBits);
    strPng = strPacked;
  }
  if (strPng.empty()) return 0;
  // In SVG y runs down: the page's negative height is a positive one here.
  const int x0 = xDest, y0 = -yDest;
  const int x1 = xDest + cxDest, y1 = -(yDest + cyDest);
  std::string strTransform;
  // A negative extent mirrors the picture about (x0, y0). With yDest -70 and cyDest 50, y0 is 70
  // and y1 is 20: the image is laid out from 70 to 120, and the flip maps 120 to 20.
  if (x1 < x0 || y1 < y0)
    strTransform = FormatC(" transform=\"translate(%d %d) scale(%d %d) translate(%d %d)\"", x0, y0, x1 < x0 ? -1 : 1,
                           y1 < y0 ? -1 : 1, -x0, -y0);
  m_strBody += FormatC("<image x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" preserveAspectRatio=\"none\" "
                       "image-rendering=\"pixelated\" style=\"image-rendering:pixelated\"%s href=\"data:image/png;base64,",
                       x0, y0, std::abs(x1 - x0), std::abs(y1 - y0), strTransform.c_str());
  m_strBody += Base64(strPng) + "\"/>\n";
  return nLines;
}

void SvgSurface::UsePng(const BITMAPINFOHEADER* pInfo, const void* pBits, std::string_view png) {
  m_madePngs.push_back({pInfo, pBits, png});
}

std::string SvgSurface::Document() const {
  std::string str = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  str += FormatC("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%gin\" height=\"%gin\" "
                 "viewBox=\"0 0 %d %d\">\n",
                 m_nWidth / 1000.0, m_nHeight / 1000.0, m_nWidth, m_nHeight);
  // Comes before the body, as it would otherwise cover the drawing.
  str += FormatC("<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", m_nWidth, m_nHeight);
  str += m_strBody;
  str += "</svg>\n";
  return str;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += kDigits[(n >> 6) & 63];
    out += kDigits[n & 63];
  }
  // One or two bytes are left over. One gives two digits and "==", two give three digits and "=":
  // "M" becomes "TQ==", "Ma" becomes "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace platform
