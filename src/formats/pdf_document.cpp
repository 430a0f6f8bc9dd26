/*
 * Turns drawn pages into a tagged PDF, written object by object as the pages come. AddPage writes
 * a surface's items as one content stream with marked content, then the structure elements that
 * point back at those marks. Characters and images are recorded through FirstCid and ImageName in
 * tables that Finish turns into fonts and resources. Numbers for the shared objects are reserved
 * at the start, so pages can refer to bodies that follow at the end. PdfTemplate finds what two
 * drawings have in common, so that such parts can be stored once as forms.
 */
#include "formats/pdf_document.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "formats/pdf_faces.h"
#include "formats/pdf_piece.h"
#include "formats/png_encoder.h"
#include "formats/truetype_cut.h"
#include "text/c_format.h"
#include "text/symbol_encoding.h"
#include "text/utf8.h"

namespace platform {
namespace {

std::string Ref(std::uint32_t n) { return std::to_string(n) + " 0 R"; }

// Thousandths as a decimal, as AppendPdfNumber writes them.
void AppendThousandths(PdfPiece& piece, long long n) {
  // The sign goes out on its own, because -5 / 1000 is 0 and would lose it: -5 gives -0.005.
  if (n < 0) {
    piece << '-';
    n = -n;
  }
  piece.Int(n / 1000);
  long long nFraction = n % 1000;
  if (nFraction == 0) return;
  char sz[4] = {'.', static_cast<char>('0' + nFraction / 100), static_cast<char>('0' + nFraction / 10 % 10),
                static_cast<char>('0' + nFraction % 10)};
  std::size_t nLength = 4;
  while (sz[nLength - 1] == '0') --nLength;
  piece << std::string_view(sz, nLength);
}

void AppendRef(std::string& out, std::uint32_t n) {
  char sz[16];
  const auto result = std::to_chars(sz, sz + sizeof sz, n);
  out.append(sz, result.ptr);
  out += " 0 R";
}

// What a tag of this role holds is page furniture, outside the structure.
constexpr std::string_view kArtifact = "Artifact";

// A CID font's codes are two bytes: the characters a face lacks take the
// codes after its own, up to the last.
constexpr std::uint32_t kLastCid = 0xFFFF;

// Reads four bytes, highest first, as PNG stores numbers: 00 00 02 58 is 600. The caller makes
// sure that all four lie within b.
std::uint32_t U32(std::string_view b, std::size_t i) {
  std::uint32_t n = 0;
  for (std::size_t k = 0; k < 4; ++k) n = (n << 8) | static_cast<unsigned char>(b[i + k]);
  return n;
}

// A PNG file's picture as a PDF image takes it: its packed rows (zlib, with
// PNG's row filters, which FlateDecode's predictor undoes) and how to read them.
struct PngImage {
  std::uint32_t nWidth = 0, nHeight = 0;
  int nDepth = 0, nColourType = -1;
  // A view into the PNG's bytes, which must outlive this struct; the rows are copied, since
  // several IDAT chunks may share them.
  std::string_view palette;
  std::string strData;
};

std::optional<PngImage> ReadPng(std::string_view png) {
  if (png.size() < 8 || png.substr(0, 8) != "\x89PNG\r\n\x1A\n") return std::nullopt;
  PngImage image;
  std::size_t i = 8;
  while (i + 12 <= png.size()) {
    const std::uint32_t nLength = U32(png, i);
    // Compared by subtraction, which cannot go below zero under the loop's condition; a length
    // reaching past the file ends the reading.
    if (nLength > png.size() - i - 12) return std::nullopt;
    const std::string_view type = png.substr(i + 4, 4), data = png.substr(i + 8, nLength);
    if (type == "IHDR" && nLength >= 13) {
      image.nWidth = U32(data, 0);
      image.nHeight = U32(data, 4);
      image.nDepth = static_cast<unsigned char>(data[8]);
      image.nColourType = static_cast<unsigned char>(data[9]);
      if (data[12] != 0) return std::nullopt;  // interlaced
    } else if (type == "PLTE") {
      image.palette = data;
    } else if (type == "IDAT") {
      image.strData.append(data);
    }
    i += 12 + nLength;
  }
  if (image.nWidth == 0 || image.nHeight == 0 || image.strData.empty()) return std::nullopt;
  // Grey, RGB and palette pictures pass; types 4 and 6 mix alpha into the rows, which a PDF image
  // takes only separately.
  if (image.nColourType != 0 && image.nColourType != 2 && image.nColourType != 3) return std::nullopt;
  if (image.nColourType == 3 && image.palette.empty()) return std::nullopt;
  return image;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    out += kDigits[static_cast<unsigned char>(ch) >> 4];
    out += kDigits[static_cast<unsigned char>(ch) & 15];
  }
  return out;
}

void AppendHex4(std::string& out, unsigned u) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(u >> shift) & 15];
}

void AppendUtf16(std::string& out, char32_t ch) {
  if (ch < 0x10000) {
    AppendHex4(out, static_cast<unsigned>(ch));
  } else {
    // Beyond the first plane a character takes a surrogate pair: U+1F600 leaves 0xF600, whose
    // upper bits give D83D and lower ten bits DE00.
    ch -= 0x10000;
    AppendHex4(out, 0xD800 + static_cast<unsigned>(ch >> 10));
    AppendHex4(out, 0xDC00 + static_cast<unsigned>(ch & 0x3FF));
  }
}

// The code point a character of the face stands for in the text layer.
char32_t TextOf(SheetFace face, char32_t ch) {
  if (face != SheetFace::Symbol) return ch;
  return SymbolCharToUnicode(static_cast<unsigned char>(ch));
}

// A digest for the file's identifier, from what makes the file.
std::uint64_t Fnv(std::uint64_t nHash, std::string_view bytes) {
  for (const char ch : bytes) nHash = (nHash ^ static_cast<unsigned char>(ch)) * 0x100000001B3ull;
  return nHash;
}

}  // namespace

// ---------------------------------------------------------------------------

PdfTemplate::PdfTemplate(const PdfSurface& a, const PdfSurface& b) {
  // The first drawing's shape is stored before the second is looked at, because SameShape compares
  // against these members. Where the shapes differ, m_segmentAt stays at -1 throughout and no
  // forms are offered.
  for (const PdfSurface::Item& item : a.m_items) {
    m_runOfItem.push_back(item.nRun);
    m_itemBegin.push_back(item.nBegin);
    m_itemEnd.push_back(item.nEnd);
  }
  for (const PdfSurface::Run& run : a.m_runs) m_elementOfRun.push_back(run.nElement);
  for (const auto& element : a.m_elements) m_roles.emplace_back(a.RoleOf(element));
  m_segmentAt.assign(a.m_items.size(), -1);
  if (!SameShape(b)) return;
  // A segment: operations alike in both drawings, one after the other in
  // one run, worth a form of their own.
  constexpr std::size_t kMinBytes = 64;
  std::size_t i = 0;
  while (i < a.m_items.size()) {
    // A chained text takes its font and place from the texts before it:
    // never part of a form.
    const auto Alike = [&](std::size_t n) {
      return a.m_items[n].nChained < 0 && b.m_items[n].nChained < 0 && !a.ItemBytes(a.m_items[n]).empty() &&
             a.ItemBytes(a.m_items[n]) == b.ItemBytes(b.m_items[n]);
    };
    if (!Alike(i)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    std::string strBytes;
    // Stretches over equal items but stops at the end of the run: each run has its own marked
    // content, which a form must not cross.
    while (j < a.m_items.size() && a.m_items[j].nRun == a.m_items[i].nRun && Alike(j)) {
      strBytes.append(a.ItemBytes(a.m_items[j]));
      ++j;
    }
    if (strBytes.size() >= kMinBytes) {
      // Only a segment's first item points to it. Three equal items of 30 bytes from item 3 make
      // 90 bytes: m_segmentAt[3] gets the index, items 4 and 5 keep -1. Two such items, 60 bytes,
      // stay plain.
      m_segmentAt[i] = static_cast<int>(m_segments.size());
      m_segments.push_back({i, j - i, std::move(strBytes)});
    }
    i = j;
  }
}

// Sizes are compared first, so the loops stay within both sides. Equal shape means the same run
// for each item and the same element and role behind it; the bytes may differ, and AddPage
// compares them itself.
bool PdfTemplate::SameShape(const PdfSurface& page) const {
  if (page.m_items.size() != m_runOfItem.size() || page.m_runs.size() != m_elementOfRun.size() ||
      page.m_elements.size() != m_roles.size())
    return false;
  for (std::size_t i = 0; i < m_runOfItem.size(); ++i)
    if (page.m_items[i].nRun != m_runOfItem[i]) return false;
  for (std::size_t i = 0; i < m_elementOfRun.size(); ++i)
    if (page.m_runs[i].nElement != m_elementOfRun[i]) return false;
  for (std::size_t i = 0; i < m_roles.size(); ++i)
    if (page.RoleOf(page.m_elements[i]) != m_roles[i]) return false;
  return true;
}

// ---------------------------------------------------------------------------

PdfDocument::PdfDocument(PdfSink& sink, PdfInfo info) : m_file(sink), m_info(std::move(info)) {
  // Only the numbers are taken here: pages refer to the page tree and the resources long before
  // Finish can write them.
  m_nCatalog = m_file.Reserve();
  m_nPages = m_file.Reserve();
  m_nResources = m_file.Reserve();
  m_nInfo = m_file.Reserve();
  m_nStructRoot = m_file.Reserve();
  m_nDocumentElement = m_file.Reserve();
  m_nOutlines = m_file.Reserve();
  for (FaceUse& use : m_faces) use.used.assign(kLastCid + 1, false);
}

PdfDocument::~PdfDocument() = default;

// Offers a PNG already made for a bitmap, to spare ImageName the packing. It must come before
// ImageName first meets that bitmap, and the match is by the two addresses, not the pixels.
void PdfDocument::UsePng(const BITMAPINFOHEADER* pInfo, const void* pBits, std::string_view png) {
  m_madePngs.push_back({pInfo, pBits, png});
}

// Remembers what NewCid gives in use.first, the code in the low 16 bits and the advance in the
// high 16: code 5 with advance 600 becomes 0x02580005. Code 0 is not remembered, nor an advance
// that does not fit.
std::uint16_t PdfDocument::FirstCid(SheetFace face, char32_t ch, int& nAdvance) {
  FaceUse& use = m_faces[static_cast<int>(face)];
  const std::uint16_t nCid = NewCid(face, ch, nAdvance);
  if (ch < use.first.size() && nCid != 0 && nAdvance >= 0 && nAdvance < 0x10000)
    use.first[ch] = nCid | (static_cast<std::uint32_t>(nAdvance) << 16);
  return nCid;
}

// Gives the code a character is shown by and marks it used, which WriteFaces later goes by. Codes
// start at 1, and 0 means the missing glyph. nAdvance is set on every path, also when 0 comes
// back.
std::uint16_t PdfDocument::NewCid(SheetFace face, char32_t ch, int& nAdvance) {
  const PdfFace& pdfFace = PdfFaceOf(face);
  FaceUse& use = m_faces[static_cast<int>(face)];
  if (use.nFont == 0) use.nFont = m_file.Reserve();
  // The face's own characters have the codes of their place in its table,
  // the same in every file.
  const auto it = std::lower_bound(pdfFace.chars.begin(), pdfFace.chars.end(), ch,
                                   [](const PdfFaceChar& entry, char32_t c) { return entry.ch < c; });
  if (it != pdfFace.chars.end() && it->ch == ch) {
    // The search needs the table sorted by ch. Its third entry has code 3, and WriteFaces counts
    // the same way when it fills charOf.
    const auto nCid = static_cast<std::uint16_t>(it - pdfFace.chars.begin() + 1);
    use.used[nCid] = true;
    nAdvance = pdfFace.advances[it->nGlyph];
    return nCid;
  }
  // One the face lacks is drawn as the face's box, as wide as the sheet's
  // measure takes it, with a code of its own that the text layer reads as
  // the character.
  nAdvance = AdvanceOf(MetricsOf(face), ch);
  if (const auto found = use.extra.find(ch); found != use.extra.end()) return found->second;
  if (use.nNextExtra == 0) use.nNextExtra = static_cast<std::uint16_t>(pdfFace.chars.size() + 1);
  // The last code given is 0xFFFE; the counter then rests at 0xFFFF and cannot wrap round to codes
  // in use. A counter still 0 here means the face's own table fills the range.
  if (use.nNextExtra == 0 || use.nNextExtra > kLastCid - 1) return 0;  // no code left: the box alone
  const std::uint16_t nCid = use.nNextExtra++;
  use.extra.emplace(ch, nCid);
  use.used[nCid] = true;
  return nCid;
}

// Writes a bitmap as an image object the first time it is met and returns the number for its name,
// or 0 if it could not be read. Known again by its addresses, it is stored once.
int PdfDocument::ImageName(const BITMAPINFOHEADER* pInfo, const void* pBits) {
  for (const Image& image : m_images)
    if (image.pInfo == pInfo && image.pBits == pBits) return image.nName;
  std::string_view png;
  std::string strPacked;
  const auto made = std::find_if(m_madePngs.begin(), m_madePngs.end(),
                                 [&](const MadePng& entry) { return entry.pInfo == pInfo && entry.pBits == pBits; });
  if (made != m_madePngs.end()) {
    png = made->png;
  } else {
    strPacked = PackedDibToPng(pInfo, pBits);
    png = strPacked;
  }
  // The palette in the result looks into png, so strPacked has to live until the dictionary is
  // finished.
  const std::optional<PngImage> image = ReadPng(png);
  if (!image) return 0;
  const int nColours = image->nColourType == 2 ? 3 : 1;
  std::string strDict = FormatC("/Type /XObject /Subtype /Image /Width %u /Height %u /BitsPerComponent %d /ColorSpace ",
                                image->nWidth, image->nHeight, image->nDepth);
  if (image->nColourType == 3) {
    // An indexed colour space is given its highest index, not its count: 48 palette bytes are 16
    // colours, so 15.
    strDict += FormatC("[/Indexed /DeviceRGB %zu <", image->palette.size() / 3 - 1) + Hex(image->palette) + ">]";
  } else {
    strDict += image->nColourType == 2 ? "/DeviceRGB" : "/DeviceGray";
  }
  strDict += FormatC(" /Filter /FlateDecode /DecodeParms <</Predictor 15 /Colors %d /BitsPerComponent %d /Columns %u>>",
                     nColours, image->nDepth, image->nWidth);
  const std::uint32_t nObject = m_file.Reserve();
  m_file.RawStream(nObject, strDict, image->strData);
  m_images.push_back({pInfo, pBits, nObject, m_nNextName++});
  return m_images.back().nName;
}

// Writes the content stream first, which settles the marked-content number of each run, then the
// elements that refer to those numbers, then the parent array and the page. pTemplate may be null;
// it keeps object numbers of this file, so it must not serve two documents.
void PdfDocument::AddPage(const PdfSurface& page, PdfTemplate* pTemplate) {
  // The page's index is also its /StructParents key. Finish numbers the parent tree by the same
  // index, so m_pages and m_parentArrays must grow together.
  const auto nPage = static_cast<std::uint32_t>(m_pages.size());
  // Numbers in the order the objects are written: the contents, then the
  // structure, the parent array and the page, one after another in one
  // object stream, which the cross-reference keeps as one run.
  const std::uint32_t nContents = m_file.Reserve();

  // Forms hold no chained text, and a form's drawing leaves the state as
  // it found it: the texts after one are placed as they would be without.
  const bool bTemplate = pTemplate && pTemplate->SameShape(page);
  // The page's device space: 1200ths of an inch, y down from the top.
  std::string& content = m_strContent;
  // The scale is 72 / 1200, and 792 points is the sheet's height: device point (1200, 1200) lands
  // at (72, 720), an inch from the left and the top.
  content = "0.06 0 0 -0.06 0 792 cm\n";
  // Two directions of one mapping: run to marked-content number, -1 where it has none, and number
  // to element. The first gives elements their kids, the second becomes the parent array.
  std::vector<int> mcidOfRun(page.m_runs.size(), -1);
  std::vector<int> elementOfMcid;
  // Chained texts: a text object open across runs of texts alone, and the
  // text state the content has set, where it is known.
  PdfPiece piece(content);
  bool bInText = false;
  bool bPlaced = false;
  int nFace = -1, nEm = 0;
  COLORREF fill = 0;
  bool bFillKnown = false;
  int xLine = 0;
  long long nYLine = 0;
  const auto AppendChained = [&](const PdfSurface::Item& shown) {
    const PdfSurface::ChainedText& item = page.m_chained[static_cast<std::size_t>(shown.nChained)];
    if (item.nFace != nFace || item.nEm != nEm) {
      piece << PdfSurface::FontName(item.nFace);
      piece.Int(item.nEm) << " Tf ";
      nFace = item.nFace;
      nEm = item.nEm;
    }
    if (!bFillKnown || item.color != fill) {
      // AppendColour writes into content directly, past piece, so what piece still holds must go
      // in first to keep the order.
      piece.Flush();
      PdfSurface::AppendColour(content, item.color, "rg");
      fill = item.color;
      bFillKnown = true;
    }
    // From the last text's line start: Td moves by (tx, -ty) in the
    // flipped text space.
    if (bPlaced) {
      // With the last text at x 1000, y 2000 and this one at x 1300, y 2150, this writes 300 -150
      // Td.
      piece.Int(item.x - xLine) << ' ';
      AppendThousandths(piece, nYLine - item.nY);
      piece << " Td";
    } else {
      // The first text in a text object is placed absolutely. The -1 turns the y axis back, since
      // the page's flipped matrix would put the letters upside down.
      piece << "1 0 0 -1 ";
      piece.Int(item.x) << ' ';
      AppendThousandths(piece, item.nY);
      piece << " Tm";
    }
    bPlaced = true;
    xLine = item.x;
    nYLine = item.nY;
    piece << page.ItemBytes(shown);
  };
  std::size_t i = 0;
  while (i < page.m_items.size()) {
    // Looks ahead over the whole run before writing, because the marks and the text object around
    // it depend on whether it has bytes and whether they are chained texts alone.
    const int nRun = page.m_items[i].nRun;
    std::size_t nEnd = i;
    bool bInk = false;
    bool bTextsAlone = true;
    while (nEnd < page.m_items.size() && page.m_items[nEnd].nRun == nRun) {
      const PdfSurface::Item& item = page.m_items[nEnd];
      const bool bItemInk = item.nEnd > item.nBegin;
      bInk = bInk || bItemInk;
      bTextsAlone = bTextsAlone && (!bItemInk || item.nChained >= 0);
      ++nEnd;
    }
    if (!bInk) {
      i = nEnd;
      continue;
    }
    // A text object nests around marked content or inside it, never across.
    if (bInText && !bTextsAlone) {
      piece << "ET\n";
      bInText = false;
    }
    if (!bInText && bTextsAlone) {
      piece << "BT\n";
      bInText = true;
      // BT resets the text position but not the font or fill, so only the place has to be set
      // anew.
      bPlaced = false;
    }
    int nElement = page.m_runs[static_cast<std::size_t>(nRun)].nElement;
    // Artifacts are treated like runs without an element: they take no number, so no structure
    // element can claim them.
    if (nElement >= 0 && page.RoleOf(page.m_elements[static_cast<std::size_t>(nElement)]) == kArtifact) nElement = -1;
    if (nElement < 0) {
      piece << "/Artifact BMC ";
    } else {
      // Numbers count up from 0 within the page over tagged runs alone: if run 1 of runs 0 to 2 is
      // an artifact, runs 0 and 2 get 0 and 1.
      mcidOfRun[static_cast<std::size_t>(nRun)] = static_cast<int>(elementOfMcid.size());
      piece << page.m_roles[static_cast<std::size_t>(page.m_elements[static_cast<std::size_t>(nElement)].nRole)].strName;
      piece << "<</MCID ";
      piece.Int(static_cast<long long>(elementOfMcid.size())) << ">>BDC ";
      elementOfMcid.push_back(nElement);
    }
    while (i < nEnd) {
      const PdfSurface::Item& item = page.m_items[i];
      if (item.nChained >= 0) {
        if (!bInText) {
          piece << "BT ";
          bPlaced = false;
        }
        AppendChained(item);
        if (!bInText) piece << " ET\n";
        ++i;
        continue;
      }
      // What another operation sets is not followed: the next text sets
      // its own.
      if (item.nEnd > item.nBegin) {
        nFace = -1;
        bFillKnown = false;
      }
      const int nSegment = bTemplate ? pTemplate->m_segmentAt[i] : -1;
      if (nSegment >= 0) {
        PdfTemplate::Segment& segment = pTemplate->m_segments[static_cast<std::size_t>(nSegment)];
        std::size_t nOffset = 0;
        bool bSame = true;
        // The template compared two drawings, and this page may differ from both, so the bytes are
        // checked again. While the pieces match, nOffset stays within strBytes, as compare needs.
        for (std::size_t k = 0; bSame && k < segment.nCount; ++k) {
          const std::string_view bytes = page.ItemBytes(page.m_items[i + k]);
          bSame = segment.strBytes.compare(nOffset, bytes.size(), bytes) == 0;
          nOffset += bytes.size();
        }
        // The length counts too: pieces of 30, 30 and 10 bytes could each match a 90-byte segment
        // as far as they go, yet end at 70.
        if (bSame && nOffset == segment.strBytes.size()) {
          // The form is written on first use and its number kept in the template, so later pages
          // only name it. It can go out mid-page because the content is still gathered in memory.
          if (segment.nForm == 0) {
            segment.nForm = m_file.Reserve();
            segment.nName = m_nNextName++;
            m_file.Stream(segment.nForm,
                          "/Type /XObject /Subtype /Form /BBox [0 0 10200 13200] /Resources " + Ref(m_nResources),
                          segment.strBytes, PdfFile::Packing::Small);
            m_forms.emplace_back(segment.nName, segment.nForm);
          }
          piece << "/Fm";
          piece.Int(segment.nName) << " Do\n";
          // Cannot run past nEnd: a segment lies within one run, and SameShape has found the same
          // runs on this page.
          i += segment.nCount;
          continue;
        }
      }
      piece << page.ItemBytes(item);
      ++i;
    }
    piece << "EMC\n";
  }
  if (bInText) piece << "ET\n";
  piece.Flush();
  m_file.Stream(nContents, "", content, PdfFile::Packing::Fast);

  // The structure: an object for each element that holds anything,
  // numbered in order, the page's section at the top. An element comes
  // after its parent, so the children are known first from the end.
  const auto Kids = [&](const PdfSurface::Element& element, auto&& visit) {
    for (int k = element.nFirstKid; k >= 0; k = page.m_kids[static_cast<std::size_t>(k)].nNext)
      visit(page.m_kids[static_cast<std::size_t>(k)]);
  };
  std::vector<bool> holds(page.m_elements.size(), false);
  for (std::size_t e = page.m_elements.size(); e-- > 0;) {
    const PdfSurface::Element& element = page.m_elements[e];
    if (page.RoleOf(element) == kArtifact) continue;
    bool bHolds = element.nAltLength > 0;
    Kids(element, [&](const PdfSurface::Kid& kid) {
      bHolds = bHolds || (kid.bElement ? holds[static_cast<std::size_t>(kid.nIndex)]
                                       : mcidOfRun[static_cast<std::size_t>(kid.nIndex)] >= 0);
    });
    holds[e] = bHolds;
  }
  // 0 marks an element without an object. The numbers are reserved before any body is written,
  // since parents name their kids and kids their parent.
  std::vector<std::uint32_t> objectOf(page.m_elements.size(), 0);
  for (std::size_t e = 0; e < page.m_elements.size(); ++e)
    if (holds[e]) objectOf[e] = m_file.Reserve();
  const std::uint32_t nParentArray = m_file.Reserve();
  const std::uint32_t nPageObject = m_file.Reserve();
  m_pages.push_back(nPageObject);
  m_parentArrays.push_back(nParentArray);
  std::vector<PdfSurface::Kid> kids;
  for (std::size_t e = 0; e < page.m_elements.size(); ++e) {
    if (!holds[e]) continue;
    const PdfSurface::Element& element = page.m_elements[e];
    kids.clear();
    bool bOrdered = false;
    Kids(element, [&](const PdfSurface::Kid& kid) {
      if (kid.bElement ? !holds[static_cast<std::size_t>(kid.nIndex)] : mcidOfRun[static_cast<std::size_t>(kid.nIndex)] < 0)
        return;
      kids.push_back(kid);
      bOrdered = bOrdered || (kid.bElement && page.m_elements[static_cast<std::size_t>(kid.nIndex)].nOrder != 0);
    });
    // Most elements (a table's cells, its rows) keep their kids in the
    // order drawn: sorted only where an order says otherwise.
    if (bOrdered) {
      const auto Order = [&](const PdfSurface::Kid& kid) {
        return kid.bElement ? page.m_elements[static_cast<std::size_t>(kid.nIndex)].nOrder : 0;
      };
      // Marked content counts as order 0, and equal orders stay as drawn: an element of order 2, a
      // run and an element of order 1 become the run, 1, 2.
      std::stable_sort(kids.begin(), kids.end(),
                       [&](const PdfSurface::Kid& x, const PdfSurface::Kid& y) { return Order(x) < Order(y); });
    }
    const std::string_view strRole = page.RoleOf(element);
    std::string& strBody = m_file.BeginPacked(objectOf[e]);
    {
      PdfPiece body(strBody);
      body << "<</S" << page.m_roles[static_cast<std::size_t>(element.nRole)].strName << "/P ";
      if (element.nParent < 0) {
        body.Ref(m_nDocumentElement);
        m_pageElements.push_back(objectOf[e]);
        // The page is the section's, which its elements take from it.
        body << "/Pg ";
        body.Ref(nPageObject);
      } else {
        body.Ref(objectOf[static_cast<std::size_t>(element.nParent)]);
      }
      if (element.nAltLength > 0)
        body << (strRole == "Figure" ? "/Alt" : "/ActualText") << PdfTextString(page.AltOf(element));
      // A single kid stands alone, most cells' one run.
      body << (kids.size() == 1 ? "/K " : "/K[");
      for (std::size_t k = 0; k < kids.size(); ++k) {
        if (k > 0) body << ' ';
        if (kids[k].bElement) {
          body.Ref(objectOf[static_cast<std::size_t>(kids[k].nIndex)]);
        } else {
          body.Int(mcidOfRun[static_cast<std::size_t>(kids[k].nIndex)]);
        }
      }
      // With no kids, as where only an alternative text keeps the element, this closes an empty
      // array.
      body << (kids.size() == 1 ? ">>" : "]>>");
    }
    m_file.EndPacked();
  }
  {
    std::string& strArray = m_file.BeginPacked(nParentArray);
    PdfPiece array(strArray);
    array << '[';
    // Entry k is the element that holds marked content k, the way back from a mark on the page to
    // the structure.
    for (std::size_t k = 0; k < elementOfMcid.size(); ++k) {
      if (k > 0) array << ' ';
      array.Ref(objectOf[static_cast<std::size_t>(elementOfMcid[k])]);
    }
    array << ']';
  }
  m_file.EndPacked();
  m_file.Object(nPageObject, "<</Type /Page /Parent " + Ref(m_nPages) + " /MediaBox [0 0 612 792] /Resources " +
                                 Ref(m_nResources) + " /Contents " + Ref(nContents) + " /StructParents " +
                                 std::to_string(nPage) + " /Tabs /S>>");
}

// Links one outline entry to its neighbours. Calls must follow the order of the bookmarks, because
// m_nLastBookmark still names the entry before while /Prev is written. An nNext of 0 marks the
// last entry.
void PdfDocument::WriteBookmark(const Bookmark& item, std::uint32_t nNext) {
  // A package has one a panel: written straight into the object stream.
  std::string& strBody = m_file.BeginPacked(item.nObject);
  strBody += "<</Title";
  strBody += PdfTextString(item.strTitle);
  strBody += "/Parent ";
  AppendRef(strBody, m_nOutlines);
  if (item.nObject != m_nFirstBookmark) {
    strBody += "/Prev ";
    AppendRef(strBody, m_nLastBookmark);
  }
  if (nNext != 0) {
    strBody += "/Next ";
    AppendRef(strBody, nNext);
  }
  strBody += "/Dest[";
  AppendRef(strBody, item.nPage);
  strBody += "/XYZ null null null]>>";
  m_file.EndPacked();
  m_nLastBookmark = item.nObject;
}

void PdfDocument::AddBookmark(std::string_view strTitle, std::size_t nPage) {
  // A bookmark needs its page's object number, so the page has to be added first; an index beyond
  // the pages is ignored.
  if (nPage >= m_pages.size()) return;
  // Each is written once the next one shows it has a successor.
  const std::uint32_t nObject = m_file.Reserve();
  // Adding A, B and C writes A when B comes, B when C comes, and C in Finish with no successor.
  if (m_pendingBookmark) WriteBookmark(*m_pendingBookmark, nObject);
  if (m_nFirstBookmark == 0) m_nFirstBookmark = nObject;
  if (!m_pendingBookmark) m_pendingBookmark.emplace();
  m_pendingBookmark->strTitle.assign(strTitle);
  m_pendingBookmark->nPage = m_pages[nPage];
  m_pendingBookmark->nObject = nObject;
  ++m_nBookmarks;
}

// Writes a font for each face in use, cut down to the characters asked for, so it must run when
// the used flags are complete. One pass over the codes collects widths, glyphs, the text layer's
// map and the subset's key.
void PdfDocument::WriteFaces() {
  for (int f = 0; f < 3; ++f) {
    FaceUse& use = m_faces[f];
    if (use.nFont == 0) continue;
    const auto face = static_cast<SheetFace>(f);
    const PdfFace& pdfFace = PdfFaceOf(face);
    const std::uint32_t nCidFont = m_file.Reserve(), nDescriptor = m_file.Reserve(), nProgram = m_file.Reserve(),
                        nCidToGid = m_file.Reserve(), nToUnicode = m_file.Reserve();
    std::vector<bool> keep(pdfFace.advances.size(), false);
    std::vector<char32_t> charOf(kLastCid + 1, 0);
    std::uint32_t nMaxCid = 0;
    for (std::size_t c = 0; c < pdfFace.chars.size(); ++c) charOf[c + 1] = pdfFace.chars[c].ch;
    for (const auto& [ch, nCid] : use.extra) charOf[nCid] = ch;
    std::string strMap;
    std::string strWidths = "[";
    std::string strUnicode;
    std::size_t nUnicode = 0;
    std::string strSubsetKey;
    // PDF measures glyphs in thousandths of the em: in a face of 2048 units, an advance of 1024
    // becomes 500.
    const double dScale = 1000.0 / pdfFace.nUnitsPerEm;
    for (std::uint32_t nCid = 1; nCid <= kLastCid; ++nCid) {
      if (!use.used[nCid]) continue;
      nMaxCid = nCid;
      const char32_t ch = charOf[nCid];
      const std::uint16_t nGlyph = pdfFace.GlyphOf(ch);
      if (nGlyph < keep.size()) keep[nGlyph] = true;
      // A character without a glyph takes the width NewCid reported for it, so the viewer moves on
      // as far as the layout assumed.
      const int nAdvance = nGlyph != 0 ? pdfFace.advances[nGlyph] : AdvanceOf(MetricsOf(face), ch);
      strWidths += std::to_string(nCid) + " [";
      AppendPdfNumber(strWidths, nAdvance * dScale);
      strWidths += "] ";
      // A bfchar block may hold at most 100 entries. Each is opened as if full, and the last count
      // is put right after the loop: 250 characters make blocks of 100, 100 and 50.
      if (nUnicode % 100 == 0) strUnicode += nUnicode == 0 ? "" : "endbfchar\n";
      if (nUnicode % 100 == 0) strUnicode += "100 beginbfchar\n";
      strUnicode += '<';
      AppendHex4(strUnicode, nCid);
      strUnicode += "> <";
      AppendUtf16(strUnicode, TextOf(face, ch));
      strUnicode += ">\n";
      ++nUnicode;
      strSubsetKey += std::to_string(nCid) + ',';
    }
    strWidths += "]";
    // Two bytes a code, highest first, so a code's entry lies at twice its value and unused codes
    // must be filled too. Glyph 300 is stored as 01 2C.
    for (std::uint32_t nCid = 0; nCid <= nMaxCid; ++nCid) {
      const std::uint16_t nGlyph = nCid == 0 ? 0 : pdfFace.GlyphOf(charOf[nCid]);
      strMap += static_cast<char>(nGlyph >> 8);
      strMap += static_cast<char>(nGlyph & 0xFF);
    }
    // The count of the last block is what it holds.
    if (nUnicode > 0) {
      const std::size_t nLast = nUnicode % 100 == 0 ? 100 : nUnicode % 100;
      const std::size_t nAt = strUnicode.rfind("100 beginbfchar\n");
      strUnicode.replace(nAt, 3, std::to_string(nLast));
      strUnicode += "endbfchar\n";
    }
    // A subset is named with a tag of six capitals of its own.
    std::uint64_t nHash = Fnv(0xCBF29CE484222325ull, strSubsetKey);
    std::string strName;
    // Takes base-26 digits from the low end: a hash of 27 would give BBAAAA. The same set of codes
    // gives the same tag.
    for (int k = 0; k < 6; ++k, nHash /= 26) strName += static_cast<char>('A' + nHash % 26);
    strName += "+";
    strName += pdfFace.strPostScriptName;
    const std::string strBaseFont = PdfName(strName);

    m_file.Object(use.nFont, "<</Type /Font /Subtype /Type0 /BaseFont " + strBaseFont +
                                 " /Encoding /Identity-H /DescendantFonts [" + Ref(nCidFont) + "] /ToUnicode " +
                                 Ref(nToUnicode) + ">>");
    m_file.Object(nCidFont, "<</Type /Font /Subtype /CIDFontType2 /BaseFont " + strBaseFont +
                                " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " +
                                Ref(nDescriptor) + " /DW 1000 /W " + strWidths + " /CIDToGIDMap " + Ref(nCidToGid) + ">>");
    std::string strDescriptor = "<</Type /FontDescriptor /FontName " + strBaseFont + " /Flags " +
                                std::to_string(pdfFace.nFlags) + " /FontBBox [";
    for (const int n : pdfFace.box) {
      AppendPdfNumber(strDescriptor, n * dScale, 0);
      strDescriptor += ' ';
    }
    strDescriptor += "] /ItalicAngle " + std::to_string(pdfFace.nItalicAngle) + " /Ascent ";
    AppendPdfNumber(strDescriptor, pdfFace.nBoxAscent * dScale, 2);
    strDescriptor += " /Descent ";
    AppendPdfNumber(strDescriptor, -pdfFace.nBoxDescent * dScale, 2);
    strDescriptor += " /CapHeight ";
    AppendPdfNumber(strDescriptor, pdfFace.nCapHeight * dScale, 0);
    strDescriptor += " /StemV 80 /FontFile2 " + Ref(nProgram) + ">>";
    m_file.Object(nDescriptor, strDescriptor);
    // strMap holds the face's own glyph numbers, so the cut program has to keep them unchanged.
    const std::string strProgram = CutTrueType(pdfFace.program, keep);
    m_file.Stream(nProgram, "/Length1 " + std::to_string(strProgram.size()), strProgram, PdfFile::Packing::Small);
    m_file.Stream(nCidToGid, "", strMap, PdfFile::Packing::Small);
    const std::string strCMap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
        strUnicode + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    m_file.Stream(nToUnicode, "", strCMap, PdfFile::Packing::Small);
  }
}

// Writes what depends on the whole document, in an order that matters: fonts once the characters
// are known, the last bookmark before /Last is read, and the digest before the dated information
// object. Pages and bookmarks must all be in by now.
std::string PdfDocument::Finish() {
  WriteFaces();
  if (m_pendingBookmark) WriteBookmark(*m_pendingBookmark, 0);

  std::string strResources = "<</ProcSet [/PDF /Text /ImageB /ImageC /ImageI] /Font <<";
  for (int f = 0; f < 3; ++f)
    if (m_faces[f].nFont != 0) strResources += "/F" + std::to_string(f + 1) + " " + Ref(m_faces[f].nFont) + " ";
  strResources += ">> /XObject <<";
  // Images and forms draw their numbers from the same counter, so a number names one or the other.
  for (const Image& image : m_images) strResources += "/Im" + std::to_string(image.nName) + " " + Ref(image.nObject) + " ";
  for (const auto& [nName, nObject] : m_forms) strResources += "/Fm" + std::to_string(nName) + " " + Ref(nObject) + " ";
  strResources += ">>>>";
  m_file.Object(m_nResources, strResources);

  // The page tree, the structure's top and its parent tree list every page:
  // each written a piece at a time.
  const auto WriteList = [&](std::uint32_t nObject, std::string strPiece, std::size_t nItems, const auto& AppendItem,
                             std::string_view strTail) {
    // strPiece arrives holding the object's opening and is written out whenever it reaches 64 KiB,
    // so a long list is not held whole as text. Without items, opening and tail still make a
    // complete object.
    m_file.BeginObject(nObject);
    for (std::size_t i = 0; i < nItems; ++i) {
      AppendItem(strPiece, i);
      if (strPiece.size() >= 64 * 1024) {
        m_file.Append(strPiece);
        strPiece.clear();
      }
    }
    strPiece += strTail;
    m_file.Append(strPiece);
    m_file.EndObject();
  };
  const auto RefList = [](const std::deque<std::uint32_t>& refs) {
    return [&refs](std::string& out, std::size_t i) {
      AppendRef(out, refs[i]);
      out += ' ';
    };
  };
  WriteList(m_nPages, "<</Type /Pages /Count " + std::to_string(m_pages.size()) + " /Kids [", m_pages.size(),
            RefList(m_pages), "]>>");
  WriteList(m_nDocumentElement, "<</Type /StructElem /S /Document /P " + Ref(m_nStructRoot) + " /K [",
            m_pageElements.size(), RefList(m_pageElements), "]>>");
  WriteList(
      m_nStructRoot, "<</Type /StructTreeRoot /K " + Ref(m_nDocumentElement) + " /ParentTree <</Nums [",
      m_parentArrays.size(),
      [&](std::string& out, std::size_t i) {
        // Pairs of page index and parent array, ascending as a number tree needs them: 0 12 0 R 1
        // 15 0 R.
        out += std::to_string(i) + ' ';
        AppendRef(out, m_parentArrays[i]);
        out += ' ';
      },
      "]>> /ParentTreeNextKey " + std::to_string(m_parentArrays.size()) + ">>");
  if (m_nBookmarks > 0)
    m_file.Object(m_nOutlines, "<</Type /Outlines /First " + Ref(m_nFirstBookmark) + " /Last " + Ref(m_nLastBookmark) +
                                   " /Count " + std::to_string(m_nBookmarks) + ">>");

  // The identifier is a digest of the pages and what they need, written so
  // far: the same input, the same identifier, whatever the date.
  const std::uint64_t nDigest = m_file.Digest();
  std::string strDate;
  const auto time = static_cast<std::time_t>(m_info.nCreationTime);
  std::tm utc{};
  // A negative time, or one gmtime_r cannot convert, leaves strDate empty, and the entry is
  // omitted below.
  if (m_info.nCreationTime >= 0 && ::gmtime_r(&time, &utc) != nullptr) strDate = FormatTimeC("D:%Y%m%d%H%M%SZ", utc);
  std::string strInfo = "<</Title " + PdfTextString(m_info.strTitle) + " /Creator " + PdfTextString(m_info.strCreator) +
                        " /Producer " + PdfTextString(m_info.strCreator);
  if (!strDate.empty()) strInfo += " /CreationDate (" + strDate + ")";
  strInfo += ">>";
  m_file.Object(m_nInfo, strInfo, true);

  std::string strCatalog = "<</Type /Catalog /Pages " + Ref(m_nPages) + " /Lang (" + m_info.strLang + ")" +
                           " /MarkInfo <</Marked true>> /StructTreeRoot " + Ref(m_nStructRoot) +
                           " /ViewerPreferences <</DisplayDocTitle true>>";
  if (m_nBookmarks > 0) strCatalog += " /Outlines " + Ref(m_nOutlines) + " /PageMode /UseOutlines";
  strCatalog += ">>";
  m_file.Object(m_nCatalog, strCatalog);

  // The digest has 64 bits and the identifier 128: the second half is derived from the first and
  // the page count, and together they print as 32 hexadecimal digits.
  const std::uint64_t nHash2 = Fnv(nDigest ^ 0x9E3779B97F4A7C15ull, std::to_string(m_pages.size()));
  const std::string strId = FormatC("%016llX%016llX", static_cast<unsigned long long>(nDigest),
                                    static_cast<unsigned long long>(nHash2));
  return m_file.Finish(m_nCatalog, m_nInfo, strId);
}

}  // namespace platform
