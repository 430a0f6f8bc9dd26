// Which glyphs shaping may change, read from layout tables made here byte by
// byte: one feature, one lookup, one subtable each.

#include "text/open_type_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::ShapedGlyphs;

// OpenType numbers are stored with the high byte first: U16(300) gives the bytes 01 2C.
std::string U16(unsigned n) { return {static_cast<char>(n >> 8 & 0xFF), static_cast<char>(n & 0xFF)}; }
std::string U32(unsigned n) { return U16(n >> 16) + U16(n & 0xFFFF); }

// Format 1 lists the glyphs one by one. For 73 and 74 that is four words: 1, 2, 73, 74.
std::string Coverage(std::initializer_list<unsigned> glyphs) {
  std::string out = U16(1) + U16(static_cast<unsigned>(glyphs.size()));
  for (unsigned nGlyph : glyphs) out += U16(nGlyph);
  return out;
}
// Format 2 gives the first and last glyph of each range, both included. The third word, the
// range's starting coverage index, is written as 0 throughout.
std::string CoverageRanges(std::initializer_list<std::pair<unsigned, unsigned>> ranges) {
  std::string out = U16(2) + U16(static_cast<unsigned>(ranges.size()));
  for (const auto& [nFirst, nLast] : ranges) out += U16(nFirst) + U16(nLast) + U16(0);
  return out;
}

// A subtable whose coverage follows its format word and offset.
std::string Subtable(const std::string& coverage, unsigned nFormat = 1) { return U16(nFormat) + U16(4) + coverage; }
// Format 3 with one input glyph and no nested lookups. The four words before the coverage take 8
// bytes, hence the offset.
std::string ContextSubtable(const std::string& input) { return U16(3) + U16(1) + U16(0) + U16(8) + input; }
std::string ChainedContextSubtable(const std::string& backtrack, const std::string& input, const std::string& ahead) {
  // Eight words come first, so the backtrack coverage starts at byte 16. With one glyph in each
  // coverage, 6 bytes long, the input starts at 22 and the lookahead at 28.
  const unsigned nBack = 16, nInput = nBack + static_cast<unsigned>(backtrack.size());
  const unsigned nAhead = nInput + static_cast<unsigned>(input.size());
  return U16(3) + U16(1) + U16(nBack) + U16(1) + U16(nInput) + U16(1) + U16(nAhead) + U16(0) + backtrack + input +
         ahead;
}
// Wraps a subtable of another type behind a 32-bit offset, counted from the start of this one: 2 +
// 2 + 4 = 8 bytes.
std::string Extension(unsigned nType, const std::string& subtable) { return U16(1) + U16(nType) + U32(8) + subtable; }

// A table with one feature, whose one lookup has the one subtable.
std::string Table(const std::string& strTag, unsigned nLookupType, const std::string& subtable,
                  unsigned nLookupIndex = 0) {
  // The script list is empty, so features are found through the feature list alone.
  const std::string scripts = U16(0);
  // The tag must be four bytes long, since the offset 8 counts the number of features (2), the tag
  // (4) and the offset itself (2).
  const std::string features = U16(1) + strTag + U16(8) + U16(0) + U16(1) + U16(nLookupIndex);
  // Offsets count from the structure that holds them: the lookup is 4 bytes into the list, and its
  // subtable 8 bytes into the lookup.
  const std::string lookups = U16(1) + U16(4) + U16(nLookupType) + U16(0) + U16(1) + U16(8) + subtable;
  // The header is five words, 10 bytes. With 2 bytes of scripts and 14 of features, the features
  // start at 12 and the lookups at 26.
  const unsigned nScripts = 10, nFeatures = nScripts + static_cast<unsigned>(scripts.size());
  const unsigned nLookups = nFeatures + static_cast<unsigned>(features.size());
  return U16(1) + U16(0) + U16(nScripts) + U16(nFeatures) + U16(nLookups) + scripts + features + lookups;
}

// Turns the flags into glyph numbers in rising order, the order the expected lists must have. No
// result also gives an empty list, so a test has to check for one separately.
std::vector<unsigned> Marked(const std::optional<std::vector<bool>>& glyphs) {
  std::vector<unsigned> marked;
  if (!glyphs) return marked;
  for (std::size_t i = 0; i < glyphs->size(); ++i)
    if ((*glyphs)[i]) marked.push_back(static_cast<unsigned>(i));
  return marked;
}

struct ReadCase {
  const char* pszName;
  std::string gsub;
  std::string gpos;
  std::vector<unsigned> marked;
};

class ShapedGlyphsRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ShapedGlyphsRead, MarksTheGlyphsTheDefaultFeaturesStartAt) {
  const std::optional<std::vector<bool>> glyphs = ShapedGlyphs(GetParam().gsub, GetParam().gpos);
  ASSERT_TRUE(glyphs.has_value());
  // One flag for each possible 16-bit glyph number, even where there are no tables.
  EXPECT_EQ(glyphs->size(), 65536u);
  EXPECT_EQ(Marked(glyphs), GetParam().marked);
}

// Lookup types are numbered separately in the two tables: an extension is type 7 in the first and
// 9 in the second, and type 4 means ligatures in one and mark placement in the other. An extension
// counts as the type it wraps.
INSTANTIATE_TEST_SUITE_P(
    Tables, ShapedGlyphsRead,
    testing::Values(
        ReadCase{"NoTables", "", "", {}},
        ReadCase{"Ligatures", Table("liga", 4, Subtable(Coverage({73, 74}))), "", {73, 74}},
        ReadCase{"Composition", Table("ccmp", 2, Subtable(Coverage({300}))), "", {300}},
        ReadCase{"CoverageRanges", Table("calt", 1, Subtable(CoverageRanges({{30, 32}, {40, 40}}), 2)), "",
                 {30, 31, 32, 40}},
        // Features a shaper applies only when asked.
        ReadCase{"DiscretionaryLigatures", Table("dlig", 4, Subtable(Coverage({73}))), "", {}},
        ReadCase{"Superiors", Table("sups", 1, Subtable(Coverage({20, 21}))), "", {}},
        ReadCase{"Context", Table("calt", 5, ContextSubtable(Coverage({5}))), "", {5}},
        // Only the first input glyph starts a match, not the glyphs around it.
        ReadCase{"ChainedContext",
                 Table("liga", 6, ChainedContextSubtable(Coverage({1}), Coverage({2}), Coverage({3}))), "", {2}},
        ReadCase{"Extension", Table("liga", 7, Extension(4, Subtable(Coverage({7})))), "", {7}},
        ReadCase{"ReverseChained", Table("rlig", 8, Subtable(Coverage({8}))), "", {8}},
        // Kerning is off; marks are placed on what they follow.
        ReadCase{"Kerning", "", Table("kern", 2, Subtable(Coverage({50, 51}))), {}},
        ReadCase{"MarkPositioning", "", Table("mark", 4, Subtable(Coverage({700}))), {700}},
        ReadCase{"PositioningExtension", "", Table("mkmk", 9, Extension(6, Subtable(Coverage({701})))), {701}},
        ReadCase{"Both", Table("liga", 4, Subtable(Coverage({73}))), Table("mark", 4, Subtable(Coverage({700}))),
                 {73, 700}}),
    [](const testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.pszName); });

struct RefusedCase {
  const char* pszName;
  std::string gsub;
};

class ShapedGlyphsRefused : public testing::TestWithParam<RefusedCase> {};

// A table that cannot be read in full gives no result at all, rather than the glyphs found up to
// that point.
TEST_P(ShapedGlyphsRefused, ReadsNothing) { EXPECT_FALSE(ShapedGlyphs(GetParam().gsub, "").has_value()); }

// A sound table of 50 bytes, from which several refused cases are made by cutting or replacing
// bytes.
std::string Liga() { return Table("liga", 4, Subtable(Coverage({73, 74}))); }

// CutShort keeps 47 bytes and so breaks off inside the coverage list. FeatureVariations writes
// version 1.1, keeps the three offsets and adds the 32-bit one that this version has.
// LookupPastTheList asks for index 1 where the list has just index 0.
INSTANTIATE_TEST_SUITE_P(
    Tables, ShapedGlyphsRefused,
    testing::Values(RefusedCase{"CutShort", Liga().substr(0, Liga().size() - 3)},
                    RefusedCase{"OnlyAHeader", Liga().substr(0, 6)},
                    RefusedCase{"VersionTwo", U16(2) + Liga().substr(2)},
                    // Which lookups apply would depend on the font's instance.
                    RefusedCase{"FeatureVariations",
                                U16(1) + U16(1) + Liga().substr(4, 6) + U32(1) + Liga().substr(10)},
                    RefusedCase{"LookupPastTheList", Table("liga", 4, Subtable(Coverage({73})), 1)},
                    RefusedCase{"UnknownLookupType", Table("liga", 9, Subtable(Coverage({73})))},
                    RefusedCase{"ExtensionOfAnExtension",
                                Table("liga", 7, Extension(7, Extension(4, Subtable(Coverage({7})))))},
                    RefusedCase{"UnknownCoverageFormat", Table("liga", 4, Subtable(U16(3) + U16(0)))},
                    RefusedCase{"BackwardRange", Table("liga", 1, Subtable(CoverageRanges({{40, 30}})))},
                    RefusedCase{"UnknownSubtableFormat", Table("liga", 1, Subtable(Coverage({73}), 4))}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.pszName); });

}  // namespace
