#pragma once
/// Whole-file reading with a size limit, and atomic whole-file writing.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// Reads the whole file into strBytes. Returns an empty string on success,
/// else the reason in a few words ("No such file or directory", "it is a
/// folder", "it is larger than 1 MiB"); strBytes is then left as it was.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t nMaxBytes, std::string& strBytes);

/// Replaces the file with bytes, or leaves it byte for byte as it was: the
/// bytes go to a new file in the same folder, which is flushed to the disk and
/// then renamed over the target. Returns an empty string on success, else the
/// reason; no temporary file is left behind either way.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
