/*
 * Rewrites a TrueType file with the outlines of the wanted glyphs alone, leaving glyph numbers as
 * they were. It reads the table directory, widens the wanted set by the parts of composite glyphs,
 * builds new glyf and loca tables, and then writes the file out again with fresh offsets and
 * checksums. Other tables are copied, apart from a few fields of head. An empty string comes back
 * when a needed table is missing or too short, or a table runs past the end of the file.
 */
#include "formats/truetype_cut.h"

#include <cstdint>
#include <string_view>

namespace platform {
namespace {

// Reads past the end give 0, so callers can probe short data without a check of their own.
std::uint32_t U16(std::span<const unsigned char> b, std::size_t i) {
  return i + 2 <= b.size() ? (std::uint32_t{b[i]} << 8) | b[i + 1] : 0;
}
std::uint32_t U32(std::span<const unsigned char> b, std::size_t i) { return (U16(b, i) << 16) | U16(b, i + 2); }

void Put16(std::string& out, std::uint32_t n) {
  out += static_cast<char>((n >> 8) & 0xFF);
  out += static_cast<char>(n & 0xFF);
}
void Put32(std::string& out, std::uint32_t n) {
  Put16(out, n >> 16);
  Put16(out, n & 0xFFFF);
}
// Overwrites in place: out must already hold the four bytes at i.
void Set32(std::string& out, std::size_t i, std::uint32_t n) {
  for (int k = 0; k < 4; ++k) out[i + static_cast<std::size_t>(k)] = static_cast<char>((n >> (24 - 8 * k)) & 0xFF);
}

std::uint32_t CheckSum(std::string_view bytes) {
  std::uint32_t nSum = 0;
  // Big-endian words summed modulo 2^32, a short last word filled with zeros: 00 00 00 01 02 gives
  // 0x02000001.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k)
      n = (n << 8) | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    nSum += n;
  }
  return nSum;
}

struct Table {
  std::uint32_t nTag;
  std::size_t nOffset;
  std::size_t nLength;
};

constexpr std::uint32_t Tag(const char (&sz)[5]) {
  return (std::uint32_t(static_cast<unsigned char>(sz[0])) << 24) | (std::uint32_t(static_cast<unsigned char>(sz[1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(sz[2])) << 8) | std::uint32_t(static_cast<unsigned char>(sz[3]));
}

}  // namespace

std::string CutTrueType(std::span<const unsigned char> face, const std::vector<bool>& keepIn) {
  const std::uint32_t nTables = U16(face, 4);
  std::vector<Table> tables;
  const Table* pHead = nullptr;
  const Table* pLoca = nullptr;
  const Table* pGlyf = nullptr;
  const Table* pMaxp = nullptr;
  tables.reserve(nTables);
  for (std::uint32_t i = 0; i < nTables; ++i) {
    // Directory records are 16 bytes after a 12-byte header. The old checksum at +4 is not read,
    // since it is computed anew below.
    const std::size_t nRecord = 12 + 16 * std::size_t{i};
    const Table table{U32(face, nRecord), U32(face, nRecord + 8), U32(face, nRecord + 12)};
    if (table.nOffset + table.nLength > face.size()) return {};
    tables.push_back(table);
  }
  // Pointers are taken once the vector is complete, as they later identify the tables by address.
  for (const Table& table : tables) {
    if (table.nTag == Tag("head")) pHead = &table;
    if (table.nTag == Tag("loca")) pLoca = &table;
    if (table.nTag == Tag("glyf")) pGlyf = &table;
    if (table.nTag == Tag("maxp")) pMaxp = &table;
  }
  // 54 bytes of head cover the fields read and patched below, up to byte 51.
  if (!pHead || !pLoca || !pGlyf || !pMaxp || pHead->nLength < 54) return {};
  const std::uint32_t nGlyphs = U16(face, pMaxp->nOffset + 4);
  const bool bLongOffsets = U16(face, pHead->nOffset + 50) != 0;
  // One entry more than there are glyphs, because a glyph ends where the next begins.
  if (pLoca->nLength < (nGlyphs + 1) * (bLongOffsets ? 4u : 2u)) return {};
  const auto Where = [&](std::uint32_t nGlyph) -> std::size_t {
    return bLongOffsets ? U32(face, pLoca->nOffset + 4 * std::size_t{nGlyph}) : 2 * U16(face, pLoca->nOffset + 2 * std::size_t{nGlyph});
  };

  // The glyphs drawn, and those their composites are made of.
  std::vector<bool> keep(nGlyphs, false);
  std::vector<std::uint32_t> todo;
  // Marked before it is queued, so a glyph is queued once at most and composites that refer to
  // each other cannot loop.
  const auto Keep = [&](std::uint32_t nGlyph) {
    if (nGlyph < nGlyphs && !keep[nGlyph]) {
      keep[nGlyph] = true;
      todo.push_back(nGlyph);
    }
  };
  Keep(0);
  for (std::uint32_t g = 0; g < nGlyphs && g < keepIn.size(); ++g)
    if (keepIn[g]) Keep(g);
  while (!todo.empty()) {
    const std::uint32_t g = todo.back();
    todo.pop_back();
    const std::size_t nStart = Where(g), nEnd = Where(g + 1);
    if (nEnd <= nStart + 10 || pGlyf->nOffset + nEnd > face.size()) continue;
    const std::span<const unsigned char> glyph = face.subspan(pGlyf->nOffset + nStart, nEnd - nStart);
    // A negative contour count marks a composite.
    if ((U16(glyph, 0) & 0x8000) == 0) continue;  // a simple glyph
    std::size_t i = 10;
    for (int nComponents = 0; nComponents < 1024 && i + 4 <= glyph.size(); ++nComponents) {
      const std::uint32_t nFlags = U16(glyph, i);
      Keep(U16(glyph, i + 2));
      // The flags tell the record's length: 0x23 has word arguments and no scale, so 8 bytes, with
      // another component following.
      i += 4 + ((nFlags & 0x1) ? 4 : 2);
      if (nFlags & 0x8) i += 2;
      else if (nFlags & 0x40) i += 4;
      else if (nFlags & 0x80) i += 8;
      if ((nFlags & 0x20) == 0) break;
    }
  }

  std::string strGlyf;
  std::string strLoca;
  for (std::uint32_t g = 0; g < nGlyphs; ++g) {
    // Written for dropped glyphs too: their start equals the next one's, which makes them empty
    // without renumbering the rest.
    Put32(strLoca, static_cast<std::uint32_t>(strGlyf.size()));
    const std::size_t nStart = Where(g), nEnd = Where(g + 1);
    if (!keep[g] || nEnd <= nStart || pGlyf->nOffset + nEnd > face.size()) continue;
    strGlyf.append(reinterpret_cast<const char*>(face.data() + pGlyf->nOffset + nStart), nEnd - nStart);
    while (strGlyf.size() % 4) strGlyf += '\0';
  }
  Put32(strLoca, static_cast<std::uint32_t>(strGlyf.size()));

  // The file again, every table where it was in the directory's order.
  std::string out;
  Put32(out, U32(face, 0));
  for (std::size_t i = 4; i < 12; i += 2) Put16(out, U16(face, i));
  const std::size_t nDirectory = out.size();
  // Reserved now and filled in table by table, once offsets are known.
  out.resize(nDirectory + 16 * tables.size());
  std::size_t nHeadAt = 0;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const Table& table = tables[t];
    std::string strData;
    if (&table == pGlyf) {
      strData = strGlyf;
    } else if (&table == pLoca) {
      strData = strLoca;
    } else {
      strData.assign(reinterpret_cast<const char*>(face.data() + table.nOffset), table.nLength);
    }
    if (&table == pHead) {
      // The file's checksum adjustment has to be zero while the sums are taken.
      Set32(strData, 8, 0);
      strData[50] = 0;
      strData[51] = 1;  // long offsets
      nHeadAt = out.size();
    }
    const std::size_t nAt = out.size();
    const std::size_t nRecord = nDirectory + 16 * t;
    Set32(out, nRecord, table.nTag);
    Set32(out, nRecord + 4, CheckSum(strData));
    Set32(out, nRecord + 8, static_cast<std::uint32_t>(nAt));
    Set32(out, nRecord + 12, static_cast<std::uint32_t>(strData.size()));
    out += strData;
    while (out.size() % 4) out += '\0';
  }
  // Done last, since it sums the finished file, directory included.
  if (nHeadAt != 0) Set32(out, nHeadAt + 8, 0xB1B0AFBAu - CheckSum(out));
  return out;
}

}  // namespace platform
