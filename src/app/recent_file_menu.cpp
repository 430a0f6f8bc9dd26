/*
 * Fills the File menu's recent-file items from the stored list and keeps them in step with it. The
 * constructor gives each slot an action and a handler in the frame; a change through Add or Remove
 * replaces m_list and then runs UpdateMenu, which relabels the items and refreshes the frame.
 */
#include "app/recent_file_menu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "app/main_frame.h"
#include "framework/qt/recent_file_settings.h"
#include "res/resource_ids.h"

CRecentFileMenu::CRecentFileMenu(CMainFrame& frame, OpenHandler onOpen)
    : m_frame(frame), m_onOpen(std::move(onOpen)), m_list(platform::LoadRecentFileList()) {
  QAction* pFirst = frame.GetAction(ID_FILE_MRU_FILE1);
  m_strPlaceholder = pFirst->text();
  QMenu* pFileMenu = frame.GetPopupMenu(0);
  const QList<QAction*> items = pFileMenu->actions();
  // Null when the placeholder is the last item, in which case insertAction appends. Each further
  // item goes in front of this same action, so they come out in ascending order.
  QAction* pAfter = items.value(items.indexOf(pFirst) + 1);
  for (std::size_t i = 0; i < m_list.Size(); ++i) {
    const int nCommand = ID_FILE_MRU_FILE1 + static_cast<int>(i);
    if (i > 0) pFileMenu->insertAction(pAfter, frame.CommandAction(nCommand));
    // Both handlers capture this, so the object has to live as long as the frame can call them.
    frame.SetCommandHandler(
        platform::CommandTarget::Application, nCommand, [this, i] { OnOpenRecentFile(i); },
        [this, i](platform::CommandState& state) {
          if (i >= m_list.Entries().size()) state.bEnabled = false;
        });
  }
  UpdateMenu();
}

void CRecentFileMenu::Add(const std::filesystem::path& path) {
  m_list = platform::AddToRecentFileList(path.string());
  UpdateMenu();
}

void CRecentFileMenu::Remove(const std::string& strPath) {
  m_list = platform::RemoveFromRecentFileList(strPath);
  UpdateMenu();
}

void CRecentFileMenu::OnOpenRecentFile(std::size_t nIndex) const {
  if (nIndex >= m_list.Entries().size()) return;
  // A copy: opening changes the list.
  const std::string strPath = m_list.Entries()[nIndex];
  m_onOpen(strPath);
}

void CRecentFileMenu::UpdateMenu() {
  const std::string strHome = QFile::encodeName(QDir::homePath()).toStdString();
  const std::vector<std::string>& entries = m_list.Entries();
  for (std::size_t i = 0; i < m_list.Size(); ++i) {
    QAction* pItem = m_frame.GetAction(ID_FILE_MRU_FILE1 + static_cast<int>(i));
    if (!pItem) continue;
    const bool bUsed = i < entries.size();
    // The first item stays as the grey placeholder while the list is empty.
    pItem->setVisible(bUsed || i == 0);
    if (bUsed)
      pItem->setText(QFile::decodeName(QByteArray::fromStdString(platform::RecentFileMenuText(i, entries[i], strHome))));
    else if (i == 0)
      pItem->setText(m_strPlaceholder);
  }
  // The update handlers compare their index with the entry count, which may have changed.
  m_frame.UpdateCommandUI();
}
