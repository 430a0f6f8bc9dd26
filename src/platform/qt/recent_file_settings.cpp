/*
 * Keeps the recent-file list in one settings group, one key per entry. Adding or removing a file
 * reloads the list, changes it and writes it back through the same QSettings object, so the stored
 * list is the starting point, not a copy the caller may hold.
 */
#include "platform/qt/recent_file_settings.h"

#include <QFile>
#include <string>
#include <vector>

#include "platform/qt/program_settings.h"

namespace platform {
namespace {

// Indexes count from 0 but key names from 1: index 0 gives "File1".
QString KeyOf(std::size_t nIndex) { return QStringLiteral("File%1").arg(nIndex + 1); }

}  // namespace

void LoadRecentFileList(RecentFileList& list, QSettings& settings) {
  std::vector<std::string> entries;
  settings.beginGroup(QString::fromLatin1(kRecentFileGroup));
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const QByteArray path = QFile::encodeName(settings.value(KeyOf(i)).toString());
    // Gaps close up: with File2 missing, File3 is passed to Assign as the second entry.
    if (!path.isEmpty()) entries.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
  }
  settings.endGroup();
  list.Assign(entries);
}

bool SaveRecentFileList(const RecentFileList& list, QSettings& settings) {
  settings.beginGroup(QString::fromLatin1(kRecentFileGroup));
  // An empty key removes the whole current group, so a list that shrank from four entries to two
  // leaves no old File3 or File4 behind.
  settings.remove(QString());
  const std::vector<std::string>& entries = list.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    settings.setValue(KeyOf(i), QFile::decodeName(QByteArray::fromStdString(entries[i])));
  settings.endGroup();
  // QSettings may hold writes back; without the sync, status() could report success before
  // anything had been written.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

RecentFileList LoadRecentFileList(std::size_t nSize) {
  RecentFileList list(nSize);
  LoadRecentFileList(list, *OpenProgramSettings());
  return list;
}

bool SaveRecentFileList(const RecentFileList& list) { return SaveRecentFileList(list, *OpenProgramSettings()); }

RecentFileList AddToRecentFileList(std::string_view strPath) {
  const std::unique_ptr<QSettings> settings = OpenProgramSettings();
  RecentFileList list;
  LoadRecentFileList(list, *settings);
  list.Add(strPath);
  SaveRecentFileList(list, *settings);
  return list;
}

RecentFileList RemoveFromRecentFileList(std::string_view strPath) {
  const std::unique_ptr<QSettings> settings = OpenProgramSettings();
  RecentFileList list;
  LoadRecentFileList(list, *settings);
  list.RemoveFile(strPath);
  SaveRecentFileList(list, *settings);
  return list;
}

}  // namespace platform
