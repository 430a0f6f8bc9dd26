#pragma once
/// Files read whole are refused past a size: how the refusal reads.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Why a file larger than nMaxBytes is refused: "it is larger than 1 MiB".
std::string TooLargeReason(std::size_t nMaxBytes);

/// A file that could not be read, by its name as messages show it (quoted
/// and escaped, or "standard input") and the reason:
/// "Could not read "panels.csv": it is larger than 64 MiB."
std::string CouldNotReadMessage(std::string_view strShownName, std::string_view strReason);

}  // namespace platform
