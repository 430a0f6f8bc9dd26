#include "formats/pdf_surface.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "formats/pdf_document.h"
#include "formats/pdf_faces.h"
#include "formats/pdf_piece.h"
#include "graphics/text_measure.h"
#include "text/utf8.h"

namespace platform {
namespace {

void AppendInt(std::string& out, long long n) {
  char sz[24];
  const auto result = std::to_chars(sz, sz + sizeof sz, n);
  out.append(sz, result.ptr);
}

// A code's two bytes in a literal string: half the size of hexadecimal.
// A carriage return would be read as a line end, so it is escaped too.
void AppendCode(PdfPiece& out, unsigned u) {
  const auto Plain = [](unsigned b) { return b != '(' && b != ')' && b != '\\' && b != '\r'; };
  if (Plain(u >> 8) && Plain(u & 0xFF)) {
    out.Pair(static_cast<char>(u >> 8), static_cast<char>(u & 0xFF));
    return;
  }
  for (const unsigned b : {(u >> 8) & 0xFF, u & 0xFF}) {
    const char ch = static_cast<char>(b);
    if (ch == '(' || ch == ')' || ch == '\\') {
      out << '\\' << ch;
    } else if (ch == '\r') {
      out << "\\r";
    } else {
      out << ch;
    }
  }
}

}  // namespace

std::string_view PdfSurface::FontName(int nFace) {
  // The sheet's faces as the content names them.
  static constexpr std::string_view kFaceNames[] = {"/F1 ", "/F2 ", "/F3 "};
  return kFaceNames[nFace];
}

void PdfSurface::AppendFont(std::string& out, int nFace, int nEm) {
  out += FontName(nFace);
  AppendInt(out, nEm);
  out += " Tf ";
}

// The origin sits 0.25 in from the corner, where a typical printer's
// printable area begins; positions are whole 1200ths of an inch, as the
// painter places them on a PDF page.
PdfSurface::PdfSurface(PdfDocument& doc, bool bChainTexts)
    : m_doc(doc), m_mapping{kDpi, kDpi, -kDpi / 4, -kDpi / 4}, m_bChainTexts(bChainTexts) {
  m_strOps.reserve(16 * 1024);
  // What a page of table cells takes, so that it is not grown in steps.
  if (m_bChainTexts) {
    m_strOps.reserve(32 * 1024);
    m_items.reserve(512);
    m_chained.reserve(512);
    m_runs.reserve(512);
    m_elements.reserve(512);
    m_kids.reserve(1024);
  }
}

void PdfSurface::AddKid(int nElement, Kid kid) {
  Element& element = m_elements[static_cast<std::size_t>(nElement)];
  const int nKid = static_cast<int>(m_kids.size());
  m_kids.push_back(kid);
  if (element.nLastKid >= 0) {
    m_kids[static_cast<std::size_t>(element.nLastKid)].nNext = nKid;
  } else {
    element.nFirstKid = nKid;
  }
  element.nLastKid = nKid;
}

void PdfSurface::BeginItem() {
  if (m_bNewRun) {
    m_runs.push_back({m_open.empty() ? -1 : m_open.back()});
    if (!m_open.empty()) AddKid(m_open.back(), {false, static_cast<int>(m_runs.size() - 1)});
    m_bNewRun = false;
  }
  m_nItemBegin = m_strOps.size();
}

void PdfSurface::EndItem() {
  m_items.push_back({m_nItemBegin, m_strOps.size(), static_cast<int>(m_runs.size() - 1)});
}

void PdfSurface::BeginTag(std::string_view strRole, std::string_view strAlt, int nOrder) {
  const int nParent = m_open.empty() ? -1 : m_open.back();
  // A page has a few roles, each given to many elements, most often the
  // role of the element before (a row's cells).
  std::size_t nRole = m_nLastRole;
  if (nRole >= m_roles.size() || m_roles[nRole].strRole != strRole) {
    nRole = 0;
    while (nRole < m_roles.size() && m_roles[nRole].strRole != strRole) ++nRole;
    if (nRole == m_roles.size()) m_roles.push_back({std::string(strRole), PdfName(strRole)});
  }
  m_nLastRole = nRole;
  m_elements.push_back({static_cast<int>(nRole), m_strAlts.size(), strAlt.size(), nOrder, nParent});
  m_strAlts.append(strAlt);
  const int nElement = static_cast<int>(m_elements.size() - 1);
  if (nParent >= 0) AddKid(nParent, {true, nElement});
  m_open.push_back(nElement);
  m_bNewRun = true;
}

void PdfSurface::EndTag() {
  if (!m_open.empty()) m_open.pop_back();
  m_bNewRun = true;
}

void PdfSurface::AppendColour(std::string& out, COLORREF color, const char* pszOperator) {
  // Black and white, the sheet's most colours, as greys.
  if (color == RGB(0, 0, 0) || color == RGB(255, 255, 255)) {
    out += color == 0 ? '0' : '1';
    out += ' ';
    out += pszOperator[1] == 'G' ? 'G' : 'g';
    out += ' ';
    return;
  }
  const auto Component = [&](std::uint8_t n) {
    if (n == 0 || n == 255) {
      out += n == 0 ? '0' : '1';
    } else {
      AppendPdfNumber(out, n / 255.0, 4);
    }
    out += ' ';
  };
  Component(GetRValue(color));
  Component(GetGValue(color));
  Component(GetBValue(color));
  out += pszOperator;
  out += ' ';
}

void PdfSurface::AppendPoint(POINT pt) {
  const POINT device = m_mapping.LPtoDP(pt);
  AppendInt(m_strOps, device.x);
  m_strOps += ' ';
  AppendInt(m_strOps, device.y);
  m_strOps += ' ';
}

void PdfSurface::AppendPen() {
  const HPEN hPen = GetCurrentPen();
  AppendColour(m_strOps, hPen->Color(), "RG");
  // A width in page units, at least one device pixel; one pixel is a
  // hairline, as thin as the device draws.
  const long nPixels = std::lround(m_mapping.ToDeviceX(hPen->Width()));
  AppendInt(m_strOps, nPixels <= 1 ? 0 : nPixels);
  m_strOps += " w 0 J 0 j ";
}

bool PdfSurface::TextOut(int x, int y, std::string_view strText) {
  Surface::TextOut(x, y, strText);
  BeginItem();
  // An empty text draws nothing but keeps its place, so that pages of the
  // same drawing have the same operations.
  if (!strText.empty()) {
    const FontDesc& desc = GetCurrentFont()->Desc();
    const SheetFace face = FaceOf(desc);
    const PdfFace& pdfFace = PdfFaceOf(face);
    // The em is a whole device pixel, chosen so that the cell (ascent
    // plus descent) comes out at the height asked for.
    const double dCell = m_mapping.ToDeviceY(std::abs(desc.nHeight));
    const double dUnits = pdfFace.nUnitsPerEm;
    const double dEm = std::max(1.0, std::round(desc.nHeight > 0 ? dCell * dUnits / (pdfFace.nAscent + pdfFace.nDescent) : dCell));
    std::string& strCids = m_strCids;
    strCids.clear();
    long nAdvance = 0;
    {
      PdfPiece cids(strCids);
      const auto Show = [&](char32_t ch) {
        int nCharAdvance = 0;
        AppendCode(cids, m_doc.Cid(face, ch, nCharAdvance));
        nAdvance += nCharAdvance;
      };
      if (face == SheetFace::Symbol) {
        for (const char ch : strText) Show(static_cast<unsigned char>(ch));
      } else if (std::all_of(strText.begin(), strText.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; })) {
        // Printable ASCII, nearly every text, is shown as it is.
        for (const char ch : strText) Show(static_cast<char32_t>(ch));
      } else {
        const std::string strShown = ShownText(strText);
        std::string_view rest = strShown;
        while (!rest.empty()) {
          const Utf8Sequence character = DecodeUtf8(rest);
          Show(character.nLength == 0 ? char32_t{0xFFFD} : character.cp);
          rest.remove_prefix(character.nLength == 0 ? 1 : character.nLength);
        }
      }
    }
    const POINT topLeft = m_mapping.LPtoDP(POINT{x, y});
    const long long nBaseline = std::llround((topLeft.y + dEm * pdfFace.nAscent / dUnits) * 1000);
    if (m_bChainTexts && !GetTextBacking()) {
      m_strOps += '(';
      m_strOps += strCids;
      m_strOps += ")Tj ";
      EndItem();
      m_items.back().nChained = static_cast<int>(m_chained.size());
      m_chained.push_back({static_cast<int>(face), static_cast<int>(dEm), GetTextColor(), topLeft.x, nBaseline});
      return true;
    }
    // The cell is painted white first, as wide as the text runs, unless
    // the text stands on bare page.
    if (GetTextBacking()) {
      m_strOps += "1 g ";
      AppendInt(m_strOps, topLeft.x);
      m_strOps += ' ';
      AppendInt(m_strOps, topLeft.y);
      m_strOps += ' ';
      AppendPdfNumber(m_strOps, static_cast<double>(nAdvance) * dEm / dUnits);
      m_strOps += ' ';
      AppendPdfNumber(m_strOps, dEm * (pdfFace.nAscent + pdfFace.nDescent) / dUnits);
      m_strOps += " re f ";
    }
    m_strOps += "BT ";
    AppendFont(m_strOps, static_cast<int>(face), static_cast<int>(dEm));
    m_strOps += "1 0 0 -1 ";
    AppendInt(m_strOps, topLeft.x);
    m_strOps += ' ';
    AppendPdfNumber(m_strOps, static_cast<double>(nBaseline) / 1000);
    m_strOps += " Tm ";
    AppendColour(m_strOps, GetTextColor(), "rg");
    m_strOps += '(';
    m_strOps += strCids;
    m_strOps += ") Tj ET\n";
  }
  EndItem();
  return true;
}

bool PdfSurface::LineTo(int x, int y) {
  const POINT from = GetCurrentPosition();
  Surface::LineTo(x, y);
  BeginItem();
  AppendPen();
  AppendPoint(from);
  m_strOps += "m ";
  AppendPoint(POINT{x, y});
  m_strOps += "l S\n";
  EndItem();
  return true;
}

bool PdfSurface::Rectangle(int nLeft, int nTop, int nRight, int nBottom) {
  Surface::Rectangle(nLeft, nTop, nRight, nBottom);
  BeginItem();
  const POINT a = m_mapping.LPtoDP(POINT{nLeft, nTop});
  const POINT b = m_mapping.LPtoDP(POINT{nRight, nBottom});
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  AppendPen();
  if (x1 == x0 || y1 == y0) {
    // A plate with a side of zero shows as the line it collapses to.
    for (const auto& [px, py] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
      AppendInt(m_strOps, px);
      m_strOps += ' ';
      AppendInt(m_strOps, py);
      m_strOps += px == x0 && py == y0 ? " m " : " l S\n";
    }
  } else {
    AppendColour(m_strOps, GetCurrentBrush()->Color(), "rg");
    // The outline lies inside the rectangle: right and bottom are excluded.
    for (const int n : {x0, y0, x1 - 1 - x0, y1 - 1 - y0}) {
      AppendInt(m_strOps, n);
      m_strOps += ' ';
    }
    m_strOps += "re B\n";
  }
  EndItem();
  return true;
}

bool PdfSurface::Polygon(std::span<const POINT> points) {
  if (!Surface::Polygon(points)) return false;
  BeginItem();
  AppendPen();
  AppendColour(m_strOps, GetCurrentBrush()->Color(), "rg");
  for (std::size_t i = 0; i < points.size(); ++i) {
    AppendPoint(points[i]);
    m_strOps += i == 0 ? "m " : "l ";
  }
  AppendPoint(points.front());
  m_strOps += "l h B*\n";
  EndItem();
  return true;
}

int PdfSurface::StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                              const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) {
  const int nLines =
      Surface::StretchDIBits(xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, pBits, pInfo, nUsage, nRop);
  BeginItem();
  const int nName = pInfo && cxSrc != 0 && cySrc != 0 ? m_doc.ImageName(pInfo, pBits) : 0;
  if (nName != 0) {
    const double dWidth = pInfo->biWidth;
    const double dHeight = std::abs(static_cast<double>(pInfo->biHeight));
    // The source's top-left lands on the destination's first corner and its
    // bottom-right on the opposite one; opposite signs mirror.
    const POINT p0 = m_mapping.LPtoDP(POINT{xDest, yDest});
    const POINT p1 = m_mapping.LPtoDP(POINT{xDest + cxDest, yDest + cyDest});
    const double dTop = pInfo->biHeight > 0 ? dHeight - ySrc - cySrc : ySrc;
    const double kx = static_cast<double>(p1.x - p0.x) / cxSrc;
    const double ky = static_cast<double>(p1.y - p0.y) / cySrc;
    const bool bWhole = xSrc == 0 && dTop == 0 && cxSrc == dWidth && cySrc == dHeight;
    m_strOps += "q ";
    if (!bWhole) {
      AppendInt(m_strOps, std::min(p0.x, p1.x));
      m_strOps += ' ';
      AppendInt(m_strOps, std::min(p0.y, p1.y));
      m_strOps += ' ';
      AppendInt(m_strOps, std::abs(p1.x - p0.x));
      m_strOps += ' ';
      AppendInt(m_strOps, std::abs(p1.y - p0.y));
      m_strOps += " re W n ";
    }
    // The image's unit square, its top row at v = 1, onto the whole picture.
    const double ox = p0.x - xSrc * kx, oy = p0.y - dTop * ky;
    for (const double d : {dWidth * kx, 0.0, 0.0, -dHeight * ky, ox, oy + dHeight * ky}) {
      AppendPdfNumber(m_strOps, d, 4);
      m_strOps += ' ';
    }
    m_strOps += "cm /Im";
    AppendInt(m_strOps, nName);
    m_strOps += " Do Q\n";
  }
  EndItem();
  return nName != 0 ? nLines : 0;
}

}  // namespace platform
