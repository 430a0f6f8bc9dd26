// Any bytes: the reader refuses them or takes them, never crashes; and what
// it takes writes out and reads back to the same values.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/document_file.h"
#include "model/korvane_doc.h"

namespace {

bool Same(const DocumentFileContents& x, const DocumentFileContents& y) {
  return SameBits(x.plate, y.plate) && x.strClient == y.strClient && x.strProject == y.strProject &&
         x.strTask == y.strTask && x.strProjectNo == y.strProjectNo && x.strEngineer == y.strEngineer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const CKorvaneDoc doc;
  const DocumentFileContents before = ContentsOf(doc);
  DocumentFileContents contents = before;
  const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
  if (!ReadDocumentFile(bytes, contents).empty()) {
    if (!Same(contents, before)) std::abort();  // a refusal changed something
    return 0;
  }
  std::string strFile;
  if (!WriteDocumentFile(contents, strFile).empty()) std::abort();  // what is read can be written
  DocumentFileContents again = before;
  if (!ReadDocumentFile(strFile, again).empty() || !Same(again, contents)) std::abort();
  return 0;
}
