#pragma once
/// A TrueType face cut to the glyphs a file draws: the others keep their
/// numbers and advances but lose their outlines, so that glyph numbers and
/// every other table stay as they were.

#include <span>
#include <string>
#include <vector>

namespace platform {

/// The face with only the glyphs marked in keep (by glyph number), the
/// glyphs they are made of and glyph 0 drawn. Empty for a face it cannot
/// read.
std::string CutTrueType(std::span<const unsigned char> face, const std::vector<bool>& keep);

}  // namespace platform
