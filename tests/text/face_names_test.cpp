/*
 * Tests, from tables of cases, which face a requested font name leads to, and which family names
 * each face then gives for drawing and for SVG.
 */
#include "text/face_names.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::SheetFace;

TEST(FaceNames, AFaceNameAsksForOneOfTheSheetsFacesWhateverItsCase) {
  const struct {
    const char* pszName;
    std::optional<SheetFace> face;
  } cases[] = {
      {"Arial", SheetFace::Sans},   {"ARIAL", SheetFace::Sans},     {"Script", SheetFace::Script},
      {"script", SheetFace::Script}, {"Times New Roman", std::nullopt}, {"", std::nullopt},
      {"Arial ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    // The whole name must match apart from case: "Arial " with its trailing space gives no face,
    // as does an empty name.
    EXPECT_EQ(platform::SheetFaceNamed(c.pszName), c.face);
  }
}

TEST(FaceNames, EachSurfaceNamesTheFaceItDrawsWith) {
  const struct {
    SheetFace face;
    const char* pszFamily;
    const char* pszSvg;
  } cases[] = {
      {SheetFace::Sans, "Liberation Sans", "'Liberation Sans', Arial, Helvetica, sans-serif"},
      {SheetFace::Script, "Z003", "Z003, 'URW Chancery L', cursive"},
      {SheetFace::Symbol, "Standard Symbols PS", "'Standard Symbols PS', Symbol, serif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszFamily);
    EXPECT_EQ(platform::FaceFamily(c.face), c.pszFamily);
    // The SVG list starts with the same family and ends in a generic one, for viewers without the
    // named fonts.
    EXPECT_EQ(platform::SvgFontFamilies(c.face), c.pszSvg);
  }
}

}  // namespace
