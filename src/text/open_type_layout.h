#pragma once
/// Which glyphs of a font a text shaper may replace or move: read from the
/// font's OpenType layout tables, so that a text of other glyphs can be put
/// together glyph by glyph without shaping it.

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

/// The glyphs at which a lookup of a feature that shaping applies by
/// default (ligatures, contextual forms, composition, mark positioning; not
/// kerning, which the sheet's fonts turn off) can start, from the GSUB and
/// GPOS tables (either may be empty: the font has none). Indexed by glyph:
/// a text none of whose glyphs is marked comes out of shaping as the glyphs
/// its characters map to, each with its own advance. Nothing when a table
/// cannot be read whole, or uses what this reader does not know.
std::optional<std::vector<bool>> ShapedGlyphs(std::string_view gsub, std::string_view gpos);

}  // namespace platform
