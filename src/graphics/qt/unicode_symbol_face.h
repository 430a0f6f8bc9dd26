#pragma once
/// The installed symbol face again, its signs numbered by their Unicode code
/// points instead of the letters they stand on.
///
/// A PDF's text layer names each glyph by the first character the face maps
/// to it, and the symbol face maps "f" to φ: searched, copied or read aloud,
/// the diameter sign came out as "f". The same glyphs under their own code
/// points draw the same pixels and read as what they show.

#include <QString>
#include <string_view>

namespace platform {

/// The family of that face, made and registered with the application on
/// first use from the installed symbol face; empty when there is none.
QString UnicodeSymbolFamily();

/// A text of the symbol character set as that face numbers it, byte by byte
/// (SymbolCharToUnicode): "f" is U+03C6; a control character is a blank.
QString UnicodeSymbolText(std::string_view strText);

}  // namespace platform
