/*
 * Checks the life of a CKorvaneDoc: its starting values, and what New, Save and Open do to its
 * values, title, path and modified flag. Tests set the public members directly, call the
 * document's methods with files in a temporary folder and look at the members again. A successful
 * save or open takes over the file's name and clears the flag; New clears the flag too, resets
 * title and path and keeps the values.
 */
#include "model/korvane_doc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "tests/temp_dir.h"

namespace {

// Compares floats by their bits, so that a rounding in the last place or a lost sign of zero is
// seen.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(KorvaneDoc, StartsWithTheDefaults) {
  const CKorvaneDoc doc;
  EXPECT_EQ(doc.m_strEngineer, "Your Name");
  EXPECT_EQ(doc.m_strClient, "Your Client");
  EXPECT_EQ(doc.m_strProject, "Your Project");
  EXPECT_EQ(doc.m_strTask, "Korvane ");
  EXPECT_EQ(doc.m_strProjectNo, "1234");
  EXPECT_EQ(doc.m_strCompany, "         Kex ");
  // Nine blanks, three letters and one blank make 13; the blanks are part of the value and must
  // not be trimmed.
  EXPECT_EQ(doc.m_strCompany.size(), 13u);
  EXPECT_EQ(doc.m_strCompany2, "");
  EXPECT_EQ(doc.m_strVersion, "Version 1.0");
  EXPECT_EQ(doc.m_strProgram, "Korvane");
  // rfind from position 0 finds the text only at the very start. The next line asks for more text
  // after it without saying which.
  EXPECT_EQ(doc.m_strFooter.rfind("Korvane Version 1.0 ", 0), 0u);
  EXPECT_GT(doc.m_strFooter.size(), std::string("Korvane Version 1.0 ").size());
  EXPECT_EQ(doc.m_fSideA, 10.0f);
  EXPECT_EQ(doc.m_fSideB, 20.0f);
  EXPECT_EQ(doc.m_fThickness, 0.375f);
  EXPECT_EQ(Bits(doc.m_fCorrection), 0x3F4CCCCDu);
  EXPECT_EQ(Bits(doc.m_fPoisson), 0x3E99999Au);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_TRUE(doc.GetPathName().empty());
}

TEST(KorvaneDoc, FooterIsComposedOnceAtConstruction) {
  CKorvaneDoc doc;
  const std::string strFooter = doc.m_strFooter;
  // Changed after construction, when the footer has already been put together; New must not
  // compose it again.
  doc.m_strProgram = "Other";
  doc.m_strVersion = "Version 9";
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_strFooter, strFooter);
}

TEST(KorvaneDoc, NewKeepsEveryValueAndResetsTitlePathAndFlag) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  doc.m_fSideA = 12.5f;
  doc.m_strClient = "Acme";
  doc.m_strCompany = "changed";
  // Gives the document a path and a title of its own, so that New has something to reset.
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "panel.kvn").Ok());
  doc.SetModifiedFlag();

  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_fSideA, 12.5f);
  EXPECT_EQ(doc.m_strClient, "Acme");
  EXPECT_EQ(doc.m_strCompany, "changed");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_TRUE(doc.GetPathName().empty());
}

TEST(KorvaneDoc, SaveThenOpenGivesBackWhatWasTyped) {
  testutil::TempDir dir;
  const auto path = dir.Path() / "Level 3 panel.kvn";
  CKorvaneDoc saved;
  // Values that a careless conversion would change: 0.1 has no exact binary form, nextafter gives
  // the float just above 0.375, 1e-45 is the smallest subnormal and 3.4028235e38 the largest
  // float.
  saved.m_fSideA = 0.1f;
  saved.m_fSideB = -3.0f;
  saved.m_fThickness = std::nextafter(0.375f, 1.0f);
  saved.m_fCorrection = 1e-45f;
  saved.m_fPoisson = 3.4028235e38f;
  saved.m_strClient = "Bauherr Müller & Söhne \"Nord\"";
  saved.m_strProject = std::string(5000, 'x') + "\n\t\\ 東京 🏗";
  saved.m_strTask = "";
  // The length is given because a plain C string would end at the zero byte and lose the b.
  saved.m_strProjectNo = std::string("a\0b", 3);
  saved.m_strEngineer = "Zoë O'Brien";
  saved.m_strCompany = "not saved";
  saved.SetModifiedFlag();
  ASSERT_TRUE(saved.OnSaveDocument(path).Ok());
  EXPECT_FALSE(saved.IsModified());
  EXPECT_EQ(saved.GetTitle(), "Level 3 panel.kvn");
  EXPECT_EQ(saved.GetPathName(), path);

  CKorvaneDoc opened;
  // Set so that the check further down shows the open clearing it.
  opened.SetModifiedFlag();
  ASSERT_TRUE(opened.OnOpenDocument(path).Ok());
  EXPECT_EQ(Bits(opened.m_fSideA), Bits(saved.m_fSideA));
  EXPECT_EQ(Bits(opened.m_fSideB), Bits(saved.m_fSideB));
  EXPECT_EQ(Bits(opened.m_fThickness), Bits(saved.m_fThickness));
  EXPECT_EQ(Bits(opened.m_fCorrection), Bits(saved.m_fCorrection));
  EXPECT_EQ(Bits(opened.m_fPoisson), Bits(saved.m_fPoisson));
  EXPECT_EQ(opened.m_strClient, saved.m_strClient);
  EXPECT_EQ(opened.m_strProject, saved.m_strProject);
  EXPECT_EQ(opened.m_strTask, saved.m_strTask);
  EXPECT_EQ(opened.m_strProjectNo, saved.m_strProjectNo);
  EXPECT_EQ(opened.m_strEngineer, saved.m_strEngineer);
  EXPECT_EQ(opened.m_strCompany, "         Kex ");  // the company lines keep their defaults
  EXPECT_FALSE(opened.IsModified());
  EXPECT_EQ(opened.GetTitle(), "Level 3 panel.kvn");
  EXPECT_EQ(opened.GetPathName(), path);
}

TEST(KorvaneDoc, AnEmptyFileOfEarlierVersionsOpensAndChangesNoValue) {
  testutil::TempDir dir;
  const auto path = dir.Write("old.kvn", "");
  CKorvaneDoc doc;
  // Neither value is a default, so opening the file is seen to leave the document's values alone
  // and not to reset them.
  doc.m_fSideA = 7.0f;
  doc.m_strEngineer = "Kim";
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnOpenDocument(path).Ok());
  EXPECT_EQ(doc.m_fSideA, 7.0f);
  EXPECT_EQ(doc.m_strEngineer, "Kim");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "old.kvn");
}

// A refused file leaves values, path, title and the modified flag alone.
TEST(KorvaneDoc, ARefusedFileChangesNothing) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "mine.kvn").Ok());
  // Edited after the save, so the document has unsaved changes that a refused open must not lose.
  doc.m_fSideB = 33.0f;
  doc.m_strTask = "edited";
  doc.SetModifiedFlag();

  // The files are written while this list is built, before the first open. The last one is
  // 1,048,577 bytes long, a single byte over 1 MiB.
  const std::vector<std::pair<std::filesystem::path, std::string>> refusals = {
      {dir.Write("foreign.txt", "hello"), "not JSON"},
      {dir.Path() / "missing.kvn", "No such file or directory"},
      {dir.Path(), "it is a folder"},
      {dir.Write("huge.kvn", std::string(1024 * 1024 + 1, ' ')), "larger than 1 MiB"},
  };
  for (const auto& [path, strReason] : refusals) {
    SCOPED_TRACE(path);
    const platform::FileStatus status = doc.OnOpenDocument(path);
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.strError.find(path.string()), std::string::npos) << status.strError;
    EXPECT_NE(status.strError.find(strReason), std::string::npos) << status.strError;
    EXPECT_EQ(doc.m_fSideB, 33.0f);
    EXPECT_EQ(doc.m_strTask, "edited");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "mine.kvn");
    EXPECT_EQ(doc.GetPathName(), dir.Path() / "mine.kvn");
  }
}

}  // namespace
