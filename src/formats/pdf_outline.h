#pragma once
/// Adds an outline (bookmarks) to a finished PDF by appending an incremental
/// update: the outline's objects, a new version of the catalog that names
/// it, a cross-reference section and a trailer that points at the old one.
/// The PDF's own bytes are left as they were.
///
/// Memory stays a few bytes a page and a few a bookmark: the page tree is
/// read as it is walked, and each bookmark is written as soon as the next
/// one shows whether it has a successor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PdfOutlineWriter {
 public:
  /// fd is the PDF, open for reading and writing; it is not closed.
  explicit PdfOutlineWriter(int fd) : m_fd(fd) {}

  /// Reads the trailer, the catalog and the page tree. Returns an empty
  /// string, or what is wrong ("it has no page tree").
  std::string Open();
  /// The pages found by Open, in order.
  std::size_t PageCount() const { return m_pages.size(); }

  /// The next bookmark, in order: its title (UTF-8, any text) and the page
  /// (from 0) it opens. Returns an empty string or the reason.
  std::string Add(std::string_view strTitle, std::size_t nPage);

  /// Appends the rest of the update and flushes it to the file. Without any
  /// bookmark the file is left as it is. Returns an empty string or the reason.
  std::string Finish();

 private:
  struct Ref {
    std::uint32_t nObject = 0;
    std::uint16_t nGeneration = 0;
  };
  struct XrefSubsection {
    std::uint32_t nFirst;
    std::uint32_t nCount;
    std::uint64_t nEntries;  // file offset of the first entry
  };
  struct Pending {
    std::string strTitle;
    Ref page;
  };

  std::optional<std::uint64_t> ObjectOffset(std::uint32_t nObject) const;
  std::string ReadXrefSections(std::uint64_t nXref);
  std::string CollectPages(Ref node, int nDepth);
  std::string WriteItem(const Pending& item, bool bLast);
  std::string Write(std::string_view bytes);
  std::string Flush();

  int m_fd;
  std::vector<XrefSubsection> m_xref;  // newest section first
  std::vector<Ref> m_pages;
  std::uint64_t m_nLastXref = 0;
  std::uint32_t m_nSize = 0;
  Ref m_root;
  std::string m_strCatalogEntries;  // the catalog's entries but /Outlines and /PageMode
  std::string m_strTrailerEntries;  // the trailer's entries but /Size and /Prev
  std::uint64_t m_nEnd = 0;         // where the next byte goes
  std::string m_strBuffer;
  std::vector<std::uint64_t> m_itemOffsets;
  std::optional<Pending> m_pending;
  bool m_bOpen = false;
};

/// A PDF text string for any UTF-8 text: UTF-16BE with its byte-order mark,
/// in hexadecimal ("<FEFF0053...>"), control characters as blanks and bytes
/// that are not UTF-8 as U+FFFD.
std::string PdfTextString(std::string_view strUtf8);

}  // namespace platform
