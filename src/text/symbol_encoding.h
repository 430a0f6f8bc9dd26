#pragma once
/// The symbol character set: what each byte of a symbol-font text shows.

#include <string>
#include <string_view>

namespace platform {

/// Unicode (UTF-8) for a text drawn in the symbol character set: "f" is φ,
/// "p" is π, "D" is Δ. Bytes the set does not map stay as they are.
std::string SymbolToUnicode(std::string_view strText);

}  // namespace platform
