/*
 * Moves the recent-file list between memory and a settings group, one numbered key per entry. The
 * overloads that take a QSettings do the reading and writing; the others open the program's
 * settings and pass them on. Adding or removing a file goes through one shared load, change and
 * save, so the stored list, not a copy in memory, is the starting point.
 */
#include "framework/qt/recent_file_settings.h"

#include <QFile>
#include <string>
#include <vector>

#include "framework/qt/program_settings.h"

namespace platform {
namespace {

// Keys count from 1 and indices from 0: index 0 is File1.
QString KeyOf(std::size_t nIndex) { return QStringLiteral("File%1").arg(nIndex + 1); }

}  // namespace

void LoadRecentFileList(RecentFileList& list, QSettings& settings) {
  std::vector<std::string> entries;
  settings.beginGroup(QString::fromLatin1(kRecentFileGroup));
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const QByteArray path = QFile::encodeName(settings.value(KeyOf(i)).toString());
    if (!path.isEmpty()) entries.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
  }
  settings.endGroup();
  // Assign runs after the whole group is read and replaces whatever the list held before.
  list.Assign(entries);
}

bool SaveRecentFileList(const RecentFileList& list, QSettings& settings) {
  settings.beginGroup(QString::fromLatin1(kRecentFileGroup));
  // An empty key removes everything in the open group, so a list that shrank from four entries to
  // two leaves no File3 or File4 behind.
  settings.remove(QString());
  const std::vector<std::string>& entries = list.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    settings.setValue(KeyOf(i), QFile::decodeName(QByteArray::fromStdString(entries[i])));
  settings.endGroup();
  // Writes the changes out now, so that the status read next covers them.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

RecentFileList LoadRecentFileList(std::size_t nSize) {
  RecentFileList list(nSize);
  LoadRecentFileList(list, *OpenProgramSettings());
  return list;
}

bool SaveRecentFileList(const RecentFileList& list) { return SaveRecentFileList(list, *OpenProgramSettings()); }

namespace {

// Reads the kept list, changes it and keeps it again at once, so that two
// running windows keep each other's files.
template <typename Change>
RecentFileList ChangeRecentFileList(Change change) {
  const std::unique_ptr<QSettings> settings = OpenProgramSettings();
  // Has the default size, so saving it again keeps at most four entries.
  RecentFileList list;
  LoadRecentFileList(list, *settings);
  change(list);
  SaveRecentFileList(list, *settings);
  return list;
}

}  // namespace

RecentFileList AddToRecentFileList(std::string_view strPath) {
  return ChangeRecentFileList([&](RecentFileList& list) { list.Add(strPath); });
}

RecentFileList RemoveFromRecentFileList(std::string_view strPath) {
  return ChangeRecentFileList([&](RecentFileList& list) { list.RemoveFile(strPath); });
}

}  // namespace platform
