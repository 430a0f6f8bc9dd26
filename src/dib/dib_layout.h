#pragma once
/// The size of a packed bitmap's pixels, as the bitmap class lays them out.

#include <cstdint>
#include <optional>

/// Rows padded to whole 32-bit words; a top-down bitmap (negative height) has
/// as many rows as a bottom-up one. Empty when the width is negative or the
/// size does not fit 32 bits.
std::optional<std::uint32_t> PackedImageBytes(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitCount);
