#pragma once
/// A surface that records one PDF page: every operation as the content
/// operators that draw it, in the device space of a 1200 dpi page (y down),
/// the structure the repaint marks, and the fonts and pictures it needs,
/// which its document writes once per file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/page_mapping.h"
#include "graphics/surface.h"

namespace platform {

class PdfDocument;

class PdfSurface : public Surface {
 public:
  /// A page of doc's; the page's origin 0.25 in from its top-left corner.
  /// With bChainTexts, texts drawn one after another on bare page share one
  /// text object, placed each from the one before, their font and colour
  /// set where they change: a page of table cells. A template shares none
  /// of them as a form.
  explicit PdfSurface(PdfDocument& doc, bool bChainTexts = false);

  bool TextOut(int x, int y, std::string_view strText) override;
  bool LineTo(int x, int y) override;
  bool Rectangle(int nLeft, int nTop, int nRight, int nBottom) override;
  bool Polygon(std::span<const POINT> points) override;
  int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                    const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage, std::uint32_t nRop) override;
  void BeginTag(std::string_view strRole, std::string_view strAlt, int nOrder) override;
  void EndTag() override;

  /// The device resolution of the page's content.
  static constexpr int kDpi = 1200;

 private:
  friend class PdfDocument;
  friend class PdfTemplate;

  // One operation's operators, and the run of marked content it is in. A
  // chained text's are its show operator alone: the page sets its font,
  // colour and place, kept beside, as it writes it.
  struct Item {
    std::size_t nBegin;
    std::size_t nEnd;
    int nRun;
    int nChained = -1;  // in m_chained
  };
  struct ChainedText {
    int nFace;
    int nEm;
    COLORREF color;
    int x;
    long long nY;  // thousandths of a device pixel
  };
  // Operations of one structure element (or of none: page furniture)
  // that follow one another.
  struct Run {
    int nElement;
  };
  // An element's kids in order, as a list through m_kids: a page has
  // hundreds of elements with one or a few kids each.
  struct Kid {
    bool bElement;
    int nIndex;  // an element, or a run
    int nNext = -1;
  };
  struct Element {
    int nRole;  // in m_roles
    std::size_t nAltBegin;  // in m_strAlts
    std::size_t nAltLength;
    int nOrder;
    int nParent;
    int nFirstKid = -1;
    int nLastKid = -1;
  };
  struct Role {
    std::string strRole;
    std::string strName;  // as a PDF name
  };

  std::string_view ItemBytes(const Item& item) const {
    return std::string_view(m_strOps).substr(item.nBegin, item.nEnd - item.nBegin);
  }
  std::string_view RoleOf(const Element& element) const {
    return m_roles[static_cast<std::size_t>(element.nRole)].strRole;
  }
  std::string_view AltOf(const Element& element) const {
    return std::string_view(m_strAlts).substr(element.nAltBegin, element.nAltLength);
  }
  void AddKid(int nElement, Kid kid);
  /// A colour as the operator names it ("RG" stroking, "rg" filling).
  static void AppendColour(std::string& out, COLORREF color, const char* pszOperator);
  /// A face (0 to 2) as the content names it ("/F1 "), and at an em of
  /// nEm device pixels, as Tf sets it.
  static std::string_view FontName(int nFace);
  static void AppendFont(std::string& out, int nFace, int nEm);
  void BeginItem();
  void EndItem();
  void AppendPen();
  void AppendPoint(POINT pt);

  PdfDocument& m_doc;
  PageMapping m_mapping;
  std::string m_strOps;
  std::vector<Item> m_items;
  std::vector<ChainedText> m_chained;
  std::vector<Run> m_runs;
  std::vector<Element> m_elements;
  std::vector<Kid> m_kids;
  std::vector<Role> m_roles;
  std::string m_strAlts;
  std::size_t m_nLastRole = 0;
  std::vector<int> m_open;
  bool m_bChainTexts;
  bool m_bNewRun = true;
  std::size_t m_nItemBegin = 0;
  std::string m_strCids;   // scratch
};

}  // namespace platform
