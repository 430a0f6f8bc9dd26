/*
 * Words a size limit and a reading failure as text for messages.
 */
#include "files/size_limit.h"

#include "text/c_format.h"

namespace platform {
namespace {

// Uses the largest unit that divides evenly, so no figure is rounded: 2048 is "2 KiB", 1536 stays
// "1536 bytes".
std::string HumanSize(std::size_t nBytes) {
  if (nBytes % (1024 * 1024) == 0) return FormatC("%zu MiB", nBytes / (1024 * 1024));
  if (nBytes % 1024 == 0) return FormatC("%zu KiB", nBytes / 1024);
  return FormatC("%zu bytes", nBytes);
}

}  // namespace

std::string TooLargeReason(std::size_t nMaxBytes) { return "it is larger than " + HumanSize(nMaxBytes); }

std::string CouldNotReadMessage(std::string_view strShownName, std::string_view strReason) {
  return "Could not read " + std::string(strShownName) + ": " + std::string(strReason) + ".";
}

}  // namespace platform
