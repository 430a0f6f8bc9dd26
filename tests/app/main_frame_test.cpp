/*
 * Tests the main frame as a user meets it: its menus, keys, toolbar, status bar panes, title and
 * closing. Each test shows a frame of its own on a fresh document, so nothing carries over from
 * one test to the next. Expected menus, keys and buttons come from the resource tables, and the
 * tests then act through actions, keys, mouse moves and replaced handlers. Menus, toolbar and keys
 * share one action per command, so a state checked on the action holds for its menu item and its
 * button too. What is enabled depends on the active view, which several tests take away and give
 * back.
 */
#include "tests/hang_guard.h"
#include "app/main_frame.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "dib/dib.h"
#include "model/korvane_doc.h"
#include "graphics/qt/painter_surface.h"
#include "text/qt/qt_text.h"
#include "res/accelerators.h"
#include "res/menu.h"
#include "res/resources.h"
#include "res/string_table.h"
#include "res/toolbar.h"
#include "sheet/qt/korvane_view.h"
#include "tests/modal_dialogs.h"

namespace {

using platform::CommandTarget;
using testutil::ModalDialogAnswerer;

QString Q(std::string_view str) { return platform::ToQString(str); }

// Goes through portable text, which names keys the same way in every language, so the result can
// be compared with the shortcuts the actions hold.
QKeySequence Key(const Accelerator& accel) {
  return QKeySequence::fromString(Q(KeyText(accel)), QKeySequence::PortableText);
}

// A shown, active frame on a fresh document.
struct ShownFrame {
  // Waits until the window is active, since keys and focus go only to an active window. A frame
  // that does not become active leaves just a warning, and the test goes on; a later failure about
  // keys or focus may start here.
  ShownFrame() : frame(doc) {
    frame.resize(900, 700);
    frame.InitialUpdateFrame();
    frame.show();
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(&frame, testutil::kHangGuardMs)) qWarning("frame not active");
  }
  // Null when the command has no button on the toolbar, so callers that cannot be sure must check.
  QToolButton* Button(int nCommand) {
    return qobject_cast<QToolButton*>(frame.GetToolBar()->widgetForAction(frame.GetAction(nCommand)));
  }
  // Counts from 0 in the order of the menu bar. The index must be in range, as at() asserts
  // otherwise.
  QMenu* Popup(int nIndex) { return frame.menuBar()->actions().at(nIndex)->menu(); }
  // Asks for the central widget, not the active view, so it still finds the view after
  // SetActiveView(nullptr) and can be used to make it active again.
  CKorvaneView* View() { return qobject_cast<CKorvaneView*>(frame.centralWidget()); }

  // Declared before the frame, which is built on it: the document is made first and destroyed
  // last.
  CKorvaneDoc doc;
  CMainFrame frame;
};

// Every command the frame has, with how often each was triggered.
class TriggerCounter {
 public:
  // Connects only to the actions the frame has now; one made later by CommandAction is not
  // counted. The connections keep a pointer to this counter, so it must not be copied or destroyed
  // while the actions can still be triggered.
  explicit TriggerCounter(const CMainFrame& frame) {
    for (QAction* pAction : frame.actions())
      QObject::connect(pAction, &QAction::triggered, [this, pAction] { ++m_counts[pAction]; });
  }
  int Total() const {
    int n = 0;
    for (const int nCount : m_counts) n += nCount;
    return n;
  }

 private:
  // An entry appears with the first trigger, starting from 0. The actions belong to the frame.
  QHash<QAction*, int> m_counts;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. A failed check returns from the slot at once, so what must be undone
// afterwards belongs in a destructor.
class TestMainFrame : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void menuBarFollowsTheMenuTable();
  void everyAcceleratorIsAKeyOfItsCommand();
  void enabledCommands_data();
  void enabledCommands();
  void keysOfUnhandledCommandsDoNothing();
  void projectInfoGoesToTheActiveViewElseToTheFrame();
  void plateInputFromMenuAndButton();
  void laterHandlersEnableTheirItemsAndButtons();
  void barsShowAndHideWithCheckMarks();
  void toolBarFollowsTheToolbarTable();
  void buttonImagesShowTheFaceThroughLightGrey();
  void buttonPromptsAndTooltips_data();
  void buttonPromptsAndTooltips();
  void menuItemPrompts_data();
  void menuItemPrompts();
  void idleText();
  void lockPanes_data();
  void lockPanes();
  void lockKeyUpdatesThePanes();
  void lockPanesAtStartUpAndOnFocus();
  void lockPanesBlankWithoutAKeyboardState();
  void titleAndIcon();
  void closeQuery();
  void everyToolBarControlHasAName();
};

// Walks the table and the menu bar side by side. The sizes are compared first, which keeps the
// indices into both lists valid.
void TestMainFrame::menuBarFollowsTheMenuTable() {
  ShownFrame shown;
  const std::span<const MenuPopup> popups = LoadMenu(IDR_MAINFRAME);
  const QList<QAction*> bar = shown.frame.menuBar()->actions();
  QCOMPARE(bar.size(), static_cast<qsizetype>(popups.size()));
  for (std::size_t i = 0; i < popups.size(); ++i) {
    QCOMPARE(bar[static_cast<qsizetype>(i)]->text(), Q(popups[i].strText));
    const QList<QAction*> items = bar[static_cast<qsizetype>(i)]->menu()->actions();
    QCOMPARE(items.size(), static_cast<qsizetype>(popups[i].items.size()));
    for (std::size_t j = 0; j < popups[i].items.size(); ++j) {
      const MenuItem& item = popups[i].items[j];
      QAction* pItem = items[static_cast<qsizetype>(j)];
      QVERIFY2(pItem->isSeparator() == item.IsSeparator(), item.strText.data());
      if (item.IsSeparator()) continue;
      // Compares pointers: the item must be the frame's own action for the command, not another
      // action with the same text.
      QCOMPARE(pItem, shown.frame.GetAction(item.nCommand));
      QCOMPARE(pItem->text(), Q(MenuItemLabel(item.strText)));
      // The key shown on the right is the command's first key.
      QCOMPARE(pItem->shortcut().toString(QKeySequence::PortableText), Q(MenuItemKeyText(item.strText)));
    }
  }
  // The placeholder of the recent files stays grey until there are some.
  QCOMPARE(shown.Popup(0)->actions().at(11)->text(), QStringLiteral("Recent File"));
  // The position counts from 0 and includes separators, so an entry added above the placeholder in
  // the File table moves it, and both checks must follow.
  QVERIFY(!shown.Popup(0)->actions().at(11)->isEnabled());
}

// Compares in both directions. Each accelerator must be found on its command's action, and the
// equal totals of 18 show that no action has a key beyond the table's.
void TestMainFrame::everyAcceleratorIsAKeyOfItsCommand() {
  ShownFrame shown;
  const std::span<const Accelerator> accelerators = LoadAccelerators(IDR_MAINFRAME);
  QCOMPARE(accelerators.size(), 18u);
  qsizetype nKeys = 0;
  for (QAction* pAction : shown.frame.actions()) nKeys += pAction->shortcuts().size();
  QCOMPARE(nKeys, 18);
  for (const Accelerator& accel : accelerators) {
    QAction* pAction = shown.frame.GetAction(accel.nCommand);
    QVERIFY(pAction);
    QVERIFY2(pAction->shortcuts().contains(Key(accel)), KeyText(accel).c_str());
  }
  // The loop above only compares the table with the frame, and would pass if a key were missing
  // from both. These keys are therefore spelled out, in the exact form KeyText gives.
  for (const char* pszKey : {"Alt+Backspace", "Shift+Del", "Ctrl+Ins", "Shift+Ins", "F6", "Shift+F6", "Shift+F1", "F1"})
    QVERIFY2(std::ranges::any_of(accelerators, [&](const Accelerator& a) { return KeyText(a) == pszKey; }), pszKey);
  QVERIFY(shown.frame.GetAction(ID_INPUT_PLATE)->shortcuts().isEmpty());
  QVERIFY(shown.frame.GetAction(ID_INPUT_PROJECT_INFO)->shortcuts().isEmpty());
}

// The two flags tell whether the command is enabled while the sheet is the active view and after
// the frame has none.
void TestMainFrame::enabledCommands_data() {
  QTest::addColumn<int>("nCommand");
  QTest::addColumn<bool>("bWithView");
  QTest::addColumn<bool>("bWithoutView");
  // What the frame itself handles; the application's commands come with the application.
  QTest::newRow("Input Plate Parameters") << ID_INPUT_PLATE << true << false;
  // Unlike the plate command, this one stays enabled without a view, because the frame has a
  // handler of its own behind the view's.
  QTest::newRow("Input Project Info") << ID_INPUT_PROJECT_INFO << true << true;
  QTest::newRow("View Toolbar") << ID_VIEW_TOOLBAR << true << true;
  QTest::newRow("View Status Bar") << ID_VIEW_STATUS_BAR << true << true;
  QTest::newRow("Print") << ID_FILE_PRINT << true << false;
  QTest::newRow("Print Preview") << ID_FILE_PRINT_PREVIEW << true << false;
  QTest::newRow("Help Topics") << ID_HELP_FINDER << true << true;
  QTest::newRow("Help") << ID_HELP << true << true;
  QTest::newRow("What's This") << ID_CONTEXT_HELP << true << true;
  // The sheet's; Undo and Redo have no edit to take back yet.
  QTest::newRow("Copy") << ID_EDIT_COPY << true << false;
  // Depends on the document being fresh; after an edit this row would no longer describe the
  // frame.
  QTest::newRow("Undo") << ID_EDIT_UNDO << false << false;
  QTest::newRow("Redo") << ID_EDIT_REDO << false << false;
  // Handled by nobody, ever.
  QTest::newRow("Cut") << ID_EDIT_CUT << false << false;
  QTest::newRow("Paste") << ID_EDIT_PASTE << false << false;
  QTest::newRow("Next Pane") << ID_NEXT_PANE << false << false;
  QTest::newRow("Previous Pane") << ID_PREV_PANE << false << false;
  // The application's and the document's, waiting for their handlers.
  QTest::newRow("Save") << ID_FILE_SAVE << false << false;
  QTest::newRow("Print Setup") << ID_FILE_PRINT_SETUP << false << false;
  QTest::newRow("About") << ID_APP_ABOUT << false << false;
}

void TestMainFrame::enabledCommands() {
  QFETCH(int, nCommand);
  QFETCH(bool, bWithView);
  QFETCH(bool, bWithoutView);
  ShownFrame shown;
  QAction* pAction = shown.frame.GetAction(nCommand);
  QVERIFY(pAction);
  QCOMPARE(pAction->isEnabled(), bWithView);
  // Only some of the commands have a button; for the others the check is skipped.
  if (QToolButton* pButton = shown.Button(nCommand)) QCOMPARE(pButton->isEnabled(), bWithView);
  // No UpdateCommandUI call follows, so changing the active view has to refresh the actions by
  // itself.
  shown.frame.SetActiveView(nullptr);
  QCOMPARE(pAction->isEnabled(), bWithoutView);
  shown.frame.SetActiveView(shown.View());
  QCOMPARE(pAction->isEnabled(), bWithView);
}

void TestMainFrame::keysOfUnhandledCommandsDoNothing() {
  ShownFrame shown;
  TriggerCounter counter(shown.frame);
  // The keys are sent to the sheet, where the user's typing goes, so they must get past it to
  // reach the frame's shortcuts.
  shown.View()->setFocus();
  int nUnhandled = 0;
  for (const Accelerator& accel : LoadAccelerators(IDR_MAINFRAME)) {
    // The routing picks the commands to try, so the list follows the table. The count after the
    // loop keeps the test from passing without having pressed a key.
    if (platform::RouteCommand(accel.nCommand, true) != platform::CommandTarget::None) continue;
    QTest::keySequence(shown.View(), Key(accel));
    ++nUnhandled;
  }
  QCOMPARE(nUnhandled, 6);  // the four keys of Cut and Paste, F6 and Shift+F6
  // The counter listens to every action of the frame, so this also rules out a key setting off
  // some other command.
  QCOMPARE(counter.Total(), 0);

  // A key reaches its command once the command has a handler.
  int nNew = 0;
  QVERIFY(shown.frame.SetCommandHandler(CommandTarget::Application, ID_FILE_NEW, [&] { ++nNew; }));
  QTest::keySequence(shown.View(), QKeySequence(QStringLiteral("Ctrl+N")));
  QCOMPARE(nNew, 1);
  int nHelp = 0;
  // Help is enabled from the start, so here a handler is set for a command that already works, and
  // F1 must reach the new one.
  QVERIFY(shown.frame.SetCommandHandler(CommandTarget::Frame, ID_HELP, [&] { ++nHelp; }));
  QTest::keyClick(shown.View(), Qt::Key_F1);
  QCOMPARE(nHelp, 1);
}

void TestMainFrame::projectInfoGoesToTheActiveViewElseToTheFrame() {
  ShownFrame shown;
  // Must exist before the command is triggered: the dialog is modal, and trigger() does not return
  // until something has answered it.
  ModalDialogAnswerer answerer;
  shown.frame.GetAction(ID_INPUT_PROJECT_INFO)->trigger();
  QCOMPARE(answerer.Captions(), QStringList{QStringLiteral("Project Information")});
  QVERIFY(shown.doc.IsModified());

  // Without an active view the frame's own handler takes it: nothing happens.
  answerer.Clear();
  // The first half left the document modified. Without this reset the last check could not tell
  // whether the frame's handler had touched it.
  shown.doc.SetModifiedFlag(false);
  shown.frame.SetActiveView(nullptr);
  QVERIFY(shown.frame.GetAction(ID_INPUT_PROJECT_INFO)->isEnabled());
  // OnCommand reports whether anybody took the command, which trigger() cannot. Project Info is
  // taken by the frame, while the plate command has no one left to take it.
  QVERIFY(shown.frame.OnCommand(ID_INPUT_PROJECT_INFO));
  QVERIFY(!shown.frame.OnCommand(ID_INPUT_PLATE));
  QCOMPARE(answerer.Captions(), QStringList());
  QVERIFY(!shown.doc.IsModified());
}

// The action and the button must each open the dialog once, so the caption appears exactly twice.
void TestMainFrame::plateInputFromMenuAndButton() {
  ShownFrame shown;
  ModalDialogAnswerer answerer;
  shown.frame.GetAction(ID_INPUT_PLATE)->trigger();
  QTest::mouseClick(shown.Button(ID_INPUT_PLATE), Qt::LeftButton);
  QCOMPARE(answerer.Captions(), (QStringList{QStringLiteral("Plate Input"), QStringLiteral("Plate Input")}));
}

void TestMainFrame::laterHandlersEnableTheirItemsAndButtons() {
  ShownFrame shown;
  int nSaves = 0;
  // Setting the handler must enable the item and the button at once, with no separate update. The
  // handler writes to a local variable, so it may only run while the test body does.
  QVERIFY(shown.frame.SetCommandHandler(CommandTarget::Document, ID_FILE_SAVE, [&] { ++nSaves; }));
  QVERIFY(shown.frame.GetAction(ID_FILE_SAVE)->isEnabled());
  QVERIFY(shown.Button(ID_FILE_SAVE)->isEnabled());
  QTest::mouseClick(shown.Button(ID_FILE_SAVE), Qt::LeftButton);
  QCOMPARE(nSaves, 1);
  // The document is reached through its view only.
  shown.frame.SetActiveView(nullptr);
  QVERIFY(!shown.frame.GetAction(ID_FILE_SAVE)->isEnabled());
  shown.frame.SetActiveView(shown.View());
  // The view is active again here, so only the missing handler can account for the button turning
  // grey.
  shown.frame.RemoveCommandHandler(CommandTarget::Document, ID_FILE_SAVE);
  QVERIFY(!shown.Button(ID_FILE_SAVE)->isEnabled());

  // An update handler decides beyond "handled".
  bool bMailer = false;
  QVERIFY(shown.frame.SetCommandHandler(CommandTarget::Document, ID_FILE_SEND_MAIL, [] {},
                                        [&](platform::CommandState& state) { state.bEnabled = bMailer; }));
  QVERIFY(!shown.frame.GetAction(ID_FILE_SEND_MAIL)->isEnabled());
  bMailer = true;
  // The frame cannot notice that bMailer changed; the update handler is asked again only when the
  // command states are refreshed.
  shown.frame.UpdateCommandUI();
  QVERIFY(shown.frame.GetAction(ID_FILE_SEND_MAIL)->isEnabled());

  // Commands without an item of their own get an action on request.
  QCOMPARE(shown.frame.GetAction(ID_FILE_MRU_FILE1 + 1), nullptr);
  // GetAction only looks up and gives null for a command without an action, while CommandAction
  // makes one when needed. Asking again must give the same action, or handlers and menu items
  // would end up on different ones.
  QAction* pSecond = shown.frame.CommandAction(ID_FILE_MRU_FILE1 + 1);
  QVERIFY(pSecond);
  QCOMPARE(shown.frame.GetAction(ID_FILE_MRU_FILE1 + 1), pSecond);
  QCOMPARE(shown.frame.CommandAction(ID_FILE_MRU_FILE1 + 1), pSecond);
  QCOMPARE(shown.frame.CommandAction(ID_FILE_NEW), shown.frame.GetAction(ID_FILE_NEW));
  QCOMPARE(pSecond->statusTip(), QStringLiteral("Open this document"));
  QVERIFY(!pSecond->isEnabled());
  int nOpened = 0;
  QVERIFY(shown.frame.SetCommandHandler(CommandTarget::Application, ID_FILE_MRU_FILE1 + 1, [&] { ++nOpened; }));
  QVERIFY(pSecond->isEnabled());
  // Goes in above the placeholder, as insertAction puts the new action before the one named first.
  shown.frame.GetPopupMenu(0)->insertAction(shown.frame.GetAction(ID_FILE_MRU_FILE1), pSecond);
  pSecond->trigger();
  QCOMPARE(nOpened, 1);
  QCOMPARE(shown.frame.GetPopupMenu(4), shown.Popup(4));
  // The menu bar has five popups, 0 to 4. An index past the end gives null here, whereas Popup
  // would assert.
  QCOMPARE(shown.frame.GetPopupMenu(5), nullptr);

  // A handler for a target the routing does not name is refused.
  QVERIFY(!shown.frame.SetCommandHandler(CommandTarget::View, ID_EDIT_PASTE, [] {}));
  // The refusal must also leave the command as it was, not half registered and enabled.
  QVERIFY(!shown.frame.GetAction(ID_EDIT_PASTE)->isEnabled());
}

void TestMainFrame::barsShowAndHideWithCheckMarks() {
  ShownFrame shown;
  struct Bar {
    int nCommand;
    QWidget* pBar;
  };
  // Both bars start visible and checked. The first trigger must hide the bar and clear the mark
  // and the second must undo both, so the mark can never disagree with the bar.
  for (const Bar& bar : {Bar{ID_VIEW_TOOLBAR, shown.frame.GetToolBar()}, Bar{ID_VIEW_STATUS_BAR, shown.frame.statusBar()}}) {
    QAction* pItem = shown.frame.GetAction(bar.nCommand);
    QVERIFY(pItem->isCheckable());
    QVERIFY(pItem->isChecked());
    QVERIFY(bar.pBar->isVisible());
    pItem->trigger();
    QVERIFY(!bar.pBar->isVisible());
    QVERIFY(!pItem->isChecked());
    pItem->trigger();
    QVERIFY(bar.pBar->isVisible());
    QVERIFY(pItem->isChecked());
  }
  // Other items carry no mark.
  QVERIFY(!shown.frame.GetAction(ID_INPUT_PLATE)->isCheckable());
}

void TestMainFrame::toolBarFollowsTheToolbarTable() {
  ShownFrame shown;
  QToolBar* pToolBar = shown.frame.GetToolBar();
  const ToolBarResource* pResource = LoadToolBar(IDR_MAINFRAME);
  const QList<QAction*> actions = pToolBar->actions();
  QCOMPARE(actions.size(), static_cast<qsizetype>(pResource->slots.size()));
  for (std::size_t i = 0; i < pResource->slots.size(); ++i) {
    const ToolBarSlot& slot = pResource->slots[i];
    QAction* pAction = actions[static_cast<qsizetype>(i)];
    QCOMPARE(pAction->isSeparator(), slot.IsSeparator());
    // The same action as in the menu, which is why enabling a command or giving it a handler
    // reaches the button as well.
    if (!slot.IsSeparator()) QCOMPARE(pAction, shown.frame.GetAction(slot.nCommand));
  }
  QCOMPARE(pToolBar->iconSize(), QSize(16, 15));
  QVERIFY(pToolBar->isMovable());
  QVERIFY(pToolBar->isFloatable());
  QCOMPARE(pToolBar->allowedAreas(), Qt::AllToolBarAreas);
  QCOMPARE(shown.frame.toolBarArea(pToolBar), Qt::TopToolBarArea);
  QVERIFY(!pToolBar->isFloating());
  QVERIFY(shown.Button(ID_FILE_NEW)->autoRaise());  // flat
  QCOMPARE(shown.Button(ID_FILE_NEW)->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // Any edge will do.
  for (const Qt::ToolBarArea area : {Qt::LeftToolBarArea, Qt::BottomToolBarArea, Qt::RightToolBarArea}) {
    // Adding a toolbar the window already has moves it to the new edge.
    shown.frame.addToolBar(area, pToolBar);
    QCOMPARE(shown.frame.toolBarArea(pToolBar), area);
  }
}

void TestMainFrame::buttonImagesShowTheFaceThroughLightGrey() {
  ShownFrame shown;
  CDib dib;
  QVERIFY(dib.AttachMemory(FindBitmapResource(IDB_TOOLBAR)));
  const QImage strip = platform::DibToImage(dib.m_pHeader, dib.m_pBits);
  // Eleven images of 16 by 15 pixels, side by side.
  QCOMPARE(strip.size(), QSize(176, 15));
  for (const ToolBarSlot& slot : LoadToolBar(IDR_MAINFRAME)->slots) {
    if (slot.IsSeparator()) continue;
    const QImage image = shown.frame.GetAction(slot.nCommand)->icon().pixmap(QSize(16, 15)).toImage();
    QCOMPARE(image.size(), QSize(16, 15));
    int nOpaque = 0;
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Image n starts at column 16 * n: for image 3, x = 5 reads column 53 of the strip.
        const QRgb source = strip.pixel(16 * slot.nImage + x, y);
        const QRgb pixel = image.pixel(x, y);
        if (qRed(source) == 192 && qGreen(source) == 192 && qBlue(source) == 192) {
          QCOMPARE(qAlpha(pixel), 0);
        } else {
          // The strip's own alpha is left out of the comparison by setting it to opaque, so
          // 0x00800000 is expected as 0xFF800000. The colour itself must come through unchanged.
          QCOMPARE(pixel, source | 0xFF000000u);
          ++nOpaque;
        }
      }
    }
    // Of the 240 pixels more than 20 must show, so an icon that came out entirely transparent
    // cannot pass.
    QVERIFY(nOpaque > 20);
    // At twice the resolution, each pixel doubled.
    const QImage doubled = shown.frame.GetAction(slot.nCommand)->icon().pixmap(QSize(16, 15), 2.0).toImage();
    QCOMPARE(doubled.size(), QSize(32, 30));
    // Halving the coordinates finds the source pixel: (5, 3) must equal (2, 1) of the plain image.
    // Smoothed scaling would mix neighbouring colours and fail.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 32; ++x) QCOMPARE(doubled.pixel(x, y), image.pixel(x / 2, y / 2));
  }
}

void TestMainFrame::buttonPromptsAndTooltips_data() {
  QTest::addColumn<int>("nCommand");
  QTest::addColumn<QString>("strPrompt");
  QTest::addColumn<QString>("strTooltip");
  QTest::newRow("New") << ID_FILE_NEW << "Create a new document" << "New";
  // This command is never enabled, so the row also shows that a grey button keeps its prompt and
  // tooltip.
  QTest::newRow("Cut") << ID_EDIT_CUT << "Cut the selection and put it on the Clipboard" << "Cut";
  QTest::newRow("Print Preview") << ID_FILE_PRINT_PREVIEW << "Display full pages" << "Print Preview";
  QTest::newRow("About") << ID_APP_ABOUT << "Display program information, version number and copyright" << "About";
  QTest::newRow("Context help") << ID_CONTEXT_HELP << "Display help for clicked on buttons, menus and windows" << "Help";
  QTest::newRow("Input Plate") << ID_INPUT_PLATE << "Input Plate Parameters" << "Input Plate Parameters";
}

void TestMainFrame::buttonPromptsAndTooltips() {
  QFETCH(int, nCommand);
  QFETCH(QString, strPrompt);
  QFETCH(QString, strTooltip);
  ShownFrame shown;
  QToolButton* pButton = shown.Button(nCommand);
  QVERIFY(pButton);
  QCOMPARE(pButton->toolTip(), strTooltip);
  QCOMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
  QTest::mouseMove(pButton, pButton->rect().center());
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(0), strPrompt);
  // Moves to the viewport, the child widget that gets the mouse in a scroll area, to take the
  // pointer off the toolbar.
  QTest::mouseMove(shown.View()->viewport(), QPoint(200, 200));
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
  // The toolbar passes its buttons' prompts on itself: floating, it is a window of its own.
  QStatusTipEvent tip(strPrompt);
  // sendEvent delivers before it returns, so the pane can be compared straight away, without
  // waiting as for the mouse.
  QCoreApplication::sendEvent(pButton, &tip);
  QCOMPARE(shown.frame.GetPaneText(0), strPrompt);
}

void TestMainFrame::menuItemPrompts_data() {
  QTest::addColumn<int>("nPopup");
  QTest::addColumn<int>("nCommand");
  QTest::addColumn<QString>("strPrompt");
  QTest::newRow("Input Project Info") << 3 << ID_INPUT_PROJECT_INFO << "Input Project Info";
  QTest::newRow("Status Bar") << 2 << ID_VIEW_STATUS_BAR << "Show or hide the status bar";
  // Disabled items keep their prompts.
  QTest::newRow("Undo") << 1 << ID_EDIT_UNDO << "Undo the last action";
  QTest::newRow("Recent File") << 0 << ID_FILE_MRU_FILE1 << "Open this document";
}

void TestMainFrame::menuItemPrompts() {
  QFETCH(int, nPopup);
  QFETCH(int, nCommand);
  QFETCH(QString, strPrompt);
  ShownFrame shown;
  QMenu* pMenu = shown.Popup(nPopup);
  QAction* pItem = shown.frame.GetAction(nCommand);
  // popup() returns at once, unlike exec(), so the test can go on to move the mouse; the item's
  // geometry is used only after the menu is on screen.
  pMenu->popup(shown.frame.mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(pMenu, testutil::kHangGuardMs));
  QTest::mouseMove(pMenu, pMenu->actionGeometry(pItem).center());
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(0), strPrompt);
  // Off the items, and back on.
  QTest::mouseMove(pMenu, QPoint(pMenu->width() / 2, pMenu->height() + 30));
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
  QTest::mouseMove(pMenu, pMenu->actionGeometry(pItem).center());
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(0), strPrompt);
  // Closing the menu with the pointer still on an item must bring the idle text back as well.
  pMenu->hide();
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
}

void TestMainFrame::idleText() {
  ShownFrame shown;
  QCOMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
  shown.frame.SetMessageText(QStringLiteral("Select an object on which to get Help"));
  QCOMPARE(shown.frame.GetPaneText(0), QStringLiteral("Select an object on which to get Help"));
  // An empty message does not blank the pane but restores the idle text.
  shown.frame.SetMessageText({});
  QCOMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
}

void TestMainFrame::lockPanes_data() {
  QTest::addColumn<bool>("bCaps");
  QTest::addColumn<bool>("bNum");
  QTest::addColumn<bool>("bScroll");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("all off") << false << false << false << QStringList{"", "", ""};
  QTest::newRow("caps") << true << false << false << QStringList{"CAP", "", ""};
  QTest::newRow("num") << false << true << false << QStringList{"", "NUM", ""};
  QTest::newRow("scroll") << false << false << true << QStringList{"", "", "SCRL"};
  QTest::newRow("all on") << true << true << true << QStringList{"CAP", "NUM", "SCRL"};
}

void TestMainFrame::lockPanes() {
  QFETCH(bool, bCaps);
  QFETCH(bool, bNum);
  QFETCH(bool, bScroll);
  QFETCH(QStringList, texts);
  ShownFrame shown;
  QList<int> widthsOff;
  // Measured while the panes are still blank. The labels are found by position, with the message
  // pane at 0, so another label in the status bar would shift the lock panes.
  for (int nPane = 1; nPane <= 3; ++nPane) widthsOff << shown.frame.statusBar()->findChildren<QLabel*>().at(nPane)->width();
  // Setting a reader must read the state at once, as no key is pressed before the texts are
  // compared.
  shown.frame.SetLockStateReader([&] { return std::optional(LockState{bCaps, bNum, bScroll}); });
  QCOMPARE((QStringList{shown.frame.GetPaneText(1), shown.frame.GetPaneText(2), shown.frame.GetPaneText(3)}), texts);
  QCOMPARE(shown.frame.GetPaneText(0), QStringLiteral("For Help, press F1"));
  // The panes keep their widths whether they show their texts or not.
  QApplication::processEvents();
  // Events have been handled above, so a layout change caused by the new texts would show by now.
  // The list starts with pane 1, hence the index nPane - 1.
  for (int nPane = 1; nPane <= 3; ++nPane)
    QCOMPARE(shown.frame.statusBar()->findChildren<QLabel*>().at(nPane)->width(), widthsOff[nPane - 1]);
}

void TestMainFrame::lockKeyUpdatesThePanes() {
  ShownFrame shown;
  LockState state;
  shown.frame.SetLockStateReader([&] { return std::optional(state); });
  QCOMPARE(shown.frame.GetPaneText(1), QString());
  state.bCapsLock = true;
  // The key press only prompts the frame to read again; what the pane shows comes from the reader.
  // That is why state is changed before the key is sent.
  QTest::keyClick(shown.View(), Qt::Key_CapsLock);
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(1), QStringLiteral("CAP"));
  state.bNumLock = true;
  QTest::keyClick(shown.View(), Qt::Key_NumLock);
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(2), QStringLiteral("NUM"));
  state = LockState{};
  // One key must refresh the other panes too: Caps Lock is pressed, and NUM has to disappear with
  // CAP.
  QTest::keyClick(shown.View(), Qt::Key_CapsLock);
  KORVANE_TRY_COMPARE(shown.frame.GetPaneText(1), QString());
  QCOMPARE(shown.frame.GetPaneText(2), QString());
}

// With Scroll Lock on before the program started, SCRL once stayed blank
// until a lock key was pressed in the program.
void TestMainFrame::lockPanesAtStartUpAndOnFocus() {
  LockState state{false, false, true};
  // Puts the previous default reader back even when a check fails and returns early. It is
  // declared after state and before the frames, so the frames go first and the reader is replaced
  // before state is gone.
  const struct RestoreReader {
    LockStateReader previous;
    ~RestoreReader() { SetDefaultLockStateReader(std::move(previous)); }
  } restore{SetDefaultLockStateReader([&] { return std::optional(state); })};
  {
    // This frame is never shown or activated, so the texts must already be set by its constructor.
    CKorvaneDoc doc;
    CMainFrame frame(doc);
    QCOMPARE((QStringList{frame.GetPaneText(1), frame.GetPaneText(2), frame.GetPaneText(3)}),
             (QStringList{"", "", "SCRL"}));
  }
  ShownFrame shown;
  QCOMPARE(shown.frame.GetPaneText(3), QStringLiteral("SCRL"));

  // Changed while another window had the keyboard: read on coming back.
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other, testutil::kHangGuardMs));
  state = LockState{true, true, false};
  // Still blank although the state has changed: the frame does not watch the keyboard while it is
  // inactive, so the texts below can only come from the activation.
  QCOMPARE(shown.frame.GetPaneText(1), QString());
  shown.frame.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&shown.frame, testutil::kHangGuardMs));
  QCOMPARE((QStringList{shown.frame.GetPaneText(1), shown.frame.GetPaneText(2), shown.frame.GetPaneText(3)}),
           (QStringList{"CAP", "NUM", ""}));
}

void TestMainFrame::lockPanesBlankWithoutAKeyboardState() {
  // Offscreen there is no keyboard to ask.
  QCOMPARE(ReadKeyboardLockState(), std::nullopt);
  ShownFrame shown;
  shown.frame.SetLockStateReader([] { return std::optional(LockState{true, true, true}); });
  // The reader before it turned every pane on, so blank panes afterwards prove that an empty
  // reader clears them, and not that they were never filled.
  shown.frame.SetLockStateReader({});
  for (int nPane = 1; nPane <= 3; ++nPane) QCOMPARE(shown.frame.GetPaneText(nPane), QString());
}

void TestMainFrame::titleAndIcon() {
  ShownFrame shown;
  QCOMPARE(shown.frame.windowTitle(), QStringLiteral("Untitled - Korvane"));
  shown.doc.SetPathName("/tmp/Pier 4.kor");
  // Only the last part of the path goes into the title: /tmp/Pier 4.kor gives "Pier 4.kor".
  shown.frame.OnUpdateFrameTitle();
  QCOMPARE(shown.frame.windowTitle(), QStringLiteral("Pier 4.kor - Korvane"));
  const QList<QSize> sizes = shown.frame.windowIcon().availableSizes();
  for (const int nSize : {16, 32, 48, 128, 256}) QVERIFY2(sizes.contains(QSize(nSize, nSize)), qPrintable(QString::number(nSize)));
}

void TestMainFrame::closeQuery() {
  ShownFrame shown;
  int nAsked = 0;
  bool bAllow = false;
  shown.frame.SetCloseQuery([&] {
    ++nAsked;
    return bAllow;
  });
  // close() returns false when the window refuses to close, and the frame must then stay on
  // screen.
  QVERIFY(!shown.frame.close());
  QVERIFY(shown.frame.isVisible());
  bAllow = true;
  QVERIFY(shown.frame.close());
  QVERIFY(!shown.frame.isVisible());
  // One question for each attempt, the refused one and the allowed one.
  QCOMPARE(nAsked, 2);
}

// A screen reader found an unnamed check box on the toolbar: the button Qt
// adds for the buttons that do not fit.
void TestMainFrame::everyToolBarControlHasAName() {
  ShownFrame shown;
  const QAccessibleInterface* pBar = QAccessible::queryAccessibleInterface(shown.frame.GetToolBar());
  QVERIFY(pBar);
  QStringList unnamed;
  QStringList checkBoxes;
  for (int i = 0; i < pBar->childCount(); ++i) {
    const QAccessibleInterface* pChild = pBar->child(i);
    // The separators, which Qt shows as plain widgets, are not controls.
    if (pChild->role() == QAccessible::Separator || pChild->role() == QAccessible::Client) continue;
    // Positions are collected instead of failing at the first, so that a failure lists every
    // unnamed control.
    if (pChild->text(QAccessible::Name).isEmpty()) unnamed << QString::number(i);
    if (pChild->role() == QAccessible::CheckBox) checkBoxes << pChild->text(QAccessible::Name);
  }
  QCOMPARE(unnamed, QStringList());
  // Exactly one check box is expected, Qt's overflow button, and it must carry this name. A
  // checkable button added to the toolbar may show up here too.
  QCOMPARE(checkBoxes, QStringList{QStringLiteral("More buttons")});
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMainFrame)
#include "main_frame_test.moc"
