/*
 * Checks where the program looks for its help pages and what the user is told when there are none.
 * DataFolders points the data folder variables at empty temporary folders and UrlRecorder catches
 * file URLs before they reach a browser; both undo this in their destructors. The second test also
 * relies on no help lying beside the test program.
 */
#include "framework/qt/help_viewer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "framework/message.h"

namespace {

// Stands in for the desktop's browser: keeps the file URLs it is asked to show.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Qt calls the handler by its slot name, so Open must stay a slot under that name. The
  // destructor removes the handler so that Qt does not keep a pointer to a dead object.
  UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<QUrl> m_urls;

 public slots:
  void Open(const QUrl& url) { m_urls.push_back(url); }
};

// Standard data folders of the test's own, restored afterwards.
class DataFolders {
 public:
  // The old values are read in the initializer list, before the body overwrites them. The order
  // around the colon sets the order of the last two candidates.
  DataFolders()
      : m_oldHome(qgetenv("XDG_DATA_HOME")), m_oldDirs(qgetenv("XDG_DATA_DIRS")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_first.path() + QLatin1Char(':') + m_second.path()));
  }
  ~DataFolders() {
    qputenv("XDG_DATA_HOME", m_oldHome);
    qputenv("XDG_DATA_DIRS", m_oldDirs);
  }
  QTemporaryDir m_home, m_first, m_second;

 private:
  QByteArray m_oldHome, m_oldDirs;
};

std::filesystem::path PathOf(const QString& str) { return std::filesystem::path(str.toStdString()); }

TEST(ProgramHelpCandidates, BesideTheProgramThenTheDataFolders) {
  DataFolders folders;
  const std::vector<std::filesystem::path> candidates = platform::ProgramHelpCandidates();
  const QString strProgramDir = QCoreApplication::applicationDirPath();
  // Two places beside the program, one in the home data folder and one for each of the two data
  // folders.
  ASSERT_EQ(candidates.size(), 5u);
  // The ".." is resolved by text alone: a program in /opt/k/bin gives
  // /opt/k/share/korvane/help/index.html.
  EXPECT_EQ(candidates[0], (PathOf(strProgramDir) / ".." / "share/korvane/help/index.html").lexically_normal());
  EXPECT_EQ(candidates[1], PathOf(strProgramDir) / "help/index.html");
  EXPECT_EQ(candidates[2], PathOf(folders.m_home.path()) / "korvane/help/index.html");
  EXPECT_EQ(candidates[3], PathOf(folders.m_first.path()) / "korvane/help/index.html");
  EXPECT_EQ(candidates[4], PathOf(folders.m_second.path()) / "korvane/help/index.html");
}

TEST(OpenHelpContents, SaysWhenNoHelpIsInstalled) {
  DataFolders folders;
  UrlRecorder browser;
  std::vector<std::string> messages;
  platform::ScopedMessageReporter reporter([&](std::string_view str) { messages.emplace_back(str); });

  EXPECT_EQ(platform::OpenHelpContents(nullptr), nullptr);
  EXPECT_TRUE(browser.m_urls.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages.front().starts_with("No help is installed.\n")) << messages.front();
  // The message must also name the places searched; one of them stands for the rest.
  EXPECT_NE(messages.front().find(folders.m_first.path().toStdString() + "/korvane/help/index.html"),
            std::string::npos);
}

}  // namespace

#include "help_viewer_test.moc"
