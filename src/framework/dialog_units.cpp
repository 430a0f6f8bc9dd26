#include "framework/dialog_units.h"

#include <cstdint>
#include <cstdlib>

namespace platform {

DialogBaseUnits DialogBaseUnitsOf(int nLettersWidth, int nCellHeight) {
  // Twice the average, plus one, halved: the average rounded to the nearest pixel.
  return {(nLettersWidth / 26 + 1) / 2, nCellHeight};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t nProduct = std::int64_t{a} * b;
  const std::int64_t nHalf = std::llabs(c) / 2;
  const bool bNegative = (nProduct < 0) != (c < 0);
  const std::int64_t nQuotient = (std::llabs(nProduct) + nHalf) / std::llabs(c);
  const std::int64_t nResult = bNegative ? -nQuotient : nQuotient;
  if (nResult < INT32_MIN || nResult > INT32_MAX) return -1;
  return static_cast<int>(nResult);
}

}  // namespace platform
