// Until the window exists: the sizing of the document's defaults, as the
// sheet's two result lines.

#include <cstdio>

#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "platform/c_format.h"

int main() {
  const CKorvaneDoc doc;
  const BraceSizing sizing =
      ComputeBraceSizing(doc.m_fSideA, doc.m_fSideB, doc.m_fThickness, doc.m_fCorrection, doc.m_fPoisson);
  std::puts(platform::FormatC("Use   %8.0f x %8.3f for a single diagonal, or", sizing.dSingleDiameter,
                              sizing.dSingleWall)
                .c_str());
  std::puts(platform::FormatC("Use   %8.0f x %8.3f for two double X members.", sizing.dPairDiameter,
                              sizing.dPairWall)
                .c_str());
  return 0;
}
