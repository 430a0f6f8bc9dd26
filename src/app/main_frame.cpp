/*
 * Turns the resource tables into one QAction per command and keeps these in m_actions, which the
 * menus, the toolbar and CommandAction share. A triggered action goes through OnCommand to the
 * command table, which runs the handler of the target it picks; UpdateCommandUI then writes the
 * table's answers back to the actions. Handlers can be added or removed later, and each such
 * change refreshes the actions too. The first status-bar pane is shared by command prompts, the
 * idle text and the help-mode text, while the other three follow the lock-state reader. The
 * constructor's order matters, since later steps use the actions and bars that earlier ones made.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "app/command_line.h"
#include "app/frame_pictures.h"
#include "app/sheet_clipboard.h"
#include "model/korvane_doc.h"
#include "framework/qt/help_viewer.h"
#include "framework/qt/tool_bar_names.h"
#include "text/qt/qt_text.h"
#include "res/command_resources.h"
#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "res/toolbar.h"
#include "res/whats_this.h"
#include "sheet/qt/korvane_view.h"
#include "sheet/qt/sheet_accessible.h"

using platform::CommandState;
using platform::CommandTarget;
using platform::ToQString;

namespace {

// The panes of the status bar, left to right: the message pane, then the
// three lock indicators.
constexpr std::array s_indicators = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

QString IdleMessage() { return ToQString(LoadString(AFX_IDS_IDLEMESSAGE)); }
QString HelpModeMessage() { return ToQString(LoadString(AFX_IDS_HELPMODEMESSAGE)); }

// Brings the lock panes up to date after a lock key in any of the program's
// windows, dialogs included; the keyboard's state has changed once the key
// has been handled.
class LockKeyWatcher final : public QObject {
 public:
  // The frame is the parent, so Qt deletes the watcher with it. A filter on the application object
  // sees the events of every widget, not just the frame's.
  explicit LockKeyWatcher(CMainFrame& frame) : QObject(&frame), m_frame(frame) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease) {
      const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
      // The zero timer runs after the key has been handled, and naming the frame as its context
      // drops the call if the frame is gone by then. One key may pass here more than once as it
      // travels up the parents; reading the locks again does no harm.
      if (nKey == Qt::Key_CapsLock || nKey == Qt::Key_NumLock || nKey == Qt::Key_ScrollLock)
        QTimer::singleShot(0, &m_frame, &CMainFrame::UpdateLockIndicators);
    }
    return QObject::eventFilter(pObject, pEvent);
  }

 private:
  CMainFrame& m_frame;
};

}  // namespace

// The reader must be set before CreateStatusBar, which already calls it. The watch can start
// before the panes exist because its callback just queues a timer, and that runs from the event
// loop, after construction.
CMainFrame::CMainFrame(CKorvaneDoc& doc, QWidget* pParent)
    : QMainWindow(pParent),
      m_doc(doc),
      m_readLockState(DefaultLockStateReader()),
      m_lockWatch(WatchKeyboardLockState([this] { QTimer::singleShot(0, this, &CMainFrame::UpdateLockIndicators); })) {
  // Has to come first: the menus and the toolbar look their actions up with at(), which throws for
  // a command that has none.
  CreateActions();
  CreateMenuBar();
  CreateToolBar();
  CreateStatusBar();

  InstallSheetAccessibility();
  // Qt's parent ownership deletes the view with the frame, so m_pView is a plain pointer.
  m_pView = new CKorvaneView(doc, this);
  // An edit from the sheet, not a command, changes what Undo offers.
  connect(m_pView, &CKorvaneView::Updated, this, &CMainFrame::UpdateCommandUI);
  m_pView->setWhatsThis(ToQString(SheetWhatsThisText()));
  setCentralWidget(m_pView);
  // Only the View menu shows and hides the bars, so that its marks stay true.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setWindowIcon(ResourceIcon(IDR_MAINFRAME));
  // Needs both bars in place, because registering ends in UpdateCommandUI, whose handlers ask the
  // bars whether they are hidden. No view is active at this point; SetActiveView below refreshes
  // the states again with one.
  RegisterCommands();
  SetActiveView(m_pView);
  OnUpdateFrameTitle();
  new LockKeyWatcher(*this);
}

// Defined here rather than in the header, where QPrinter is just declared and its unique_ptr could
// not be destroyed.
CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateActions() {
  for (const int nCommand : FrameCommands(IDR_MAINFRAME)) MakeAction(nCommand);
}

// Expects a command that has no action yet. For a second one, emplace would keep the first in the
// map, leaving two actions with the same keys.
QAction* CMainFrame::MakeAction(int nCommand) {
  const CommandResources command = DescribeCommand(IDR_MAINFRAME, nCommand);
  auto* pAction = new QAction(ToQString(command.strLabel), this);
  QList<QKeySequence> keys;
  // A command may have several keys. They are parsed as portable text, so the result does not
  // depend on the user's language.
  for (const Accelerator& accel : command.accelerators)
    keys.append(QKeySequence::fromString(QString::fromStdString(KeyText(accel)), QKeySequence::PortableText));
  pAction->setShortcuts(keys);
  pAction->setStatusTip(ToQString(command.strPrompt));
  pAction->setWhatsThis(ToQString(CommandWhatsThisText(nCommand)));
  // Without a tooltip of its own, the action lets Qt derive one from its label.
  if (!command.strTooltip.empty()) pAction->setToolTip(ToQString(command.strTooltip));
  // Stays disabled until UpdateCommandUI has asked the command table, so a new action cannot be
  // raised before its state is known.
  pAction->setEnabled(false);
  // Button images belong to the toolbar; the menus show text alone.
  pAction->setIconVisibleInMenu(false);
  connect(pAction, &QAction::triggered, this, [this, nCommand] { OnCommand(nCommand); });
  // Keys work whether or not their command has an item or a button.
  addAction(pAction);
  m_actions.emplace(nCommand, pAction);
  return pAction;
}

void CMainFrame::CreateMenuBar() {
  for (const MenuPopup& popup : LoadMenu(IDR_MAINFRAME)) {
    QMenu* pMenu = menuBar()->addMenu(ToQString(popup.strText));
    for (const MenuItem& item : popup.items) {
      if (item.IsSeparator())
        pMenu->addSeparator();
      else
        pMenu->addAction(m_actions.at(item.nCommand));
    }
    // Item states are worked out when they are about to be seen.
    connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    // Lets eventFilter follow the mouse over this menu, for the prompts and What's This texts of
    // disabled items.
    pMenu->installEventFilter(this);
    // A closing menu may leave its last prompt behind; the empty text brings back the idle or
    // help-mode message.
    connect(pMenu, &QMenu::aboutToHide, this, [this] { SetMessageText({}); });
  }
}

void CMainFrame::CreateToolBar() {
  const ToolBarResource* pResource = LoadToolBar(IDR_MAINFRAME);
  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName(QStringLiteral("toolBar"));
  // The label is written for a menu, so its mnemonic mark is dropped: "&Toolbar" would become
  // "Toolbar".
  m_toolBar->setWindowTitle(ToQString(DescribeCommand(IDR_MAINFRAME, ID_VIEW_TOOLBAR).strLabel).remove(QLatin1Char('&')));
  m_toolBar->setMovable(true);
  m_toolBar->setFloatable(true);
  m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
  m_toolBar->installEventFilter(this);
  platform::NameOverflowButton(*m_toolBar);
  addToolBar(Qt::TopToolBarArea, m_toolBar);
  // The bar is made even without a resource, as the View menu's handlers use m_toolBar unchecked.
  if (!pResource) return;

  m_toolBar->setIconSize(QSize(pResource->cxButton, pResource->cyButton));
  const std::vector<QImage> images = ToolBarImages(*pResource);
  for (const ToolBarSlot& slot : pResource->slots) {
    if (slot.IsSeparator()) {
      m_toolBar->addSeparator();
      continue;
    }
    QAction* pAction = m_actions.at(slot.nCommand);
    // An index outside the images leaves the action without an icon: with 10 images, 0 to 9 get a
    // picture and -1 or 10 does not.
    if (slot.nImage >= 0 && static_cast<std::size_t>(slot.nImage) < images.size())
      pAction->setIcon(ToolBarButtonIcon(images[static_cast<std::size_t>(slot.nImage)]));
    m_toolBar->addAction(pAction);
  }
}

void CMainFrame::CreateStatusBar() {
  m_statusBar = statusBar();
  // A pane's position in s_indicators is also its index in m_panes, so the two arrays must keep
  // the same length.
  for (std::size_t i = 0; i < s_indicators.size(); ++i) {
    auto* pPane = new QLabel(m_statusBar);
    m_panes[i] = pPane;
    if (s_indicators[i] == ID_SEPARATOR) {
      pPane->setText(IdleMessage());
      // The stretch of 1 gives the message pane the width that the lock panes leave over.
      m_statusBar->addWidget(pPane, 1);
      continue;
    }
    // As wide as its text, shown or not, so that the panes never shift.
    pPane->setAlignment(Qt::AlignCenter);
    pPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const int nTextWidth = pPane->fontMetrics().horizontalAdvance(ToQString(LoadString(s_indicators[i])));
    // Text width plus one average character and one frame on either side: 24 pixels of text, 7 per
    // character and a frame of 1 give 24 + 14 + 2 = 40.
    pPane->setMinimumWidth(nTextWidth + 2 * pPane->fontMetrics().averageCharWidth() + 2 * pPane->frameWidth());
    m_statusBar->addPermanentWidget(pPane);
  }
  UpdateLockIndicators();
}

void CMainFrame::RegisterCommands() {
  using enum CommandTarget;
  // Each row is target, command, what to run and, optionally, how to work out its state. A command
  // may have rows for several targets, as ID_INPUT_PROJECT_INFO does for view and frame. The view
  // and document rows use GetActiveView() without a null check, so they rely on the table running
  // them only while a view is active.
  const struct {
    CommandTarget target;
    int nCommand;
    platform::CommandTable::Handler onCommand;
    platform::CommandTable::UpdateHandler onUpdate;
  } commands[] = {
      {View, ID_INPUT_PLATE, [this] { GetActiveView()->OnInputPlate(); }, {}},
      {View, ID_INPUT_PROJECT_INFO, [this] { GetActiveView()->OnInputProjectInfo(); }, {}},
      {View, ID_INPUT_METRIC, [this] { GetActiveView()->OnInputMetric(); },
       [this](CommandState& state) { state.checked = m_doc.m_units == UnitSystem::kMetric; }},
      {View, ID_FILE_PRINT, [this] { GetActiveView()->OnFilePrint(GetPrinter()); }, {}},
      {View, ID_FILE_PRINT_DIRECT, [this] { GetActiveView()->OnFilePrint(GetPrinter(), true); }, {}},
      {View, ID_FILE_PRINT_PREVIEW, [this] { GetActiveView()->OnFilePrintPreview(GetPrinter()); }, {}},
      {View, ID_EDIT_COPY, [this] { CopySheet(m_doc, GetActiveView()->viewport()->logicalDpiY()); }, {}},
      {Document, ID_EDIT_UNDO, [this] { GetActiveView()->OnEditUndo(); },
       [this](CommandState& state) { OnUpdateEditUndo(state, m_doc.CanUndo(), "&Undo", m_doc.UndoName()); }},
      {Document, ID_EDIT_REDO, [this] { GetActiveView()->OnEditRedo(); },
       [this](CommandState& state) { OnUpdateEditUndo(state, m_doc.CanRedo(), "&Redo", m_doc.RedoName()); }},
      {Frame, ID_INPUT_PROJECT_INFO, [this] { OnInputProjectInfo(); }, {}},
      {Frame, ID_HELP_FINDER, [this] { OnHelpFinder(); }, {}},
      {Frame, ID_HELP, [this] { OnHelp(); }, {}},
      {Frame, ID_CONTEXT_HELP, [] { OnContextHelp(); }, {}},
      {Frame, ID_DEFAULT_HELP, [this] { OnHelpFinder(); }, {}},
      {Frame, ID_VIEW_TOOLBAR, [this] { OnBarCheck(m_toolBar); },
       [this](CommandState& state) { OnUpdateControlBarMenu(m_toolBar, state); }},
      {Frame, ID_VIEW_STATUS_BAR, [this] { OnBarCheck(m_statusBar); },
       [this](CommandState& state) { OnUpdateControlBarMenu(m_statusBar, state); }},
  };
  for (const auto& command : commands)
    m_commands.SetHandler(command.target, command.nCommand, command.onCommand, command.onUpdate);
  UpdateCommandUI();
}

bool CMainFrame::SetCommandHandler(CommandTarget target, int nCommand, platform::CommandTable::Handler onCommand,
                                   platform::CommandTable::UpdateHandler onUpdate) {
  // The result is the table's own; the actions are refreshed whatever it says.
  const bool bSet = m_commands.SetHandler(target, nCommand, std::move(onCommand), std::move(onUpdate));
  UpdateCommandUI();
  return bSet;
}

void CMainFrame::RemoveCommandHandler(CommandTarget target, int nCommand) {
  // The action itself stays in m_actions and in its menu; just the handler goes.
  m_commands.RemoveHandler(target, nCommand);
  UpdateCommandUI();
}

bool CMainFrame::OnCommand(int nCommand) {
  // A handler may destroy the frame. The QPointer turns null then, and the refresh, which would
  // touch members, is skipped.
  const QPointer<CMainFrame> self(this);
  const bool bRan = m_commands.Execute(nCommand, m_pActiveView != nullptr);
  if (self) UpdateCommandUI();
  return bRan;
}

CommandState CMainFrame::GetCommandState(int nCommand) const {
  // m_pActiveView is a QPointer, so a view that has been destroyed counts as none active.
  return m_commands.QueryState(nCommand, m_pActiveView != nullptr);
}

void CMainFrame::UpdateCommandUI() {
  for (const auto& [nCommand, pAction] : m_actions) {
    const CommandState state = GetCommandState(nCommand);
    pAction->setEnabled(state.bEnabled);
    // Checkable comes before checked, as a mark counts only on a checkable action. Clicking such
    // an action flips its mark by itself, and this pass sets it back to what the handler reports.
    // setChecked does not emit triggered, so refreshing runs no command.
    pAction->setCheckable(state.checked.has_value());
    if (state.checked) pAction->setChecked(*state.checked);
    // An update handler may name the item, whose label comes back once it no
    // longer does; items that name themselves (the recent files) keep theirs.
    if (state.text) {
      // emplace keeps the first label saved. If an item goes from "&Undo" to "&Undo A" and then to
      // "&Undo B", the second call changes nothing here and "&Undo" is what comes back.
      m_labels.emplace(nCommand, pAction->text());
      pAction->setText(ToQString(*state.text));
    } else if (const auto it = m_labels.find(nCommand); it != m_labels.end()) {
      pAction->setText(it->second);
      // Forgotten once restored, so that the next renaming saves the label the item has at that
      // time.
      m_labels.erase(it);
    }
  }
}

QAction* CMainFrame::GetAction(int nCommand) const {
  const auto it = m_actions.find(nCommand);
  return it == m_actions.end() ? nullptr : it->second;
}

QAction* CMainFrame::CommandAction(int nCommand) {
  if (QAction* pAction = GetAction(nCommand)) return pAction;
  QAction* pAction = MakeAction(nCommand);
  // MakeAction leaves the action disabled; this gives it its real state before the caller puts it
  // in a menu.
  UpdateCommandUI();
  return pAction;
}

QMenu* CMainFrame::GetPopupMenu(int nIndex) const {
  const QList<QAction*> popups = menuBar()->actions();
  return nIndex >= 0 && nIndex < popups.size() ? popups[nIndex]->menu() : nullptr;
}

// The action stays in m_actions and on the frame, so its keys and any toolbar button go on
// working.
void CMainFrame::RemoveMenuItem(int nCommand) {
  QAction* pItem = GetAction(nCommand);
  if (!pItem) return;
  for (QAction* pPopup : menuBar()->actions()) {
    QMenu* pMenu = pPopup->menu();
    // A copy from before the removal: the neighbours below are looked up by the item's old
    // position.
    const QList<QAction*> items = pMenu ? pMenu->actions() : QList<QAction*>();
    const qsizetype nIndex = items.indexOf(pItem);
    if (nIndex < 0) continue;
    pMenu->removeAction(pItem);
    // The ends of a menu count as separators, so none is left leading or trailing. In Save,
    // separator, Send, separator, Exit, taking out Send (index 2) also removes the separator at 1,
    // leaving Save, separator, Exit.
    const bool bSeparatorBefore = nIndex == 0 || items[nIndex - 1]->isSeparator();
    const bool bSeparatorAfter = nIndex + 1 == items.size() || items[nIndex + 1]->isSeparator();
    // For the first item the separator to drop is the one after it; value(1) gives null when the
    // item was alone, and then nothing more is removed.
    QAction* pSeparator = nIndex > 0 ? items[nIndex - 1] : items.value(1);
    if (bSeparatorBefore && bSeparatorAfter && pSeparator) pMenu->removeAction(pSeparator);
  }
}

CKorvaneView* CMainFrame::GetActiveView() const { return m_pActiveView; }

void CMainFrame::SetActiveView(CKorvaneView* pView) {
  m_pActiveView = pView;
  UpdateCommandUI();
}

void CMainFrame::InitialUpdateFrame() {
  m_pView->OnInitialUpdate();
  OnUpdateFrameTitle();
}

void CMainFrame::OnUpdateFrameTitle() {
  setWindowTitle(QString::fromStdString(platform::FrameTitle(m_doc)));
}

QPrinter& CMainFrame::GetPrinter() {
  // The printer's own resolution: the sheet's thin lines stay thin.
  if (!m_pPrinter) {
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pPrinter->setCreator(VersionText());
  }
  return *m_pPrinter;
}

void CMainFrame::OnHelpFinder() { platform::OpenHelpContents(this); }

// One manual for the whole program: help on the current task is its
// contents, or the page the reader has open.
void CMainFrame::OnHelp() { platform::OpenHelp(this); }

void CMainFrame::OnContextHelp() { QWhatsThis::enterWhatsThisMode(); }

// Tests the same flag as OnUpdateControlBarMenu, so the click and the check mark agree.
void CMainFrame::OnBarCheck(QWidget* pBar) { pBar->setVisible(pBar->isHidden()); }

// The item names what it would undo or redo: "Undo Plate Input".
void CMainFrame::OnUpdateEditUndo(CommandState& state, bool bCan, const std::string& strVerb,
                                  const std::string& strEdit) {
  // With nothing to undo or redo, or an edit without a name, the text stays unset and
  // UpdateCommandUI brings back the label from the resources.
  state.bEnabled = bCan;
  if (bCan && !strEdit.empty()) state.text = strVerb + " " + strEdit;
}

void CMainFrame::OnUpdateControlBarMenu(const QWidget* pBar, CommandState& state) {
  // Hidden by the user, not merely not on screen yet.
  state.checked = !pBar->isHidden();
}

QString CMainFrame::GetPaneText(int nPane) const {
  // Negative numbers are ruled out before the cast to an unsigned type; a pane that does not exist
  // reads as empty.
  if (nPane < 0 || static_cast<std::size_t>(nPane) >= m_panes.size()) return {};
  return m_panes[static_cast<std::size_t>(nPane)]->text();
}

void CMainFrame::SetMessageText(const QString& strText) {
  if (!strText.isEmpty())
    m_panes[0]->setText(strText);
  else
    m_panes[0]->setText(m_bHelpMode ? HelpModeMessage() : IdleMessage());
}

void CMainFrame::SetLockStateReader(LockStateReader reader) {
  // An empty std::function would throw when UpdateLockIndicators calls it, so the default takes
  // its place.
  m_readLockState = reader ? std::move(reader) : DefaultLockStateReader();
  UpdateLockIndicators();
}

void CMainFrame::UpdateLockIndicators() {
  // Unknown reads as all off: blank panes.
  const LockState state = m_readLockState().value_or(LockState{});
  // Lined up with s_indicators, the first entry merely filling the message pane's place. With Caps
  // Lock alone on, the values are false, true, false, false: pane 1 shows its text, and 2 and 3
  // are blank.
  const std::array bOn = {false, state.bCapsLock, state.bNumLock, state.bScrollLock};
  for (std::size_t i = 1; i < s_indicators.size(); ++i)
    m_panes[i]->setText(bOn[i] ? ToQString(LoadString(s_indicators[i])) : QString());
}

void CMainFrame::SetCloseQuery(std::function<bool()> canClose) { m_canClose = std::move(canClose); }

bool CMainFrame::event(QEvent* pEvent) {
  switch (pEvent->type()) {
    case QEvent::StatusTip:
      // A menu item or button pointed at, or left.
      SetMessageText(static_cast<QStatusTipEvent*>(pEvent)->tip());
      // Stops the event here. QMainWindow would pass the tip to the status bar's showMessage,
      // which covers the message pane.
      return true;
    case QEvent::EnterWhatsThisMode:
    case QEvent::LeaveWhatsThisMode:
      // Set before the message is renewed, because SetMessageText chooses between the help and
      // idle texts by this flag.
      m_bHelpMode = pEvent->type() == QEvent::EnterWhatsThisMode;
      SetMessageText({});
      break;
    case QEvent::Show:
    case QEvent::WindowActivate:
      // The locks may have changed while another program had the keyboard.
      UpdateLockIndicators();
      break;
    default:
      break;
  }
  return QMainWindow::event(pEvent);
}

bool CMainFrame::eventFilter(QObject* pObject, QEvent* pEvent) {
  // A floating toolbar is a window of its own: its buttons' prompts stop
  // there instead of reaching the frame.
  if (pObject == m_toolBar && pEvent->type() == QEvent::StatusTip) {
    // Handled as in event(), so that a button's prompt reads the same whether the toolbar floats
    // or is docked.
    SetMessageText(static_cast<QStatusTipEvent*>(pEvent)->tip());
    return true;
  }
  // Menus pass over disabled items, which have their prompts all the same.
  if (auto* pMenu = qobject_cast<QMenu*>(pObject)) {
    if (pEvent->type() == QEvent::MouseMove) {
      const QAction* pItem = pMenu->actionAt(static_cast<QMouseEvent*>(pEvent)->position().toPoint());
      // Separators and empty places have no prompt and bring the idle text back.
      SetMessageText(pItem && !pItem->isSeparator() ? pItem->statusTip() : QString());
    } else if (pEvent->type() == QEvent::Leave) {
      SetMessageText({});
    } else if (pEvent->type() == QEvent::MouseButtonRelease && QWhatsThis::inWhatsThisMode()) {
      // What's This answers for disabled items too, which a menu ignores.
      auto* pMouse = static_cast<QMouseEvent*>(pEvent);
      const QAction* pItem = pMenu->actionAt(pMouse->position().toPoint());
      // Enabled items fall through to the menu, which deals with the click itself.
      if (pItem && !pItem->isEnabled() && !pItem->isSeparator()) {
        // Position and text are taken before the menus close, so that what follows depends on
        // neither the event nor the item.
        const QPoint ptGlobal = pMouse->globalPosition().toPoint();
        const QString strText = pItem->whatsThis();
        // The item's menu and any it was opened from.
        for (QWidget *pPopup = QApplication::activePopupWidget(), *pClosed = nullptr; pPopup && pPopup != pClosed;
             pPopup = QApplication::activePopupWidget()) {
          // Remembers the popup just closed. If it refuses and is still the active one, the loop
          // ends instead of trying forever; a submenu and its parent take two rounds.
          pClosed = pPopup;
          pPopup->close();
        }
        // Leaving the mode reaches event(), which clears m_bHelpMode and with it the help prompt.
        QWhatsThis::leaveWhatsThisMode();
        QWhatsThis::showText(ptGlobal, strText, this);
        // The menu does not get to see this release.
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(pObject, pEvent);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
  // Without a query set, the window closes unasked. The query runs before anything is torn down,
  // so a refusal leaves the frame as it was.
  if (m_canClose && !m_canClose()) {
    pEvent->ignore();
    return;
  }
  QMainWindow::closeEvent(pEvent);
}
