#pragma once
/// The symbol character set: what each byte of a symbol-font text shows.

#include <string>
#include <string_view>

namespace platform {

/// Unicode (UTF-8) for a text drawn in the symbol character set: "f" is φ,
/// "p" is π, "D" is Δ. Bytes the set does not map stay as they are.
std::string SymbolToUnicode(std::string_view strText);

/// The code point of one byte of the symbol character set, one for each
/// byte: 'f' is U+03C6 (φ), an ASCII byte the set keeps is itself, and a
/// byte of the upper half without a common sign is U+F000 plus the byte, as
/// symbol faces number their own signs.
char32_t SymbolCharToUnicode(unsigned char ch);

}  // namespace platform
