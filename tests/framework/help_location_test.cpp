/*
 * Checks where the manual is looked for, which place wins and what the user is told when there is
 * none. HelpFileCandidates builds an ordered list from the program's folder and the data folders,
 * which need not exist. FindHelpFile returns the first entry that is a file on disk, and
 * NoHelpMessage lists the places for the user.
 */
#include "framework/help_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(HelpFileCandidates, InstallationThenBuildFolderThenDataFolders) {
  struct Case {
    const char* pszName;
    fs::path programDir;
    Paths dataDirs;
    Paths expected;
  };
  // For /usr/bin the first candidate is under its sibling folder share, the next under the
  // program's own folder, and the data folders follow in their given order. The last data folder,
  // /usr/share, adds nothing because its path already heads the list, so three data folders give
  // four candidates in all.
  const std::vector<Case> cases = {
      {"installed under /usr",
       "/usr/bin",
       {"/home/eng/.local/share", "/usr/local/share", "/usr/share"},
       {"/usr/share/korvane/help/index.html", "/usr/bin/help/index.html",
        "/home/eng/.local/share/korvane/help/index.html", "/usr/local/share/korvane/help/index.html"}},
      {"installed under a prefix of its own",
       "/opt/korvane/bin",
       {"/usr/share/"},
       {"/opt/korvane/share/korvane/help/index.html", "/opt/korvane/bin/help/index.html",
        "/usr/share/korvane/help/index.html"}},
      {"a build folder", "/home/eng/korvane/build", {}, {"/home/eng/korvane/share/korvane/help/index.html",
                                                         "/home/eng/korvane/build/help/index.html"}},
      // Relative data folders are to be ignored.
      {"relative and empty folders", "", {"share", "", "/usr/share"}, {"/usr/share/korvane/help/index.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(platform::HelpFileCandidates(c.programDir, c.dataDirs), c.expected);
  }
}

TEST(FindHelpFile, TheFirstCandidateThatIsAFile) {
  testutil::TempDir dir;
  // A folder with the name of the manual: existing is not enough to be chosen.
  fs::create_directories(dir.Path() / "folder" / "index.html");
  const fs::path second = dir.Write("second.html", "<html>");
  const fs::path third = dir.Write("third.html", "<html>");
  fs::create_symlink(dir.Path() / "missing.html", dir.Path() / "dangling.html");
  fs::create_symlink(third, dir.Path() / "link.html");
  const fs::path missing = dir.Path() / "missing.html";
  const fs::path folder = dir.Path() / "folder" / "index.html";
  const fs::path dangling = dir.Path() / "dangling.html";
  const fs::path link = dir.Path() / "link.html";

  EXPECT_EQ(platform::FindHelpFile({}), std::nullopt);
  EXPECT_EQ(platform::FindHelpFile({missing, folder, dangling}), std::nullopt);
  EXPECT_EQ(platform::FindHelpFile({missing, second, third}), second);
  // A link to a file counts as a file, and the link's own path is returned. Paths compare by their
  // text, so returning the link's target would fail here.
  EXPECT_EQ(platform::FindHelpFile({folder, dangling, link, second}), link);
}

TEST(NoHelpMessage, SaysSoAndWhereItLooked) {
  // With no places to list, the sentence that introduces them is left out too.
  EXPECT_EQ(platform::NoHelpMessage({}), "No help is installed.");
  EXPECT_EQ(platform::NoHelpMessage({"/usr/share/korvane/help/index.html", "/usr/bin/help/index.html"}),
            "No help is installed.\n\nKorvane looks for its manual in:\n/usr/share/korvane/help/index.html\n"
            "/usr/bin/help/index.html");
}

}  // namespace
