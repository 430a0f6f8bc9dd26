/*
 * Finds the pages of an existing PDF and appends bookmarks to it as an incremental update. Open
 * follows the cross-reference sections from the newest back, then reads the catalog and walks the
 * page tree into a list of page references; the tokenizer and Reader in the unnamed namespace do
 * the parsing. Add holds one bookmark back until its successor is known, and Finish writes the
 * last one, the outline root, a new catalog, a cross-reference section and a trailer. Output goes
 * through a buffer, so the file offset of the next byte is m_nEnd plus the buffer's size, and
 * recorded offsets depend on that sum. Problems come back as text, with an empty string for
 * success.
 */
#include "formats/pdf_outline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/c_format.h"
#include "text/utf8.h"

namespace platform {
namespace {

// Reads a file through a small window, so that walking a page tree of any
// size needs no more than the window.
class Reader {
 public:
  Reader(int fd, std::uint64_t nOffset) : m_fd(fd), m_nPos(nOffset) {}
  std::uint64_t Position() const { return m_nPos; }
  // Returns the byte at the position without passing it, or -1 at the end of the file or on a read
  // error. The window is loaded again only when the position lies outside it.
  int Peek() {
    if (m_nPos < m_nStart || m_nPos >= m_nStart + m_buffer.size()) {
      m_buffer.resize(kWindow);
      ssize_t n;
      do n = ::pread(m_fd, m_buffer.data(), kWindow, static_cast<off_t>(m_nPos));
      while (n < 0 && errno == EINTR);
      m_buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      m_nStart = m_nPos;
      if (m_buffer.empty()) return -1;
    }
    // The cast keeps bytes above 127 positive, so that none of them looks like the -1 of the end.
    return static_cast<unsigned char>(m_buffer[m_nPos - m_nStart]);
  }
  // At the end the position stays put, so repeated calls keep returning -1.
  int Get() {
    const int ch = Peek();
    if (ch >= 0) ++m_nPos;
    return ch;
  }
  // Moves the position without reading; the next Peek finds out whether the window still covers
  // it.
  void Skip(std::uint64_t nBytes) { m_nPos += nBytes; }

 private:
  static constexpr std::size_t kWindow = 4096;
  int m_fd;
  std::uint64_t m_nPos;
  std::uint64_t m_nStart = 0;
  std::string m_buffer;
};

bool IsWhite(int ch) { return ch == 0 || ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r' || ch == ' '; }
// strchr also matches the terminating zero, so a zero byte counts as a delimiter here; the
// tokenizer tests for white space first, which takes that byte.
bool IsDelimiter(int ch) { return ch >= 0 && std::strchr("()<>[]{}/%", ch) != nullptr; }

enum class Tok { End, Name, Number, Keyword, DictOpen, DictClose, ArrayOpen, ArrayClose, String, HexString, Bad };
// One lexical element. Literal and hexadecimal strings are passed over without keeping their text,
// so strText stays empty for them.
struct Token {
  Tok kind = Tok::End;
  std::string strText;  // names without the slash, numbers and keywords as written
  std::uint64_t nStart = 0;
};

// Bounds the memory one name, number or keyword can take in a damaged file.
constexpr std::size_t kMaxTokenBytes = 1 << 16;

// Passes over white space and comments, which run to the end of the line.
void SkipWhiteAndComments(Reader& in) {
  for (;;) {
    int ch = in.Peek();
    while (IsWhite(ch)) {
      in.Get();
      ch = in.Peek();
    }
    if (ch != '%') return;
    while (ch >= 0 && ch != '\n' && ch != '\r') ch = in.Get();
  }
}

// Reads the next token and leaves the reader just after it. The end of the input gives Tok::End,
// while an unclosed string or a stray delimiter gives Tok::Bad.
Token NextToken(Reader& in) {
  SkipWhiteAndComments(in);
  Token token;
  token.nStart = in.Position();
  const int ch = in.Get();
  if (ch < 0) return token;
  // Collects bytes up to white space, a delimiter or the end, leaving the byte that stops it
  // unread, so "/Type/Pages" gives two names.
  auto Word = [&](Tok kind) {
    while (token.strText.size() < kMaxTokenBytes) {
      const int next = in.Peek();
      if (next < 0 || IsWhite(next) || IsDelimiter(next)) break;
      token.strText += static_cast<char>(in.Get());
    }
    token.kind = kind;
    return token;
  };
  switch (ch) {
    case '/':
      return Word(Tok::Name);
    case '[':
      token.kind = Tok::ArrayOpen;
      return token;
    case ']':
      token.kind = Tok::ArrayClose;
      return token;
    case '<':
      // One more byte tells a dictionary from a hexadecimal string; it is only peeked at, since in
      // a string it is already content.
      if (in.Peek() == '<') {
        in.Get();
        token.kind = Tok::DictOpen;
        return token;
      }
      for (int next = in.Get(); next != '>'; next = in.Get())
        if (next < 0) return Token{Tok::Bad, {}, token.nStart};
      token.kind = Tok::HexString;
      return token;
    case '>':
      if (in.Get() != '>') return Token{Tok::Bad, {}, token.nStart};
      token.kind = Tok::DictClose;
      return token;
    case '(': {
      // Unescaped parentheses may nest in a literal string: "(a(b)c)" takes the depth through 1,
      // 2, 1 and 0, and ends at the last one.
      int nDepth = 1;
      while (nDepth > 0) {
        const int next = in.Get();
        if (next < 0) return Token{Tok::Bad, {}, token.nStart};
        // The byte after a backslash is consumed unseen, so "\)" does not close the string.
        if (next == '\\') in.Get();
        else if (next == '(') ++nDepth;
        else if (next == ')') --nDepth;
      }
      token.kind = Tok::String;
      return token;
    }
    default:
      // The first byte is already consumed, so it goes into the text before Word collects the
      // rest.
      token.strText += static_cast<char>(ch);
      if (IsDelimiter(ch)) return Token{Tok::Bad, {}, token.nStart};
      // The first byte alone decides the kind: "12ab" is a Number token here, and ToNumber refuses
      // it later.
      return Word((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' ? Tok::Number : Tok::Keyword);
  }
}

// Takes plain unsigned integers; a sign or a decimal point gives nullopt. At most 18 digits are
// accepted, which keeps the sum far below the 64-bit limit.
std::optional<std::uint64_t> ToNumber(const Token& token) {
  if (token.kind != Tok::Number || token.strText.empty() || token.strText.size() > 18) return std::nullopt;
  std::uint64_t n = 0;
  for (char ch : token.strText) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return n;
}

// Skips the value that begins with first; false where it does not end well.
bool SkipValue(Reader& in, const Token& first, int nDepth = 0) {
  // Limits the recursion, so that deeply nested input cannot exhaust the stack.
  if (nDepth > 64) return false;
  // Only dictionaries and arrays have a closing token to look for; Tok::End stands for a value
  // that is a single token.
  const Tok close = first.kind == Tok::DictOpen ? Tok::DictClose : first.kind == Tok::ArrayOpen ? Tok::ArrayClose : Tok::End;
  if (close == Tok::End) return first.kind != Tok::Bad && first.kind != Tok::End && first.kind != Tok::DictClose &&
                                first.kind != Tok::ArrayClose;
  for (;;) {
    const Token token = NextToken(in);
    // Keys and values alike are passed over token by token, and "12 0 R" counts as three simple
    // values. The wrong closing bracket or the end of the file makes the nested call fail.
    if (token.kind == close) return true;
    if (!SkipValue(in, token, nDepth + 1)) return false;
  }
}

// A dictionary's entries read one by one: the key, and the value's tokens
// for a reference ("12 0 R") or the reader left after the value otherwise.
struct Entry {
  std::string strKey;
  std::uint64_t nValueStart = 0;
  // One past the value's last byte, so start and end give the bytes to copy. For an array left
  // unread it is just after the opening bracket.
  std::uint64_t nValueEnd = 0;
  // Also set for a reference: "12 0 R" gives number 12 and ref {12, 0}. It is empty for negative
  // and fractional numbers.
  std::optional<std::uint64_t> number;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> ref;
  std::string strName;  // for a name value
};

// Reads one entry; nullopt at the end of the dictionary, error text set on a fault.
// A value that is an array is left unread when bStopAtArrays, for the caller to walk.
std::optional<Entry> NextEntry(Reader& in, std::string& strError, bool bStopAtArrays = false) {
  const Token key = NextToken(in);
  // This nullopt leaves strError untouched, so callers must look at strError after their loop to
  // tell a proper end from a fault.
  if (key.kind == Tok::DictClose) return std::nullopt;
  if (key.kind != Tok::Name) {
    strError = "a dictionary is damaged";
    return std::nullopt;
  }
  Entry entry;
  entry.strKey = key.strText;
  const Token value = NextToken(in);
  entry.nValueStart = value.nStart;
  if (value.kind == Tok::Name) entry.strName = value.strText;
  if (value.kind == Tok::ArrayOpen && bStopAtArrays) {
    entry.nValueEnd = in.Position();
    return entry;
  }
  if (value.kind == Tok::Number) {
    entry.number = ToNumber(value);
    // Perhaps the start of a reference: two numbers and R.
    Reader look = in;
    // The lookahead runs on a copy of the reader. Only a complete reference moves the real one;
    // for "/Size 40 /Root" it stays just after the 40.
    const Token generation = NextToken(look);
    const Token r = NextToken(look);
    if (entry.number && ToNumber(generation) && r.kind == Tok::Keyword && r.strText == "R") {
      entry.ref = std::pair(*entry.number, *ToNumber(generation));
      in = look;
    }
    entry.nValueEnd = in.Position();
    return entry;
  }
  if (!SkipValue(in, value)) {
    strError = "a dictionary is damaged";
    return std::nullopt;
  }
  entry.nValueEnd = in.Position();
  return entry;
}

// Returns the bytes from nStart up to but not including nEnd, which must not be less than nStart.
// The result is shorter at the end of the file and empty on a read error, so callers check its
// size or content.
std::string ReadBytes(int fd, std::uint64_t nStart, std::uint64_t nEnd) {
  std::string bytes(static_cast<std::size_t>(nEnd - nStart), '\0');
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(nStart));
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

// Reads "n g obj <<" at the reader; false where that is not there.
bool OpenObjectDictionary(Reader& in, std::uint32_t nObject) {
  // The declarators are evaluated from left to right, which gives the four tokens in file order.
  const Token number = NextToken(in), generation = NextToken(in), obj = NextToken(in), open = NextToken(in);
  // An unreadable number is an empty optional and equals no object number. Comparing the number
  // also catches an offset that leads to a different object.
  return ToNumber(number) == nObject && ToNumber(generation) && obj.kind == Tok::Keyword && obj.strText == "obj" &&
         open.kind == Tok::DictOpen;
}

constexpr std::size_t kMaxPages = std::size_t{1} << 24;
constexpr std::size_t kMaxCopiedEntries = 1 << 16;

// Writes a code point as one UTF-16 unit, or as a surrogate pair above U+FFFF: U+1F600 less
// 0x10000 is 0xF600, whose upper bits give D83D and lower ten bits DE00.
void AppendUtf16(std::string& out, char32_t ch) {
  auto Unit = [&](unsigned u) { out += FormatC("%04X", u); };
  if (ch < 0x10000) {
    Unit(static_cast<unsigned>(ch));
  } else {
    ch -= 0x10000;
    Unit(0xD800 + static_cast<unsigned>(ch >> 10));
    Unit(0xDC00 + static_cast<unsigned>(ch & 0x3FF));
  }
}

}  // namespace

std::string PdfTextString(std::string_view str) {
  std::string out = "<FEFF";
  while (!str.empty()) {
    Utf8Sequence character = DecodeUtf8(str);
    // A byte that begins no character is a replacement character.
    if (character.nLength == 0) character = {0xFFFD, 1};
    // A bookmark is one line, as every text of the sheet.
    if (character.cp < 0x20 || character.cp == 0x7F) character.cp = ' ';
    AppendUtf16(out, character.cp);
    // At least one byte goes in each round, invalid ones singly, so the loop ends: "A", the byte
    // FF and "B" become <FEFF0041FFFD0042>.
    str.remove_prefix(character.nLength);
  }
  return out + ">";
}

// Looks an object up in the file's table instead of keeping the table in memory. Sections are
// stored newest first, so the first subsection that covers the number decides, even when it marks
// the object as free.
std::optional<std::uint64_t> PdfOutlineWriter::ObjectOffset(std::uint32_t nObject) const {
  for (const XrefSubsection& sub : m_xref) {
    if (nObject < sub.nFirst || nObject - sub.nFirst >= sub.nCount) continue;
    // Entries are 20 bytes each: object 7 in a subsection that starts at 5 lies 40 bytes after the
    // first entry. The last two bytes, the line end, are not needed.
    const std::string entry = ReadBytes(m_fd, sub.nEntries + std::uint64_t{20} * (nObject - sub.nFirst),
                                        sub.nEntries + std::uint64_t{20} * (nObject - sub.nFirst) + 18);
    // The layout is ten offset digits, a space, five generation digits, a space and the letter, as
    // in "0000000017 00000 n".
    if (entry.size() != 18 || entry[10] != ' ' || entry[16] != ' ') return std::nullopt;
    if (entry[17] != 'n') return std::nullopt;  // free: the newest section says it is gone
    std::uint64_t nOffset = 0;
    for (int i = 0; i < 10; ++i) {
      if (entry[static_cast<std::size_t>(i)] < '0' || entry[static_cast<std::size_t>(i)] > '9') return std::nullopt;
      nOffset = nOffset * 10 + static_cast<std::uint64_t>(entry[static_cast<std::size_t>(i)] - '0');
    }
    return nOffset;
  }
  return std::nullopt;
}

// Follows the chain of sections through /Prev, noting where each subsection's entries lie. Must
// run before ObjectOffset can find anything; it also sets m_root and m_nSize from the newest
// trailer.
std::string PdfOutlineWriter::ReadXrefSections(std::uint64_t nXref) {
  bool bNewest = true;
  // The bound ends a chain of /Prev offsets that leads back to itself.
  for (int nSections = 0; nSections < 4096; ++nSections) {
    Reader in(m_fd, nXref);
    const Token xref = NextToken(in);
    if (xref.kind != Tok::Keyword || xref.strText != "xref")
      return "its cross-reference table is missing or compressed, which is not supported";
    Token token = NextToken(in);
    while (token.kind == Tok::Number) {
      const auto nFirst = ToNumber(token), nCount = ToNumber(NextToken(in));
      // Each number has at most 18 digits, so the sum cannot overflow; the limit then makes the
      // casts to 32 bits below lossless.
      if (!nFirst || !nCount || *nFirst + *nCount > 0xFFFFFFFFu) return "its cross-reference table is damaged";
      while (IsWhite(in.Peek())) in.Get();
      m_xref.push_back({static_cast<std::uint32_t>(*nFirst), static_cast<std::uint32_t>(*nCount), in.Position()});
      // The entries are jumped over, not read; ObjectOffset fetches single ones on demand.
      in.Skip(*nCount * 20);
      token = NextToken(in);
    }
    if (token.kind != Tok::Keyword || token.strText != "trailer" || NextToken(in).kind != Tok::DictOpen)
      return "its trailer is missing";
    std::optional<std::uint64_t> prev;
    std::string strError;
    std::size_t nEntries = 0;
    while (const std::optional<Entry> entry = NextEntry(in, strError)) {
      if (++nEntries > kMaxCopiedEntries) return "its trailer is damaged";
      if (entry->strKey == "Encrypt") return "it is encrypted";
      if (entry->strKey == "Prev") prev = entry->number;
      // Older trailers serve only for /Prev and the encryption check; the newest one describes the
      // document as it stands.
      if (!bNewest) continue;
      if (entry->strKey == "Size" && entry->number) m_nSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(*entry->number, 0xFFFFFFF0u));
      if (entry->strKey == "Root" && entry->ref)
        m_root = {static_cast<std::uint32_t>(entry->ref->first), static_cast<std::uint16_t>(entry->ref->second)};
      // Finish writes its own /Size and /Prev, so copying these would give duplicate keys. /Root
      // is copied and stays right, because the new catalog keeps the old one's object number.
      if (entry->strKey != "Size" && entry->strKey != "Prev")
        m_strTrailerEntries += "/" + entry->strKey + " " + ReadBytes(m_fd, entry->nValueStart, entry->nValueEnd) + "\n";
    }
    if (!strError.empty()) return "its trailer is damaged";
    bNewest = false;
    if (!prev) return {};
    nXref = *prev;
  }
  return "its cross-references go round in a circle";
}

// Walks one node of the tree depth first, so m_pages ends up in page order. Each level reads
// through its own Reader, so a parent's place in its /Kids survives the recursion.
std::string PdfOutlineWriter::CollectPages(Ref node, int nDepth) {
  // Also stops a node that lists itself among its descendants.
  if (nDepth > 32) return "its page tree is too deep";
  const std::optional<std::uint64_t> offset = ObjectOffset(node.nObject);
  if (!offset) return "its page tree names an object that is not there";
  Reader in(m_fd, *offset);
  if (!OpenObjectDictionary(in, node.nObject)) return "its page tree is damaged";
  std::string strError;
  std::string strType;
  bool bKids = false;
  while (const std::optional<Entry> entry = NextEntry(in, strError, true)) {
    if (entry->strKey == "Type") strType = entry->strName;
    // NextEntry leaves every array of this dictionary unread, not just /Kids. The opening bracket
    // is already consumed, so SkipValue gets a token made up for it.
    if (entry->strKey != "Kids") {
      // A value left unread by NextEntry is an array; skip it.
      if (entry->nValueEnd == in.Position() && ReadBytes(m_fd, entry->nValueStart, entry->nValueStart + 1) == "[" &&
          !SkipValue(in, Token{Tok::ArrayOpen, {}, entry->nValueStart}))
        return "its page tree is damaged";
      continue;
    }
    // /Kids must be a direct array; a reference to an array held elsewhere is refused.
    if (ReadBytes(m_fd, entry->nValueStart, entry->nValueStart + 1) != "[") return "its page tree is not understood";
    bKids = true;
    // The kids one by one: each a reference to a page or to another node.
    for (;;) {
      const Token number = NextToken(in);
      if (number.kind == Tok::ArrayClose) break;
      const Token generation = NextToken(in), r = NextToken(in);
      // The range checks come before the casts to Ref, which would otherwise cut the numbers down
      // to those of another object.
      if (!ToNumber(number) || !ToNumber(generation) || r.kind != Tok::Keyword || r.strText != "R" ||
          *ToNumber(number) > 0xFFFFFFFFu || *ToNumber(generation) > 0xFFFF)
        return "its page tree is damaged";
      const Ref kid{static_cast<std::uint32_t>(*ToNumber(number)), static_cast<std::uint16_t>(*ToNumber(generation))};
      // Whether the kid is a page or a node is in its own dictionary.
      const std::optional<std::uint64_t> kidOffset = ObjectOffset(kid.nObject);
      if (!kidOffset) return "its page tree names an object that is not there";
      Reader kidIn(m_fd, *kidOffset);
      if (!OpenObjectDictionary(kidIn, kid.nObject)) return "its page tree is damaged";
      std::string strKidType;
      std::string strKidError;
      // Stops at /Type, as nothing else is needed here. A dictionary that is damaged before it
      // leaves the type empty, which is refused below.
      while (const std::optional<Entry> kidEntry = NextEntry(kidIn, strKidError)) {
        if (kidEntry->strKey == "Type") {
          strKidType = kidEntry->strName;
          break;
        }
      }
      if (strKidType == "Page") {
        if (m_pages.size() >= kMaxPages) return "it has too many pages";
        m_pages.push_back(kid);
      } else if (strKidType == "Pages") {
        if (std::string strProblem = CollectPages(kid, nDepth + 1); !strProblem.empty()) return strProblem;
      } else {
        return "its page tree is damaged";
      }
    }
  }
  if (!strError.empty()) return "its page tree is damaged";
  if (strType != "Pages" || !bKids) return "its page tree is damaged";
  return {};
}

// The order matters: the cross-reference sections must be known before the catalog can be located,
// and the catalog before the page tree.
std::string PdfOutlineWriter::Open() {
  struct stat st{};
  if (::fstat(m_fd, &st) != 0) return ErrnoText(errno);
  m_nEnd = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t nTail = std::min<std::uint64_t>(m_nEnd, 1024);
  const std::string strTail = ReadBytes(m_fd, m_nEnd - nTail, m_nEnd);
  // The last occurrence counts, since a PDF updated earlier has one for each update.
  const std::size_t nStartXref = strTail.rfind("startxref");
  if (nStartXref == std::string::npos) return "it is not a PDF or it is not complete";
  // Nine is the length of "startxref". In a file of 5000 bytes the tail begins at 3976, so a match
  // at 990 puts the reader at 4975.
  Reader tail(m_fd, m_nEnd - nTail + nStartXref + 9);
  const std::optional<std::uint64_t> nXref = ToNumber(NextToken(tail));
  if (!nXref || *nXref >= m_nEnd) return "it is not a PDF or it is not complete";
  // Kept for the /Prev of the new trailer, which ties the update to the existing sections.
  m_nLastXref = *nXref;
  if (std::string strProblem = ReadXrefSections(*nXref); !strProblem.empty()) return strProblem;
  // Object 0 is the default of Ref, so it means that no /Root reference was found.
  if (m_root.nObject == 0) return "it has no catalog";

  const std::optional<std::uint64_t> catalogOffset = ObjectOffset(m_root.nObject);
  if (!catalogOffset) return "it has no catalog";
  Reader in(m_fd, *catalogOffset);
  if (!OpenObjectDictionary(in, m_root.nObject)) return "its catalog is damaged";
  std::string strError;
  std::optional<Ref> pages;
  std::size_t nEntries = 0;
  while (const std::optional<Entry> entry = NextEntry(in, strError)) {
    if (++nEntries > kMaxCopiedEntries) return "its catalog is damaged";
    if (entry->strKey == "Pages" && entry->ref)
      pages = Ref{static_cast<std::uint32_t>(entry->ref->first), static_cast<std::uint16_t>(entry->ref->second)};
    // Ours replace these two; everything else the catalog says stays.
    if (entry->strKey != "Outlines" && entry->strKey != "PageMode")
      m_strCatalogEntries += "/" + entry->strKey + " " + ReadBytes(m_fd, entry->nValueStart, entry->nValueEnd) + "\n";
  }
  if (!strError.empty()) return "its catalog is damaged";
  if (!pages) return "it has no page tree";
  if (std::string strProblem = CollectPages(*pages, 0); !strProblem.empty()) return strProblem;
  if (m_nSize == 0) return "its trailer is damaged";
  // Set last, so that after a failure Add and Finish refuse to write.
  m_bOpen = true;
  return {};
}

// Collects output and writes it out once 64 KiB are gathered. Until then nothing reaches the file,
// so an error may only show in a later call.
std::string PdfOutlineWriter::Write(std::string_view bytes) {
  m_strBuffer += bytes;
  return m_strBuffer.size() >= (1 << 16) ? Flush() : std::string();
}

// Writes the whole buffer at m_nEnd, going on after short writes. m_nEnd and the buffer change
// only when all of it is written, so after an error they still describe the same bytes.
std::string PdfOutlineWriter::Flush() {
  std::size_t nDone = 0;
  while (nDone < m_strBuffer.size()) {
    const ssize_t n = ::pwrite(m_fd, m_strBuffer.data() + nDone, m_strBuffer.size() - nDone,
                               static_cast<off_t>(m_nEnd + nDone));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as an I/O error, as retrying it could loop forever.
    if (n <= 0) return ErrnoText(n < 0 ? errno : EIO);
    nDone += static_cast<std::size_t>(n);
  }
  m_nEnd += nDone;
  m_strBuffer.clear();
  return {};
}

// Numbers the new objects from m_nSize, the first unused number: with 40, the outline root is 40
// and the bookmarks are 41, 42 and so on.
std::string PdfOutlineWriter::WriteItem(const Pending& item, bool bLast) {
  const std::uint64_t nIndex = m_itemOffsets.size();
  const std::uint64_t nObject = m_nSize + 1 + nIndex;
  // Taken before the object is written, since the cross-reference entry must hold the offset of
  // its first byte.
  m_itemOffsets.push_back(m_nEnd + m_strBuffer.size());
  std::string str = FormatC("%llu 0 obj\n<< /Title ", static_cast<unsigned long long>(nObject));
  str += item.strTitle;
  str += FormatC(" /Parent %u 0 R", m_nSize);
  if (nIndex > 0) str += FormatC(" /Prev %llu 0 R", static_cast<unsigned long long>(nObject - 1));
  // The successor's number is known before it is written because bookmarks are numbered in a row.
  // The caller must say truthfully whether one follows, or the link would name an object that is
  // not there.
  if (!bLast) str += FormatC(" /Next %llu 0 R", static_cast<unsigned long long>(nObject + 1));
  // The nulls leave the viewer's position and zoom as they are, so that only the page changes.
  str += FormatC(" /Dest [%u %u R /XYZ null null null] >>\nendobj\n", item.page.nObject,
                 static_cast<unsigned>(item.page.nGeneration));
  return Write(str);
}

std::string PdfOutlineWriter::Add(std::string_view strTitle, std::size_t nPage) {
  if (!m_bOpen) return "the PDF is not open";
  if (nPage >= m_pages.size()) return FormatC("there is no page %zu", nPage + 1);
  // Keeps the object numbers within 32 bits, counting the outline root and the new bookmark.
  if (m_nSize + 2 + m_itemOffsets.size() >= 0xFFFFFFF0u) return "too many bookmarks";
  // True only before the first bookmark, when nothing is buffered and m_nEnd - 1 is the last byte
  // of the PDF itself.
  if (m_itemOffsets.empty() && !m_pending) {
    // The update starts on a line of its own.
    if (ReadBytes(m_fd, m_nEnd - 1, m_nEnd) != "\n")
      if (std::string strProblem = Write("\n"); !strProblem.empty()) return strProblem;
  }
  // This call proves that the held bookmark has a successor, so it can go out with its /Next.
  if (m_pending)
    if (std::string strProblem = WriteItem(*m_pending, false); !strProblem.empty()) return strProblem;
  m_pending = Pending{PdfTextString(strTitle), m_pages[nPage]};
  return {};
}

std::string PdfOutlineWriter::Finish() {
  if (!m_bOpen) return "the PDF is not open";
  // Cleared first, so that neither a second Finish nor a later Add can append to the update, even
  // after an error.
  m_bOpen = false;
  if (!m_pending) return {};
  if (std::string strProblem = WriteItem(*m_pending, true); !strProblem.empty()) return strProblem;
  m_pending.reset();

  const std::size_t nItems = m_itemOffsets.size();
  const std::uint64_t nOutlinesOffset = m_nEnd + m_strBuffer.size();
  // The root names both ends of the chain: with m_nSize 40 and three bookmarks, /First is 41 and
  // /Last is 43. The bookmarks are all on one level, so /Count is simply their number.
  std::string str = FormatC("%u 0 obj\n<< /Type /Outlines /First %u 0 R /Last %llu 0 R /Count %zu >>\nendobj\n",
                            m_nSize, m_nSize + 1, static_cast<unsigned long long>(m_nSize + nItems), nItems);
  // The catalog follows the outline root in the same string, so its offset is the root's plus the
  // length so far.
  const std::uint64_t nCatalogOffset = nOutlinesOffset + str.size();
  // The catalog keeps its number and generation, so existing references to it now lead to this
  // newer copy.
  str += FormatC("%u %u obj\n<<\n", m_root.nObject, static_cast<unsigned>(m_root.nGeneration));
  str += m_strCatalogEntries;
  str += FormatC("/Outlines %u 0 R\n/PageMode /UseOutlines\n>>\nendobj\n", m_nSize);
  if (std::string strProblem = Write(str); !strProblem.empty()) return strProblem;

  const std::uint64_t nXref = m_nEnd + m_strBuffer.size();
  // Each entry must be exactly 20 bytes, here with a space and a newline as its two-byte line end,
  // because readers reach entries by multiplying.
  auto Entry = [](std::uint64_t nOffset, unsigned nGeneration) {
    return FormatC("%010llu %05u n \n", static_cast<unsigned long long>(nOffset), nGeneration);
  };
  // Two subsections: the catalog alone, then the outline root and the bookmarks in number order,
  // which is also the order of m_itemOffsets.
  str = FormatC("xref\n%u 1\n", m_root.nObject) + Entry(nCatalogOffset, m_root.nGeneration);
  str += FormatC("%u %zu\n", m_nSize, nItems + 1) + Entry(nOutlinesOffset, 0);
  if (std::string strProblem = Write(str); !strProblem.empty()) return strProblem;
  for (const std::uint64_t nOffset : m_itemOffsets)
    if (std::string strProblem = Write(Entry(nOffset, 0)); !strProblem.empty()) return strProblem;
  // /Size is one more than the highest number in use: 40 and three bookmarks give 44.
  str = FormatC("trailer\n<<\n/Size %llu\n", static_cast<unsigned long long>(m_nSize + 1 + nItems));
  str += m_strTrailerEntries;
  // The doubled percent signs come out as "%%EOF". The startxref offset is the new section's,
  // where a reader starts before following /Prev to the old ones.
  str += FormatC("/Prev %llu\n>>\nstartxref\n%llu\n%%%%EOF\n", static_cast<unsigned long long>(m_nLastXref),
                 static_cast<unsigned long long>(nXref));
  if (std::string strProblem = Write(str); !strProblem.empty()) return strProblem;
  // The buffer must reach the file before fsync, which can only secure what has already been
  // written.
  if (std::string strProblem = Flush(); !strProblem.empty()) return strProblem;
  if (::fsync(m_fd) != 0) return ErrnoText(errno);
  return {};
}

}  // namespace platform
