#pragma once
/// The main window.
///
/// Menu bar, keys, toolbar and status bar are built from the frame resources
/// (res/): one QAction per command, whichever item, key or button raises it.
/// Every action runs through the command table: the routing tables name the
/// target a command reaches (the active view, its document, the frame, the
/// application) and the table holds what that target runs. A command whose
/// target has no handler is disabled and its keys do nothing. The frame owns
/// the sheet view.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <memory>

#include "app/lock_state.h"
#include "framework/command_table.h"

class CKorvaneDoc;
class CKorvaneView;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CKorvaneDoc& doc, QWidget* pParent = nullptr);
  ~CMainFrame() override;

  // Commands.
  /// Gives target the handler of nCommand (see platform::CommandTable) and
  /// brings the menu items and buttons up to date.
  bool SetCommandHandler(platform::CommandTarget target, int nCommand, platform::CommandTable::Handler onCommand,
                         platform::CommandTable::UpdateHandler onUpdate = {});
  void RemoveCommandHandler(platform::CommandTarget target, int nCommand);
  /// Runs a command as its menu item, key or button does; true if a handler ran.
  bool OnCommand(int nCommand);
  /// Where and whether nCommand would run now.
  platform::CommandState GetCommandState(int nCommand) const;
  /// The enabled and checked state of every action, from the command table.
  void UpdateCommandUI();
  /// The action of nCommand, nullptr for a command the resources never raise.
  QAction* GetAction(int nCommand) const;
  /// The action of nCommand, made on first use for a command that no item,
  /// key or button of the resources raises (the second to fourth recent
  /// files): prompt from the string table, routed like every other. It shows
  /// once it is put in a menu.
  QAction* CommandAction(int nCommand);
  /// Pop-up nIndex of the menu bar (0 File ... 4 Help), nullptr past the end.
  QMenu* GetPopupMenu(int nIndex) const;
  /// Takes nCommand's item out of the menus, and a separator with it where
  /// two would otherwise meet.
  void RemoveMenuItem(int nCommand);

  // The view and the document.
  CKorvaneView* GetActiveView() const;
  /// Commands reach a view only while it is active; nullptr leaves none active.
  void SetActiveView(CKorvaneView* pView);
  CKorvaneDoc& GetDocument() const { return m_doc; }
  /// At start-up and after New and Open: the view's initial update and the title.
  void InitialUpdateFrame();
  /// "<document title> - Korvane"; call whenever the document's title changes.
  void OnUpdateFrameTitle();

  /// The printer and its settings, shared by Print Setup, Print and Print
  /// Preview for the whole run; made when first needed.
  QPrinter& GetPrinter();

  // Bars.
  QToolBar* GetToolBar() const { return m_toolBar; }
  /// The text of a status-bar pane: 0 the message pane, then CAP, NUM, SCRL.
  QString GetPaneText(int nPane) const;
  /// Shows a text in the message pane; an empty one brings back the idle text.
  void SetMessageText(const QString& strText);
  /// Replaces where the lock panes read the keyboard (tests); an empty reader
  /// restores DefaultLockStateReader(). The panes are read at start-up,
  /// when the window is shown and gets the focus back, after a lock key and
  /// whenever the X server says a light changed.
  void SetLockStateReader(LockStateReader reader);
  void UpdateLockIndicators();

  /// Asked before the window closes, by the close box and by File Exit alike;
  /// false keeps it open.
  void SetCloseQuery(std::function<bool()> canClose);

 protected:
  bool event(QEvent* pEvent) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;

 private:
  void CreateActions();
  QAction* MakeAction(int nCommand);
  void CreateMenuBar();
  void CreateToolBar();
  void CreateStatusBar();
  void RegisterCommands();

  // The frame's own handlers.
  void OnInputProjectInfo() {}  // reached only when no view is active
  void OnHelpFinder();
  void OnHelp();
  static void OnContextHelp();
  static void OnBarCheck(QWidget* pBar);
  static void OnUpdateEditUndo(platform::CommandState& state, bool bCan, const std::string& strVerb,
                               const std::string& strEdit);
  static void OnUpdateControlBarMenu(const QWidget* pBar, platform::CommandState& state);

  CKorvaneDoc& m_doc;
  platform::CommandTable m_commands;
  std::map<int, QAction*> m_actions;
  // The labels of items an update handler renamed, to go back to.
  std::map<int, QString> m_labels;
  QStatusBar* m_statusBar = nullptr;
  QToolBar* m_toolBar = nullptr;
  std::array<QLabel*, 4> m_panes{};
  CKorvaneView* m_pView = nullptr;
  QPointer<CKorvaneView> m_pActiveView;
  LockStateReader m_readLockState;
  LockStateWatch m_lockWatch;
  std::function<bool()> m_canClose;
  std::unique_ptr<QPrinter> m_pPrinter;
  // While What's This mode waits for a click, the message pane asks for one.
  bool m_bHelpMode = false;
};
