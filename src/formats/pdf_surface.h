#pragma once
/// A surface that records one PDF page: every operation as the content
/// operators that draw it, in the device space of a 1200 dpi page (y down),
/// the structure the repaint marks, and the fonts and pictures it needs,
/// which its document writes once per file.

#include <cstddef>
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
  explicit PdfSurface(PdfDocument& doc);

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

  // One operation's operators, and the run of marked content it is in.
  struct Item {
    std::size_t nBegin;
    std::size_t nEnd;
    int nRun;
  };
  // Operations of one structure element (or of none: page furniture)
  // that follow one another.
  struct Run {
    int nElement;
  };
  struct Kid {
    bool bElement;
    int nIndex;  // an element, or a run
  };
  struct Element {
    std::string strRole;
    std::string strAlt;
    int nOrder;
    int nParent;
    std::vector<Kid> kids;
  };

  std::string_view ItemBytes(const Item& item) const {
    return std::string_view(m_strOps).substr(item.nBegin, item.nEnd - item.nBegin);
  }
  void BeginItem();
  void EndItem();
  void AppendPen();
  void AppendColour(COLORREF color, const char* pszOperator);
  void AppendPoint(POINT pt);

  PdfDocument& m_doc;
  PageMapping m_mapping;
  std::string m_strOps;
  std::vector<Item> m_items;
  std::vector<Run> m_runs;
  std::vector<Element> m_elements;
  std::vector<int> m_open;
  bool m_bNewRun = true;
  std::size_t m_nItemBegin = 0;
  std::u32string m_chars;  // scratch
  std::string m_strCids;   // scratch
};

}  // namespace platform
