/*
 * Pins down the recent-file list and the path functions behind its menu: order, capacity,
 * spellings and links that name one file, and shortening for display. Ordering cases are short
 * scripts that Apply replays on a fresh list before its entries are compared. The path functions
 * are driven by tables that pass in the base or home folder as text. The link and
 * current-directory tests build real files in a temporary directory, because text alone can't tell
 * whether two names lead to one file.
 */
#include "framework/recent_file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/data_exchange.h"
#include "text/utf8.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::RecentFileList;
using Entries = std::vector<std::string>;

// One step on the list: "+path" opens or saves a file, "-N" removes entry N,
// "xpath" removes a file by name.
void Apply(RecentFileList& list, const std::string& strStep) {
  // A step of one character leaves an empty argument, so "+" adds an empty path. An empty step
  // would throw here, as position 1 lies past its end.
  const std::string strArg = strStep.substr(1);
  switch (strStep.front()) {
    case '+': list.Add(strArg); break;
    // Positions count from 0 at the most recent file: on {c, b, a}, "-1" takes out b.
    case '-': list.Remove(std::stoul(strArg)); break;
    case 'x': list.RemoveFile(strArg); break;
    // FAIL() returns from Apply only, so the caller's loop still runs the remaining steps of the
    // case.
    default: FAIL() << "unknown step " << strStep;
  }
}

struct OrderCase {
  const char* pszName;
  std::vector<std::string> steps;
  // Most recent first, the reverse of the order in which the steps add files.
  Entries expected;
};

TEST(RecentFileList, OrderingTable) {
  // To trace the case of two spellings: after a and b the list is {b, a}; "/p/./a" brings a
  // forward, "/p//b/" brings b forward, and "/p/q/../a" ends with {a, b}. Each step matches an
  // entry already there, so the list never grows past two.
  const std::vector<OrderCase> cases = {
      {"starts empty", {}, {}},
      {"one file", {"+/p/a"}, {"/p/a"}},
      {"most recent first", {"+/p/a", "+/p/b", "+/p/c", "+/p/d"}, {"/p/d", "/p/c", "/p/b", "/p/a"}},
      {"the fifth drops the oldest", {"+/p/a", "+/p/b", "+/p/c", "+/p/d", "+/p/e"}, {"/p/e", "/p/d", "/p/c", "/p/b"}},
      {"reopening moves to the front", {"+/p/a", "+/p/b", "+/p/c", "+/p/b"}, {"/p/b", "/p/c", "/p/a"}},
      {"reopening the front changes nothing", {"+/p/a", "+/p/b", "+/p/b"}, {"/p/b", "/p/a"}},
      {"reopening the oldest of four drops none",
       {"+/p/a", "+/p/b", "+/p/c", "+/p/d", "+/p/a"},
       {"/p/a", "/p/d", "/p/c", "/p/b"}},
      {"a dropped file comes back at the front",
       {"+/p/a", "+/p/b", "+/p/c", "+/p/d", "+/p/e", "+/p/a"},
       {"/p/a", "/p/e", "/p/d", "/p/c"}},
      {"two spellings count once", {"+/p/a", "+/p/b", "+/p/./a", "+/p//b/", "+/p/q/../a"}, {"/p/a", "/p/b"}},
      {"an empty path is no file", {"+/p/a", "+"}, {"/p/a"}},
      {"remove by position", {"+/p/a", "+/p/b", "+/p/c", "-1"}, {"/p/c", "/p/a"}},
      {"remove the most recent", {"+/p/a", "+/p/b", "-0"}, {"/p/a"}},
      {"remove beyond the end", {"+/p/a", "-1", "-4"}, {"/p/a"}},
      {"remove a file under another spelling", {"+/p/a", "+/p/b", "x/p/./a"}, {"/p/b"}},
      {"remove a file not in the list", {"+/p/a", "x/p/b"}, {"/p/a"}},
      {"a removed file's place is free", {"+/p/a", "+/p/b", "+/p/c", "+/p/d", "-3", "+/p/e"},
       {"/p/e", "/p/d", "/p/c", "/p/b"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    RecentFileList list;
    for (const std::string& strStep : c.steps) Apply(list, strStep);
    EXPECT_EQ(list.Entries(), c.expected);
    // Checked against the same expectation, so that IsEmpty and Entries can't disagree.
    EXPECT_EQ(list.IsEmpty(), c.expected.empty());
  }
}

TEST(RecentFileList, KeepsAsManyAsItsSize) {
  RecentFileList list;
  // The ordering table relies on this default: its fifth file is the first to push one out.
  EXPECT_EQ(list.Size(), 4u);
  RecentFileList two(2);
  for (const char* psz : {"/p/a", "/p/b", "/p/c"}) two.Add(psz);
  EXPECT_EQ(two.Entries(), (Entries{"/p/c", "/p/b"}));
  RecentFileList none(0);
  // With no room at all, Add has to leave the list empty rather than keep the newest file.
  none.Add("/p/a");
  EXPECT_TRUE(none.IsEmpty());
}

TEST(RecentFileList, AssignTakesStoredEntriesAsAddKeepsThem) {
  RecentFileList list;
  list.Add("/p/old");
  // Stored entries arrive most recent first, so the front ones win. The empty string is skipped,
  // "/p/./a" repeats a, and b, c and d fill the four places, leaving none for e. Adding them one
  // by one would instead keep the last four, in reverse. "/p/old" is gone because Assign replaces
  // the list.
  list.Assign({"/p/a", "", "/p/./a", "/p/b/", "/p/c", "/p/d", "/p/e"});
  EXPECT_EQ(list.Entries(), (Entries{"/p/a", "/p/b", "/p/c", "/p/d"}));
  list.Assign({});
  EXPECT_TRUE(list.IsEmpty());
}

TEST(NormaliseRecentPath, Table) {
  struct Case {
    const char* pszPath;
    // Matters for relative paths only; an absolute path gives the same result under any base.
    const char* pszBase;
    const char* pszExpected;
  };
  // Two results are easy to break: "/" keeps its slash although other trailing slashes go, and an
  // empty path stays empty instead of turning into the base folder. A ".." too many stops at the
  // root, so "/p/../../a.kvn" is "/a.kvn".
  const Case cases[] = {
      {"/p/a.kvn", "/home/eng", "/p/a.kvn"},
      {"a.kvn", "/home/eng", "/home/eng/a.kvn"},
      {"./a.kvn", "/home/eng", "/home/eng/a.kvn"},
      {"jobs/../a.kvn", "/home/eng", "/home/eng/a.kvn"},
      {"../a.kvn", "/home/eng", "/home/a.kvn"},
      {"/p//q///a.kvn", "/", "/p/q/a.kvn"},
      {"/p/q/", "/", "/p/q"},
      {"/p/../../a.kvn", "/", "/a.kvn"},
      {"/", "/home/eng", "/"},
      {"", "/home/eng", ""},
      {"/p/my panel (rev 2).kvn", "/", "/p/my panel (rev 2).kvn"},
      {"/p/Träger.kvn", "/", "/p/Träger.kvn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszPath);
    EXPECT_EQ(platform::NormaliseRecentPath(c.pszPath, c.pszBase), c.pszExpected);
  }
}

TEST(RecentFileList, LinksToOneFileCountOnceUnderTheLatestName) {
  testutil::TempDir dir;
  const fs::path real = dir.Write("panel.kvn", "");
  const fs::path link = dir.Path() / "link.kvn";
  const fs::path hard = dir.Path() / "hard.kvn";
  fs::create_symlink(real, link);
  // A hard link is an equal name for the file, with no target to follow, so resolving links would
  // not match it; only comparing file identity does.
  fs::create_hard_link(real, hard);
  const fs::path other = dir.Write("other.kvn", "");

  RecentFileList list;
  list.Add(real.string());
  list.Add(other.string());
  list.Add(link.string());
  // Adding the link replaces the entry for the real file and moves to the front, but under the
  // link's own name, not that of its target.
  EXPECT_EQ(list.Entries(), (Entries{link.string(), other.string()}));
  list.Add(hard.string());
  EXPECT_EQ(list.Entries(), (Entries{hard.string(), other.string()}));
  // The entry is held as the hard link by now, so removal must also go by file identity and not by
  // text.
  list.RemoveFile(real.string());
  EXPECT_EQ(list.Entries(), (Entries{other.string()}));
}

TEST(NormaliseRecentPath, DotDotAfterALinkedFolderStaysOnTheFileItNames) {
  // base/link -> base/real/sub, so base/link/../x is base/real/x, not base/x.
  testutil::TempDir dir;
  fs::create_directories(dir.Path() / "real" / "sub");
  const fs::path target = dir.Write("real/x.kvn", "target");
  // Folding ".." as text would lead to this file. Because it exists, a check that the folded name
  // is merely present would not notice the wrong file.
  dir.Write("x.kvn", "decoy");
  fs::create_directory_symlink(dir.Path() / "real" / "sub", dir.Path() / "link");

  const std::string strPath = (dir.Path() / "link" / ".." / "x.kvn").string();
  const std::string strKept = platform::NormaliseRecentPath(strPath, "/");
  // Compared as files, since the exact spelling of a path resolved through links is not what this
  // test fixes.
  EXPECT_TRUE(fs::equivalent(strKept, target)) << strKept;
  EXPECT_EQ(strKept.find(".."), std::string::npos) << strKept;
  // Where the folded name is the same file, folding is enough.
  const std::string strPlain = (dir.Path() / "real" / "sub" / ".." / "x.kvn").string();
  EXPECT_EQ(platform::NormaliseRecentPath(strPlain, "/"), (dir.Path() / "real" / "x.kvn").string());
}

TEST(RecentFileList, RelativePathsAreTakenFromTheCurrentDirectory) {
  testutil::TempDir dir;
  const fs::path file = dir.Write("panel.kvn", "");
  const fs::path cwd = fs::current_path();
  RecentFileList list;
  list.Add(fs::relative(file, cwd).string());
  list.Add(file.string());
  // Both adds name one file, so a single entry remains, in its absolute form.
  EXPECT_EQ(list.Entries(), (Entries{file.string()}));
}

struct MenuCase {
  std::size_t nIndex;
  const char* pszPath;
  const char* pszHome;
  // Limits the path alone: the number in front isn't counted, nor is the doubling of ampersands.
  std::size_t nMaxChars;
  const char* pszExpected;
};

TEST(RecentFileMenuText, Table) {
  // The number shown is the index plus one. Its last digit is the mnemonic up to ten, hence "1&0",
  // and from eleven on there is none. As an example of shortening, "~/…/bridges/panel.kvn" has
  // exactly 21 characters, so at a limit of 20 "bridges" goes as well.
  const MenuCase cases[] = {
      {0, "/home/eng/panel.kvn", "/home/eng", 50, "&1 ~/panel.kvn"},
      {1, "/home/eng/jobs/panel.kvn", "/home/eng/", 50, "&2 ~/jobs/panel.kvn"},
      {3, "/data/a.kvn", "/home/eng", 50, "&4 /data/a.kvn"},
      {8, "/data/a.kvn", "/home/eng", 50, "&9 /data/a.kvn"},
      {9, "/data/a.kvn", "/home/eng", 50, "1&0 /data/a.kvn"},
      {10, "/data/a.kvn", "/home/eng", 50, "11 /data/a.kvn"},
      // Only a whole folder name is the home folder.
      {0, "/home/engineer/a.kvn", "/home/eng", 50, "&1 /home/engineer/a.kvn"},
      {0, "/home/eng", "/home/eng", 50, "&1 ~"},
      {0, "/srv/a.kvn", "/", 50, "&1 /srv/a.kvn"},
      {0, "/srv/a.kvn", "", 50, "&1 /srv/a.kvn"},
      // An ampersand shows as itself, not as a mnemonic.
      {0, "/home/eng/R&D/a&b.kvn", "/home/eng", 50, "&1 ~/R&&D/a&&b.kvn"},
      {0, "/tmp/a\tb\nc\x7F.kvn", "/home/eng", 50, "&1 /tmp/a?b?c?.kvn"},
      // Long paths lose their leading folders first, whole ones.
      {0, "/mnt/projects/bridges/level3/panel.kvn", "/home/eng", 38, "&1 /mnt/projects/bridges/level3/panel.kvn"},
      {0, "/mnt/projects/bridges/level3/panel.kvn", "/home/eng", 37, "&1 /mnt/\u2026/bridges/level3/panel.kvn"},
      {0, "/mnt/projects/bridges/level3/panel.kvn", "/home/eng", 25, "&1 /mnt/\u2026/level3/panel.kvn"},
      {0, "/mnt/projects/bridges/level3/panel.kvn", "/home/eng", 20, "&1 /mnt/\u2026/panel.kvn"},
      {0, "/mnt/projects/bridges/level3/panel.kvn", "/home/eng", 15, "&1 \u2026/panel.kvn"},
      {0, "/home/eng/jobs/2024/bridges/panel.kvn", "/home/eng", 21, "&1 ~/\u2026/bridges/panel.kvn"},
      {0, "/home/eng/jobs/2024/bridges/panel.kvn", "/home/eng", 20, "&1 ~/\u2026/panel.kvn"},
      // The file name itself is cut only when it alone does not fit.
      {0, "/p/a-very-long-file-name.kvn", "/home/eng", 10, "&1 a-ver\u2026.kvn"},
      {0, "relative/panel.kvn", "/home/eng", 12, "&1 \u2026/panel.kvn"},
      // Characters, not bytes.
      {0, "/home/eng/Brücke/Träger.kvn", "/home/eng", 19, "&1 ~/Brücke/Träger.kvn"},
      {0, "/home/eng/Brücke/Träger.kvn", "/home/eng", 18, "&1 ~/\u2026/Träger.kvn"},
  };
  for (const MenuCase& c : cases) {
    // The limit is part of the trace because several cases share one path.
    SCOPED_TRACE(c.pszPath + std::string(" max ") + std::to_string(c.nMaxChars));
    EXPECT_EQ(platform::RecentFileMenuText(c.nIndex, c.pszPath, c.pszHome, c.nMaxChars), c.pszExpected);
  }
}

TEST(AbbreviatePath, NeverLongerThanTheLimitAndEndsLikeTheName) {
  const char* paths[] = {
      "/mnt/projects/bridges/level3/panel.kvn",
      "/home/eng/jobs/2024/Brücke Nord/Träger-Feld-Nummer-7.kvn",
      "/東京/プロジェクト/橋梁/パネル.kvn",
      "/a/b\xFF\xFE/c/name\xC3.kvn",
      "panel.kvn",
      "/x",
  };
  for (const char* pszPath : paths) {
    // The longest of the valid paths has 56 characters, so the range covers both cut and whole
    // results.
    for (std::size_t nMax = 1; nMax <= 60; ++nMax) {
      SCOPED_TRACE(std::string(pszPath) + " max " + std::to_string(nMax));
      const std::string str = platform::AbbreviatePath(pszPath, "/home/eng", nMax);
      EXPECT_LE(platform::CountCharacters(str), nMax) << str;
      // A cut must not split a multi-byte character. Malformed input can't promise valid output,
      // so there only length and ending are checked.
      if (platform::IsValidUtf8(pszPath)) {
        EXPECT_TRUE(platform::IsValidUtf8(str)) << str;
      }
      // From nine characters on, a cut name keeps at least its last four.
      if (nMax >= 9) {
        // These are four bytes, enough for ".kvn". The minimum keeps a short result such as "/x"
        // from wrapping the unsigned subtraction.
        const std::string strEnd = str.substr(str.size() - std::min<std::size_t>(4, str.size()));
        EXPECT_TRUE(std::string(pszPath).ends_with(strEnd)) << str;
      }
    }
  }
}

}  // namespace
