#include "sheet/text_width.h"

#include "graphics/text_measure.h"

using namespace platform;

namespace {

// The face's cell in its own units: a text of nCellHeight page units runs
// its advance times nCellHeight over this.
long SansCellUnits() {
  const FaceMetrics& metrics = MetricsOf(SheetFace::Sans);
  return metrics.nAscent + metrics.nDescent;
}

}  // namespace

int ArialTextWidth(int nCellHeight, std::string_view strUtf8) {
  return static_cast<int>(static_cast<double>(TextAdvance(SheetFace::Sans, strUtf8)) * nCellHeight / SansCellUnits());
}

std::string_view ArialPrefixWithin(int nCellHeight, std::string_view strUtf8, int nWidth) {
  return PrefixWithin(SheetFace::Sans, strUtf8, nCellHeight, SansCellUnits(), nWidth);
}
