#include "formats/pdf_file.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/pdf_piece.h"
#include "text/utf8.h"

namespace platform {
namespace {

// The sink takes the file in pieces of this size: few calls, little memory.
constexpr std::size_t kBufferBytes = 256 * 1024;

void AppendUnsigned(std::string& out, std::uint64_t n) {
  char sz[24];
  const auto result = std::to_chars(sz, sz + sizeof sz, n);
  out.append(sz, result.ptr);
}

}  // namespace

struct PdfFile::Deflater {
  Deflater(int nLevelIn, int nWindowBits, int nMemLevel) : nLevel(nLevelIn) {
    bReady = deflateInit2(&stream, nLevel, Z_DEFLATED, nWindowBits, nMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (bReady) deflateEnd(&stream);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  // numbers, then rest, as FlateDecode reads them, into out, which keeps
  // the largest size it was given: the size is returned, not the string's,
  // so that growing it again does not clear it again; 0 if deflating
  // failed. An object stream's index is numbers and blanks alone, where
  // looking for repeats finds little: coded without, it is twice as quick
  // and no larger.
  std::size_t Deflate(std::string_view numbers, std::string_view rest, std::string& out) {
    if (!bReady || deflateReset(&stream) != Z_OK) return 0;
    const std::size_t nRoom = deflateBound(&stream, static_cast<uLong>(numbers.size() + rest.size())) + 64;
    if (out.size() < nRoom) out.resize(nRoom);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Nothing is taken yet, so this only sets how the first block is made.
    if (deflateParams(&stream, nLevel, numbers.empty() ? Z_DEFAULT_STRATEGY : Z_HUFFMAN_ONLY) != Z_OK) return 0;
    // More room, should the two blocks need more than the bound.
    const auto Grow = [&] {
      const std::size_t nDone = out.size() - stream.avail_out;
      out.resize(out.size() * 2);
      stream.next_out = reinterpret_cast<Bytef*>(out.data() + nDone);
      stream.avail_out = static_cast<uInt>(out.size() - nDone);
    };
    if (!numbers.empty()) {
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(numbers.data()));
      stream.avail_in = static_cast<uInt>(numbers.size());
      while (stream.avail_in > 0) {
        if (stream.avail_out == 0) Grow();
        if (deflate(&stream, Z_NO_FLUSH) != Z_OK) return 0;
      }
      // Ends the index's block and looks for repeats again.
      int nResult;
      while ((nResult = deflateParams(&stream, nLevel, Z_DEFAULT_STRATEGY)) == Z_BUF_ERROR && stream.avail_out == 0)
        Grow();
      if (nResult != Z_OK) return 0;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
    stream.avail_in = static_cast<uInt>(rest.size());
    for (;;) {
      if (stream.avail_out == 0) Grow();
      const int nResult = deflate(&stream, Z_FINISH);
      if (nResult == Z_STREAM_END) return out.size() - stream.avail_out;
      if (nResult != Z_OK && nResult != Z_BUF_ERROR) return 0;
    }
  }
  z_stream stream{};
  int nLevel;
  bool bReady = false;
};

PdfFile::~PdfFile() = default;

PdfFile::PdfFile(PdfSink& sink)
    : m_sink(sink), m_fast(std::make_unique<Deflater>(1, 15, 8)), m_small(std::make_unique<Deflater>(9, 15, 8)) {
  // The binary comment tells transfer programs the file is not text.
  Put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

std::uint32_t PdfFile::Reserve() { return m_nNext++; }

void PdfFile::Put(std::string_view bytes) {
  m_nOffset += bytes.size();
  // Eight bytes at a time: the digest costs next to nothing.
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t n = 0;
    std::memcpy(&n, bytes.data() + i, 8);
    m_nDigest = (m_nDigest ^ n) * 0x100000001B3ull;
  }
  for (; i < bytes.size(); ++i) m_nDigest = (m_nDigest ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
  if (!m_strError.empty()) return;
  if (m_strBuffer.size() + bytes.size() > kBufferBytes) {
    Flush();
    if (bytes.size() >= kBufferBytes) {
      if (m_strError.empty()) m_strError = m_sink.Write(bytes);
      return;
    }
  }
  m_strBuffer.append(bytes);
}

void PdfFile::Flush() {
  if (m_strError.empty() && !m_strBuffer.empty()) m_strError = m_sink.Write(m_strBuffer);
  m_strBuffer.clear();
}

void PdfFile::Record(std::uint32_t nObject, bool bPacked, std::uint64_t nWhere, std::uint32_t nIndex) {
  if (!m_runs.empty()) {
    Run& last = m_runs.back();
    if (bPacked && last.bPacked && last.nWhere == nWhere && last.nFirst + last.nCount == nObject &&
        std::uint32_t{last.nIndex} + last.nCount == nIndex && last.nCount < 0xFFFF) {
      ++last.nCount;
      return;
    }
  }
  m_runs.push_back({nWhere, nObject, 1, static_cast<std::uint16_t>(nIndex), static_cast<std::uint16_t>(bPacked ? 1 : 0)});
}

void PdfFile::BeginObject(std::uint32_t nObject) {
  Record(nObject, false, m_nOffset, 0);
  std::string strHead;
  AppendUnsigned(strHead, nObject);
  strHead += " 0 obj\n";
  Put(strHead);
}

void PdfFile::Object(std::uint32_t nObject, std::string_view strBody, bool bPlain) {
  if (bPlain) {
    BeginObject(nObject);
    Put(strBody);
    EndObject();
    return;
  }
  BeginPacked(nObject).append(strBody);
  EndPacked();
}

std::string& PdfFile::BeginPacked(std::uint32_t nObject) {
  if (m_nPacked == 0) m_nPacked = Reserve();
  Record(nObject, true, m_nPacked, m_nPackedCount++);
  PdfPiece index(m_strPackedIndex);
  index.Int(nObject) << ' ';
  index.Int(static_cast<long long>(m_strPackedBodies.size())) << ' ';
  return m_strPackedBodies;
}

void PdfFile::EndPacked() {
  // An object stream of a few hundred objects deflates well and still
  // keeps little in memory.
  constexpr std::uint32_t kPackedObjects = 512;
  m_strPackedBodies += '\n';
  if (m_nPackedCount == kPackedObjects || m_strPackedBodies.size() > kBufferBytes) WritePacked();
}

void PdfFile::WritePacked() {
  if (m_nPackedCount == 0) return;
  std::string strDict = "/Type /ObjStm /N ";
  AppendUnsigned(strDict, m_nPackedCount);
  strDict += " /First ";
  AppendUnsigned(strDict, m_strPackedIndex.size());
  // The index and the bodies deflated as one, without joining them first.
  const std::size_t nDeflated = m_fast->Deflate(m_strPackedIndex, m_strPackedBodies, m_strDeflated);
  strDict += " /Filter /FlateDecode";
  RawStream(m_nPacked, strDict, std::string_view(m_strDeflated).substr(0, nDeflated));
  m_nPacked = 0;
  m_nPackedCount = 0;
  m_strPackedIndex.clear();
  m_strPackedBodies.clear();
}

void PdfFile::RawStream(std::uint32_t nObject, std::string_view strDict, std::string_view data) {
  Record(nObject, false, m_nOffset, 0);
  std::string strHead;
  AppendUnsigned(strHead, nObject);
  strHead += " 0 obj\n<<";
  strHead += strDict;
  strHead += " /Length ";
  AppendUnsigned(strHead, data.size());
  strHead += ">>\nstream\n";
  Put(strHead);
  Put(data);
  Put("\nendstream\nendobj\n");
}

void PdfFile::Stream(std::uint32_t nObject, std::string_view strDict, std::string_view data, Packing packing) {
  const std::size_t nDeflated = (packing == Packing::Fast ? *m_fast : *m_small).Deflate({}, data, m_strDeflated);
  std::string strFiltered(strDict);
  strFiltered += " /Filter /FlateDecode";
  RawStream(nObject, strFiltered, std::string_view(m_strDeflated).substr(0, nDeflated));
}

std::string PdfFile::Finish(std::uint32_t nRoot, std::uint32_t nInfo, std::string_view strId) {
  WritePacked();
  const std::uint32_t nXref = Reserve();
  const std::uint64_t nXrefOffset = m_nOffset;
  Record(nXref, false, nXrefOffset, 0);
  std::sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) { return a.nFirst < b.nFirst; });
  // Seven bytes an entry: its kind, where it is (five bytes, past 4 GiB),
  // and its generation or its index in its object stream.
  constexpr std::size_t kEntryBytes = 8;
  std::string strDict = "/Type /XRef /Size ";
  AppendUnsigned(strDict, m_nNext);
  strDict += " /W [1 5 2] /Root ";
  AppendUnsigned(strDict, nRoot);
  strDict += " 0 R /Info ";
  AppendUnsigned(strDict, nInfo);
  strDict += " 0 R /ID [<";
  strDict += strId;
  strDict += "> <";
  strDict += strId;
  strDict += ">]";
  std::string strHead;
  AppendUnsigned(strHead, nXref);
  strHead += " 0 obj\n<<";
  strHead += strDict;
  strHead += " /Length ";
  AppendUnsigned(strHead, std::uint64_t{m_nNext} * kEntryBytes);
  strHead += ">>\nstream\n";
  Put(strHead);
  // The entries are made as they are written, a piece at a time.
  std::string strEntries;
  const auto Entry = [&](int nKind, std::uint64_t nWhere, std::uint32_t nLast) {
    strEntries += static_cast<char>(nKind);
    for (int shift = 32; shift >= 0; shift -= 8) strEntries += static_cast<char>((nWhere >> shift) & 0xFF);
    strEntries += static_cast<char>((nLast >> 8) & 0xFF);
    strEntries += static_cast<char>(nLast & 0xFF);
    if (strEntries.size() >= kBufferBytes) {
      Put(strEntries);
      strEntries.clear();
    }
  };
  // Object 0 heads the list of free ones; a number reserved and never
  // written is free too.
  Entry(0, 0, 0xFFFF);
  std::uint32_t nObject = 1;
  for (const Run& run : m_runs) {
    for (; nObject < run.nFirst; ++nObject) Entry(0, 0, 1);
    for (std::uint32_t k = 0; k < run.nCount; ++k, ++nObject) {
      if (run.bPacked) {
        Entry(2, run.nWhere, run.nIndex + k);
      } else {
        Entry(1, run.nWhere, 0);
      }
    }
  }
  for (; nObject < m_nNext; ++nObject) Entry(0, 0, 1);
  Put(strEntries);
  std::string strTail = "\nendstream\nendobj\nstartxref\n";
  AppendUnsigned(strTail, nXrefOffset);
  strTail += "\n%%EOF\n";
  Put(strTail);
  Flush();
  return m_strError;
}

std::string PdfTextString(std::string_view str) {
  // Printable ASCII as it is; anything else as UTF-16BE behind its mark,
  // two bytes a unit, in a literal string: half of hexadecimal's size.
  bool bAscii = true;
  for (const char ch : str) bAscii = bAscii && ch >= 0x20 && ch < 0x7F;
  std::string out = "(";
  const auto Put = [&](char ch) {
    if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
    if (ch == '\r') {
      out += "\\r";
      return;
    }
    out += ch;
  };
  if (bAscii) {
    for (const char ch : str) Put(ch);
    return out + ")";
  }
  const auto Unit = [&](unsigned u) {
    Put(static_cast<char>((u >> 8) & 0xFF));
    Put(static_cast<char>(u & 0xFF));
  };
  Unit(0xFEFF);
  while (!str.empty()) {
    Utf8Sequence character = DecodeUtf8(str);
    // A byte that begins no character is a replacement character.
    if (character.nLength == 0) character = {0xFFFD, 1};
    // A title is one line, as every text of the sheet.
    if (character.cp < 0x20 || character.cp == 0x7F) character.cp = ' ';
    if (character.cp < 0x10000) {
      Unit(static_cast<unsigned>(character.cp));
    } else {
      const char32_t ch = character.cp - 0x10000;
      Unit(0xD800 + static_cast<unsigned>(ch >> 10));
      Unit(0xDC00 + static_cast<unsigned>(ch & 0x3FF));
    }
    str.remove_prefix(character.nLength);
  }
  return out + ")";
}

std::string PdfName(std::string_view str) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "/";
  for (const char ch : str) {
    const auto u = static_cast<unsigned char>(ch);
    if (u > 0x20 && u < 0x7F && std::string_view("()<>[]{}/%#").find(ch) == std::string_view::npos) {
      out += ch;
    } else {
      out += '#';
      out += kDigits[u >> 4];
      out += kDigits[u & 15];
    }
  }
  return out;
}

void AppendPdfNumber(std::string& out, double d, int nDecimals) {
  if (!std::isfinite(d)) d = 0;
  // Whole thousandths (or tenths of them) as an integer: quicker than
  // formatting a double, and exact for every coordinate a page has.
  static constexpr long long kScale[] = {1, 10, 100, 1000, 10000};
  if (nDecimals >= 0 && nDecimals <= 4 && std::fabs(d) < 1e12) {
    const long long nScale = kScale[nDecimals];
    long long n = std::llround(d * static_cast<double>(nScale));
    if (n < 0) {
      out += '-';
      n = -n;
    }
    AppendUnsigned(out, static_cast<std::uint64_t>(n / nScale));
    long long nFraction = n % nScale;
    if (nFraction != 0) {
      int nDigits = nDecimals;
      while (nFraction % 10 == 0) {
        nFraction /= 10;
        --nDigits;
      }
      char sz[8];
      for (int i = nDigits - 1; i >= 0; --i, nFraction /= 10) sz[i] = static_cast<char>('0' + nFraction % 10);
      out += '.';
      out.append(sz, static_cast<std::size_t>(nDigits));
    }
    return;
  }
  char sz[48];
  auto result = std::to_chars(sz, sz + sizeof sz, d, std::chars_format::fixed, nDecimals);
  char* pEnd = result.ptr;
  if (std::string_view(sz, static_cast<std::size_t>(pEnd - sz)).find('.') != std::string_view::npos) {
    while (pEnd[-1] == '0') --pEnd;
    if (pEnd[-1] == '.') --pEnd;
  }
  std::string_view number(sz, static_cast<std::size_t>(pEnd - sz));
  if (number == "-0") number = "0";
  out.append(number);
}

}  // namespace platform
