/*
 * Checks how the list of recent files is written to the program's settings and read back,
 * including gaps, repeats, surplus keys and a file that cannot be written. Each test first makes a
 * SettingsFolder, which leads the settings to a temporary folder, and then works through the load
 * and save functions or directly on the file's text. The folder must come before any settings are
 * opened, or they would go to the user's real ones.
 */
#include "framework/qt/recent_file_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "framework/qt/program_settings.h"

namespace {

using Entries = std::vector<std::string>;

// Points the user's settings at a fresh folder for one test.
class SettingsFolder {
 public:
  // setPath affects QSettings objects made after it, not those already open. It is not undone
  // afterwards; the next SettingsFolder simply sets a new path.
  SettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path()); }
  QString FilePath() const { return m_dir.filePath(QStringLiteral("Local AppWizard-Generated Applications/Korvane.conf")); }
  // A file that is missing or cannot be opened reads as empty text.
  QByteArray FileText() const {
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteFile(const QByteArray& text) const {
    // QFile creates a file but not the folders above it.
    QDir().mkpath(QFileInfo(FilePath()).path());
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

 private:
  QTemporaryDir m_dir;
};

TEST(RecentFileSettings, SavedUnderTheProgramsKeyAndReadBack) {
  SettingsFolder folder;
  platform::RecentFileList list;
  // Add puts the newest entry in front, so the last one added, c, becomes File1 and the first one,
  // a, becomes File3.
  for (const char* psz : {"/p/a.kvn", "/p/Träger & Stütze.kvn", "/p/c.kvn"}) list.Add(psz);
  ASSERT_TRUE(platform::SaveRecentFileList(list));

  const QByteArray text = folder.FileText();
  EXPECT_TRUE(text.contains("[Recent%20File%20List]")) << text.constData();
  EXPECT_TRUE(text.contains("File1=/p/c.kvn")) << text.constData();
  EXPECT_TRUE(text.contains("File3=/p/a.kvn")) << text.constData();
  EXPECT_FALSE(text.contains("File4")) << text.constData();

  EXPECT_EQ(platform::LoadRecentFileList().Entries(), list.Entries());
}

TEST(RecentFileSettings, SavingAShorterListRemovesTheOldKeys) {
  SettingsFolder folder;
  platform::RecentFileList list;
  for (const char* psz : {"/p/a", "/p/b", "/p/c", "/p/d"}) list.Add(psz);
  ASSERT_TRUE(platform::SaveRecentFileList(list));
  // The list stands as d, c, b, a; removing the front twice leaves b, a. The keys File3 and File4
  // of the first save must go, or loading would bring the old entries back.
  list.Remove(0);
  list.Remove(0);
  ASSERT_TRUE(platform::SaveRecentFileList(list));
  EXPECT_EQ(platform::LoadRecentFileList().Entries(), (Entries{"/p/b", "/p/a"}));
  EXPECT_FALSE(folder.FileText().contains("File3"));
  ASSERT_TRUE(platform::SaveRecentFileList(platform::RecentFileList()));
  EXPECT_TRUE(platform::LoadRecentFileList().IsEmpty());
}

TEST(RecentFileSettings, ReadsWhatIsThereAndPassesOverTheRest) {
  struct Case {
    const char* pszName;
    QByteArray text;
    Entries expected;
  };
  // Missing and empty keys are passed over without ending the search, and the order of the rest is
  // kept. /p/./a counts as the same file as /p/a, and the first spelling stays. File5 is ignored,
  // since the list holds four.
  const std::vector<Case> cases = {
      {"no settings yet", "", {}},
      {"other groups only", "[Settings]\nFile1=/p/a\n", {}},
      {"a gap", "[Recent%20File%20List]\nFile2=/p/b\nFile4=/p/d\n", {"/p/b", "/p/d"}},
      {"empty values", "[Recent%20File%20List]\nFile1=\nFile2=/p/b\n", {"/p/b"}},
      {"a repeat under another spelling", "[Recent%20File%20List]\nFile1=/p/a\nFile2=/p/./a\nFile3=/p/c\n",
       {"/p/a", "/p/c"}},
      {"beyond the fourth", "[Recent%20File%20List]\nFile1=/p/a\nFile2=/p/b\nFile3=/p/c\nFile4=/p/d\nFile5=/p/e\n",
       {"/p/a", "/p/b", "/p/c", "/p/d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    // A new folder for each case, so that no keys remain from the row before.
    SettingsFolder folder;
    folder.WriteFile(c.text);
    EXPECT_EQ(platform::LoadRecentFileList().Entries(), c.expected);
  }
}

TEST(RecentFileSettings, TwoWindowsKeepEachOthersFiles) {
  // Each window adds to the list as the settings have it, not to its own copy.
  SettingsFolder folder;
  EXPECT_EQ(platform::AddToRecentFileList("/p/first.kvn").Entries(), (Entries{"/p/first.kvn"}));
  {
    // The second window writes through settings of its own.
    const std::unique_ptr<QSettings> other = platform::OpenProgramSettings();
    platform::RecentFileList list;
    platform::LoadRecentFileList(list, *other);
    list.Add("/p/second.kvn");
    ASSERT_TRUE(platform::SaveRecentFileList(list, *other));
  }
  // Third comes before second only if the stored list is read again before adding; a copy kept
  // since the first call would lose the second window's file.
  EXPECT_EQ(platform::AddToRecentFileList("/p/third.kvn").Entries(),
            (Entries{"/p/third.kvn", "/p/second.kvn", "/p/first.kvn"}));
  // The entry is found although its path is spelled differently here.
  EXPECT_EQ(platform::RemoveFromRecentFileList("/p/./second.kvn").Entries(), (Entries{"/p/third.kvn", "/p/first.kvn"}));
  EXPECT_EQ(platform::LoadRecentFileList().Entries(), (Entries{"/p/third.kvn", "/p/first.kvn"}));
}

// Saving must return false when the settings cannot reach the disk, so that a caller can tell.
TEST(RecentFileSettings, AnUnwritableSettingsFileIsReported) {
  SettingsFolder folder;
  // A folder where the file should be cannot be replaced by the settings.
  QDir().mkpath(folder.FilePath());
  platform::RecentFileList list;
  list.Add("/p/a");
  EXPECT_FALSE(platform::SaveRecentFileList(list));
}

}  // namespace
