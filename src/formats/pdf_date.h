#pragma once
/// The creation date in a PDF's document information, set after the writer
/// made the file, so that the same input gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Bytes of a file to write over, at an offset.
struct PdfPatch {
  std::size_t nOffset = 0;
  std::string strBytes;
};

/// Where head (a PDF's first bytes) holds "/CreationDate (D:...)": its date
/// written anew for nTime (seconds since 1970) in UTC, in exactly as many
/// bytes, so that no offset of the file moves ("D:20010305120000Z", or
/// "D:20010305120000+00'00'" in place of a date with an offset). Nothing
/// where head holds no such date, or nTime is not in the years 0 to 9999.
std::optional<PdfPatch> CreationDatePatch(std::string_view head, std::int64_t nTime);

}  // namespace platform
