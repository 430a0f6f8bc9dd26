#include "formats/pdf_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The date is written anew in as many bytes as Qt gave it, so that the
// cross-reference table's offsets still hold.
TEST(CreationDatePatch, DatesTheFileAnewInTheSameBytes) {
  const std::string strHead = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<\n/Title (Sheet)\n/Creator (Korvane)\n";
  struct Case {
    std::string strDate;           // as Qt wrote it
    std::int64_t nTime;
    std::optional<std::string> patched;
  };
  const std::vector<Case> cases = {
      {"D:20261225090056Z", 983793600, "D:20010305120000Z"},
      {"D:20261225100108+01'00'", 983793600, "D:20010305120000+00'00'"},
      {"D:20261224230108-10'00'", 0, "D:19700101000000+00'00'"},
      {"D:20261225090056Z", 253402300799, "D:99991231235959Z"},
      {"D:20261225090056Z", 253402300800, std::nullopt},  // a fifth digit of the year
      {"D:20261225090056Z", -1, std::nullopt},
      {"D:2026", 0, std::nullopt},  // not a form Qt writes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strDate + " " + std::to_string(c.nTime));
    const std::string strFile = strHead + "/CreationDate (" + c.strDate + ")\n>>\nendobj\n";
    const std::optional<platform::PdfPatch> patch = platform::CreationDatePatch(strFile, c.nTime);
    ASSERT_EQ(patch.has_value(), c.patched.has_value());
    if (!patch) continue;
    EXPECT_EQ(patch->nOffset, strFile.find(c.strDate));
    EXPECT_EQ(patch->strBytes, *c.patched);
  }
  EXPECT_FALSE(platform::CreationDatePatch(strHead, 0).has_value());
}

}  // namespace
