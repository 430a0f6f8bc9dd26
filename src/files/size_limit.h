#pragma once
/// Files read whole are refused past a size: how the refusal reads.

#include <cstddef>
#include <string>

namespace platform {

/// Why a file larger than nMaxBytes is refused: "it is larger than 1 MiB".
std::string TooLargeReason(std::size_t nMaxBytes);

}  // namespace platform
