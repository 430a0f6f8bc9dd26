#pragma once
/// The recent files in the File menu: up to four items in place of the grey
/// "Recent File", most recent first, each numbered as its mnemonic. The list
/// itself lives in the program's settings, shared with other Korvanes.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "framework/recent_file_list.h"

class CMainFrame;

class CRecentFileMenu {
 public:
  /// Runs when a recent file is chosen, with its path as the list keeps it.
  using OpenHandler = std::function<void(const std::string& strPath)>;

  /// Reads the kept list and gives the recent-file commands their items and
  /// handlers in the frame.
  CRecentFileMenu(CMainFrame& frame, OpenHandler onOpen);

  /// A file was opened or saved: it goes to the front.
  void Add(const std::filesystem::path& path);
  /// A recent file that no longer opens: it goes.
  void Remove(const std::string& strPath);

  const platform::RecentFileList& List() const { return m_list; }

 private:
  void OnOpenRecentFile(std::size_t nIndex) const;
  void UpdateMenu();

  CMainFrame& m_frame;
  OpenHandler m_onOpen;
  platform::RecentFileList m_list;
  QString m_strPlaceholder;
};
