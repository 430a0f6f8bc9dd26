#pragma once
/// Whole-file reading with a size limit, from a file or standard input.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

/// Reads the whole file into strBytes. Returns an empty string on success,
/// else the reason in a few words ("No such file or directory", "it is a
/// folder", "it is larger than 1 MiB"); strBytes is then left as it was.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t nMaxBytes, std::string& strBytes);
/// Reads the process's standard input to its end, as ReadWholeFile reads a file.
std::string ReadStandardInput(std::size_t nMaxBytes, std::string& strBytes);

}  // namespace platform
