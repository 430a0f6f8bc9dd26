/*
 * Finds the first creation date in the given bytes and returns a replacement of the same length
 * with its offset. It writes nothing itself, and any doubt about the old date or the new time
 * gives no patch.
 */
#include "formats/pdf_date.h"

#include <ctime>

#include "text/c_format.h"

namespace platform {

std::optional<PdfPatch> CreationDatePatch(std::string_view head, std::int64_t nTime) {
  constexpr std::string_view kKey = "/CreationDate (D:";
  const std::size_t nKey = head.find(kKey);
  if (nKey == std::string_view::npos) return std::nullopt;
  const std::size_t nDate = nKey + kKey.size() - 2;  // at "D:"
  const std::size_t nEnd = head.find(')', nDate);
  if (nEnd == std::string_view::npos) return std::nullopt;
  const std::size_t nLength = nEnd - nDate;
  // "D:" and fourteen digits, then "Z" or an offset "+01'00'".
  constexpr std::size_t kWithZone = 17;
  constexpr std::size_t kWithOffset = 23;
  if (nLength != kWithZone && nLength != kWithOffset) return std::nullopt;

  constexpr std::int64_t kYear10000 = 253402300800;
  // Below the bound the year has four digits, so time 0 gives "D:19700101000000Z", 17 bytes.
  if (nTime < 0 || nTime >= kYear10000) return std::nullopt;
  const auto time = static_cast<std::time_t>(nTime);
  std::tm utc{};
  if (::gmtime_r(&time, &utc) == nullptr) return std::nullopt;
  std::string strDate = FormatTimeC("D:%Y%m%d%H%M%S", utc);
  strDate += nLength == kWithZone ? "Z" : "+00'00'";
  // A patch of another length would overwrite or leave neighbouring bytes.
  if (strDate.size() != nLength) return std::nullopt;
  return PdfPatch{nDate, strDate};
}

}  // namespace platform
