/*
 * Maps resource numbers to byte arrays linked into the program. Each lookup returns a span over
 * the static array, so nothing is loaded, copied or freed, and an unknown number gives an empty
 * span, or null from FindBitmapResource.
 */
#include "res/resources.h"

#include "res/resource_ids.h"

// Defined in the sources that the build generates from the files in res/.
namespace korvane_res {
// The arrays are declared without a bound, so sizeof cannot measure them; each needs its matching
// _size constant.
extern const unsigned char logo_bmp[], formulation_bmp[], toolbar_bmp[], korvane_ico[], document_ico[];
// Without extern, a const at namespace scope would be local to this source and need a value here.
extern const std::size_t logo_bmp_size, formulation_bmp_size, toolbar_bmp_size, korvane_ico_size, document_ico_size;
extern const unsigned char logo_png[], formulation_png[];
extern const std::size_t logo_png_size, formulation_png_size;
extern const unsigned char korvane_16_png[], korvane_32_png[], korvane_48_png[], korvane_128_png[], korvane_256_png[];
extern const std::size_t korvane_16_png_size, korvane_32_png_size, korvane_48_png_size, korvane_128_png_size,
    korvane_256_png_size;
extern const unsigned char document_16_png[], document_32_png[], document_48_png[], document_128_png[],
    document_256_png[];
extern const std::size_t document_16_png_size, document_32_png_size, document_48_png_size, document_128_png_size,
    document_256_png_size;
}  // namespace korvane_res

namespace {

using Bytes = std::span<const std::uint8_t>;

// Pointer and size both come from this one switch, so the two public bitmap functions cannot
// disagree about a number.
Bytes BitmapBytes(int nId) {
  switch (nId) {
    case IDB_LOGO:
      return {korvane_res::logo_bmp, korvane_res::logo_bmp_size};
    case IDB_FORMULATION:
      return {korvane_res::formulation_bmp, korvane_res::formulation_bmp_size};
    case IDB_TOOLBAR:
      return {korvane_res::toolbar_bmp, korvane_res::toolbar_bmp_size};
    default:
      return {};
  }
}

// Must list the same sizes as the cases in FindIconImage, for both icons, in rising order.
constexpr int kIconSizes[] = {16, 32, 48, 128, 256};

}  // namespace

const void* FindBitmapResource(int nId) {
  const Bytes bytes = BitmapBytes(nId);
  // A bitmap of zero length also comes back as null.
  return bytes.empty() ? nullptr : bytes.data();
}

std::size_t SizeofBitmapResource(int nId) { return BitmapBytes(nId).size(); }

// The toolbar bitmap has no PNG form, so IDB_TOOLBAR gives an empty span here although
// FindBitmapResource knows it.
std::span<const std::uint8_t> FindBitmapPng(int nId) {
  switch (nId) {
    case IDB_LOGO:
      return {korvane_res::logo_png, korvane_res::logo_png_size};
    case IDB_FORMULATION:
      return {korvane_res::formulation_png, korvane_res::formulation_png_size};
    default:
      return {};
  }
}

// The number 128 means the program icon here, but the toolbar in the bitmap lookups.
std::span<const std::uint8_t> FindIconResource(int nId) {
  switch (nId) {
    case IDR_MAINFRAME:
      return {korvane_res::korvane_ico, korvane_res::korvane_ico_size};
    case IDI_DOCUMENT:
      return {korvane_res::document_ico, korvane_res::document_ico_size};
    default:
      return {};
  }
}

// Sizes must match exactly; nothing is scaled or rounded. The inner switches have no default, so a
// size such as 24 drops through to the empty span at the end.
std::span<const std::uint8_t> FindIconImage(int nId, int nSize) {
  if (nId == IDR_MAINFRAME) {
    switch (nSize) {
      case 16:
        return {korvane_res::korvane_16_png, korvane_res::korvane_16_png_size};
      case 32:
        return {korvane_res::korvane_32_png, korvane_res::korvane_32_png_size};
      case 48:
        return {korvane_res::korvane_48_png, korvane_res::korvane_48_png_size};
      case 128:
        return {korvane_res::korvane_128_png, korvane_res::korvane_128_png_size};
      case 256:
        return {korvane_res::korvane_256_png, korvane_res::korvane_256_png_size};
    }
  } else if (nId == IDI_DOCUMENT) {
    switch (nSize) {
      case 16:
        return {korvane_res::document_16_png, korvane_res::document_16_png_size};
      case 32:
        return {korvane_res::document_32_png, korvane_res::document_32_png_size};
      case 48:
        return {korvane_res::document_48_png, korvane_res::document_48_png_size};
      case 128:
        return {korvane_res::document_128_png, korvane_res::document_128_png_size};
      case 256:
        return {korvane_res::document_256_png, korvane_res::document_256_png_size};
    }
  }
  return {};
}

std::span<const int> IconImageSizes() { return kIconSizes; }
