#include "text/open_type_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

// What a shaper applies to left-to-right text of the simple scripts unless
// told otherwise; "kern" is left out, since the sheet's fonts turn it off.
constexpr std::array<std::string_view, 14> kSubstitutionFeatures = {
    "ccmp", "locl", "rlig", "rvrn", "ltra", "ltrm", "calt", "clig", "liga", "rclt", "rand", "frac", "numr", "dnom"};
constexpr std::array<std::string_view, 6> kPositioningFeatures = {"mark", "mkmk", "curs", "dist", "abvm", "blwm"};

constexpr std::size_t kGlyphs = 65536;

/// Big-endian reads within the table; one past its end marks it unreadable.
class TableReader {
 public:
  explicit TableReader(std::string_view bytes) : m_bytes(bytes) {}

  std::uint16_t U16(std::size_t nAt) {
    if (nAt > m_bytes.size() || m_bytes.size() - nAt < 2) return Fail();
    return static_cast<std::uint16_t>(Byte(nAt) << 8 | Byte(nAt + 1));
  }
  std::uint32_t U32(std::size_t nAt) { return std::uint32_t{U16(nAt)} << 16 | U16(nAt + 2); }
  std::string_view Tag(std::size_t nAt) {
    if (nAt <= m_bytes.size() && m_bytes.size() - nAt >= 4) return m_bytes.substr(nAt, 4);
    Fail();
    return {};
  }
  /// Whether nCount entries of nSize bytes from nAt lie in the table.
  bool Holds(std::size_t nAt, std::size_t nCount, std::size_t nSize) {
    if (nAt <= m_bytes.size() && (m_bytes.size() - nAt) / nSize >= nCount) return true;
    Fail();
    return false;
  }
  std::uint16_t Fail() {
    m_bFailed = true;
    return 0;
  }
  bool Failed() const { return m_bFailed; }

 private:
  unsigned Byte(std::size_t nAt) const { return static_cast<unsigned char>(m_bytes[nAt]); }

  std::string_view m_bytes;
  bool m_bFailed = false;
};

void MarkCoverage(TableReader& table, std::size_t nAt, std::vector<bool>& glyphs) {
  const std::uint16_t nFormat = table.U16(nAt);
  const std::uint16_t nCount = table.U16(nAt + 2);
  if (nFormat == 1) {
    if (!table.Holds(nAt + 4, nCount, 2)) return;
    for (std::size_t i = 0; i < nCount; ++i) glyphs[table.U16(nAt + 4 + 2 * i)] = true;
  } else if (nFormat == 2) {
    if (!table.Holds(nAt + 4, nCount, 6)) return;
    for (std::size_t i = 0; i < nCount; ++i) {
      const std::uint16_t nFirst = table.U16(nAt + 4 + 6 * i), nLast = table.U16(nAt + 6 + 6 * i);
      if (nFirst > nLast) {
        table.Fail();
        return;
      }
      std::fill(glyphs.begin() + nFirst, glyphs.begin() + nLast + 1, true);
    }
  } else {
    table.Fail();
  }
}

// The glyphs a subtable of a lookup applies at: those its coverage (its
// first input glyph's, for a context) names.
void MarkSubtable(TableReader& table, bool bSubstitution, unsigned nType, std::size_t nAt, std::vector<bool>& glyphs,
                  bool bInExtension = false) {
  const unsigned nContext = bSubstitution ? 5 : 7, nChainedContext = bSubstitution ? 6 : 8;
  const unsigned nExtension = bSubstitution ? 7 : 9, nLastType = bSubstitution ? 8 : 9;
  const std::uint16_t nFormat = table.U16(nAt);
  if (nType == nExtension) {
    if (nFormat != 1 || bInExtension) {
      table.Fail();
    } else {
      MarkSubtable(table, bSubstitution, table.U16(nAt + 2), nAt + table.U32(nAt + 4), glyphs, true);
    }
  } else if (nType == 0 || nType > nLastType) {
    table.Fail();
  } else if ((nType == nContext || nType == nChainedContext) && nFormat == 3) {
    const std::size_t nInput = nType == nContext ? nAt + 2 : nAt + 4 + 2 * std::size_t{table.U16(nAt + 2)};
    if (table.U16(nInput) != 0) MarkCoverage(table, nAt + table.U16(nInput + (nType == nContext ? 4 : 2)), glyphs);
  } else if (nFormat == 1 || nFormat == 2) {
    MarkCoverage(table, nAt + table.U16(nAt + 2), glyphs);
  } else {
    table.Fail();
  }
}

template <std::size_t N>
bool MarkTable(std::string_view bytes, bool bSubstitution, const std::array<std::string_view, N>& features,
               std::vector<bool>& glyphs) {
  if (bytes.empty()) return true;
  TableReader table(bytes);
  const std::uint16_t nMajor = table.U16(0), nMinor = table.U16(2);
  // Feature variations choose lookups by the font's instance: not read.
  if (nMajor != 1 || nMinor > 1 || (nMinor == 1 && table.U32(10) != 0)) return false;
  const std::size_t nFeatureList = table.U16(6), nLookupList = table.U16(8);
  const std::uint16_t nFeatures = table.U16(nFeatureList), nLookups = table.U16(nLookupList);
  if (!table.Holds(nFeatureList + 2, nFeatures, 6) || !table.Holds(nLookupList + 2, nLookups, 2)) return false;

  // Every script's and language's features alike: more glyphs than any one
  // text meets, never fewer.
  std::vector<bool> used(nLookups);
  for (std::size_t i = 0; i < nFeatures; ++i) {
    const std::size_t nRecord = nFeatureList + 2 + 6 * i;
    if (std::find(features.begin(), features.end(), table.Tag(nRecord)) == features.end()) continue;
    const std::size_t nFeature = nFeatureList + table.U16(nRecord + 4);
    const std::uint16_t nIndices = table.U16(nFeature + 2);
    if (!table.Holds(nFeature + 4, nIndices, 2)) return false;
    for (std::size_t j = 0; j < nIndices; ++j) {
      const std::uint16_t nLookup = table.U16(nFeature + 4 + 2 * j);
      if (nLookup >= nLookups) return false;
      used[nLookup] = true;
    }
  }
  // A lookup that a context calls applies only within what that context
  // matched, which starts at a glyph of the context's own coverage.
  for (std::size_t i = 0; i < nLookups && !table.Failed(); ++i) {
    if (!used[i]) continue;
    const std::size_t nLookup = nLookupList + table.U16(nLookupList + 2 + 2 * i);
    const std::uint16_t nType = table.U16(nLookup), nSubtables = table.U16(nLookup + 4);
    if (!table.Holds(nLookup + 6, nSubtables, 2)) return false;
    for (std::size_t j = 0; j < nSubtables && !table.Failed(); ++j)
      MarkSubtable(table, bSubstitution, nType, nLookup + table.U16(nLookup + 6 + 2 * j), glyphs);
  }
  return !table.Failed();
}

}  // namespace

std::optional<std::vector<bool>> ShapedGlyphs(std::string_view gsub, std::string_view gpos) {
  std::vector<bool> glyphs(kGlyphs);
  if (!MarkTable(gsub, true, kSubstitutionFeatures, glyphs) || !MarkTable(gpos, false, kPositioningFeatures, glyphs))
    return std::nullopt;
  return glyphs;
}

}  // namespace platform
