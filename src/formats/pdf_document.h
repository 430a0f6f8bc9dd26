#pragma once
/// A tagged PDF document of US Letter pages drawn on PdfSurface, written
/// into a sink as it goes: each page when it is added, the faces (cut to
/// the glyphs the file draws), the outline and the structure tree at the
/// end. Pictures and faces are stored once however many pages use them;
/// parts that a template finds on every page are stored once as forms.
///
/// Object numbers are given in the order things are written, so that the
/// same pages give the same bytes.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pdf_file.h"
#include "formats/pdf_surface.h"
#include "text/face_metrics.h"

namespace platform {

struct PdfInfo {
  std::string strTitle;  ///< UTF-8, any text
  std::string strLang = "en-US";
  std::string strCreator = "Korvane 1.0";
  std::int64_t nCreationTime = 0;  ///< seconds since 1970, written in UTC
};

/// The parts two drawings of a page have in common, operation by
/// operation: pages drawn the same way share them as forms where their
/// bytes are the same.
class PdfTemplate {
 public:
  /// From two pages drawn with every value that can change different.
  PdfTemplate(const PdfSurface& a, const PdfSurface& b);

 private:
  friend class PdfDocument;
  struct Segment {
    std::size_t nFirst;  // items
    std::size_t nCount;
    std::string strBytes;
    std::uint32_t nForm = 0;  // once written
    int nName = 0;
  };
  bool SameShape(const PdfSurface& page) const;

  std::vector<int> m_runOfItem;
  std::vector<int> m_elementOfRun;
  std::vector<std::string> m_roles;
  std::vector<std::size_t> m_itemBegin;  // offsets of a's items
  std::vector<std::size_t> m_itemEnd;
  std::vector<int> m_segmentAt;  // by item: the segment it begins, or -1
  std::vector<Segment> m_segments;
};

class PdfDocument {
 public:
  PdfDocument(PdfSink& sink, PdfInfo info);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  /// The PNG file of a bitmap, made already: drawing that bitmap embeds its
  /// pixels as they are packed there. png must outlive the document.
  void UsePng(const BITMAPINFOHEADER* pInfo, const void* pBits, std::string_view png);

  /// Writes the page drawn on page, with the forms of pTemplate wherever
  /// the page has their bytes.
  void AddPage(const PdfSurface& page, PdfTemplate* pTemplate = nullptr);
  std::size_t PageCount() const { return m_pages.size(); }

  /// The next bookmark, in order: its title (UTF-8, any text) and the page
  /// (from 0, one added already) it opens.
  void AddBookmark(std::string_view strTitle, std::size_t nPage);

  /// Writes the rest; then everything is in the sink. Returns an empty
  /// string, or the first reason writing failed.
  std::string Finish();
  /// The first reason writing failed, or empty.
  const std::string& Error() const { return m_file.Error(); }

 private:
  friend class PdfSurface;
  struct FaceUse {
    std::uint32_t nFont = 0;  // the Type0 font, once used
    std::vector<bool> used;   // by CID
    std::map<char32_t, std::uint16_t> extra;  // characters the face lacks, by CID
    std::uint16_t nNextExtra = 0;
    // The code and advance of each of the first 256 characters met, found
    // once: nearly every character of a sheet is one of them.
    std::array<std::uint32_t, 256> first{};
  };
  struct Image {
    const BITMAPINFOHEADER* pInfo;
    const void* pBits;
    std::uint32_t nObject;
    int nName;
  };
  struct MadePng {
    const BITMAPINFOHEADER* pInfo;
    const void* pBits;
    std::string_view png;
  };
  struct Bookmark {
    std::string strTitle;
    std::uint32_t nPage;
    std::uint32_t nObject;
  };

  /// The CID of ch in face, marking it used; its advance in the face's units.
  /// Inline: a page of table cells asks for thousands.
  std::uint16_t Cid(SheetFace face, char32_t ch, int& nAdvance) {
    const FaceUse& use = m_faces[static_cast<int>(face)];
    if (ch < use.first.size() && use.first[ch] != 0) {
      nAdvance = static_cast<int>(use.first[ch] >> 16);
      return static_cast<std::uint16_t>(use.first[ch] & 0xFFFF);
    }
    return FirstCid(face, ch, nAdvance);
  }
  /// Cid for a character not met before among the first 256, or past them.
  std::uint16_t FirstCid(SheetFace face, char32_t ch, int& nAdvance);
  std::uint16_t NewCid(SheetFace face, char32_t ch, int& nAdvance);
  /// The name (Im3) of the bitmap's image, written on first use; 0 for one
  /// that cannot be stored.
  int ImageName(const BITMAPINFOHEADER* pInfo, const void* pBits);
  void WriteFaces();
  void WriteBookmark(const Bookmark& item, std::uint32_t nNext);

  PdfFile m_file;
  PdfInfo m_info;
  std::uint32_t m_nCatalog, m_nPages, m_nResources, m_nInfo, m_nStructRoot, m_nDocumentElement, m_nOutlines;
  FaceUse m_faces[3];
  std::vector<Image> m_images;
  std::vector<MadePng> m_madePngs;
  std::vector<std::pair<int, std::uint32_t>> m_forms;  // name, object
  int m_nNextName = 1;
  // A few numbers a page, kept in pieces rather than doubled as they grow.
  std::deque<std::uint32_t> m_pages;
  std::deque<std::uint32_t> m_parentArrays;  // by page
  std::deque<std::uint32_t> m_pageElements;  // the structure's top of each page
  std::optional<Bookmark> m_pendingBookmark;
  std::uint32_t m_nFirstBookmark = 0, m_nLastBookmark = 0;
  std::size_t m_nBookmarks = 0;
  std::string m_strContent;  // scratch
};

}  // namespace platform
