/*
 * Checks how a table of command handlers picks the one to run from the command number and from
 * whether a view is active. The tests register handlers per target with SetHandler, then compare
 * QueryState and Execute, which have to agree: a command that is not enabled does not run. The
 * route is fixed by the command number and not by what is registered, so a handler for a target
 * off the route is refused. Handlers write a name into a shared log, which shows at the end who
 * ran and in what order.
 */
#include "framework/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource_ids.h"

namespace {

using platform::CommandState;
using platform::CommandTable;
using platform::CommandTarget;

// Handlers that note who ran.
struct Log {
  std::vector<std::string> calls;
  // The handler holds its own copy of the name but only a pointer to this Log, so the Log has to
  // exist whenever the handler runs.
  CommandTable::Handler Note(std::string strWho) {
    return [this, strWho] { calls.push_back(strWho); };
  }
};

TEST(CommandTable, NothingRegisteredDisablesEverything) {
  const CommandTable table;
  for (const int nCommand : {ID_APP_ABOUT, ID_INPUT_PLATE, ID_INPUT_PROJECT_INFO, ID_EDIT_COPY, ID_NEXT_PANE}) {
    SCOPED_TRACE(nCommand);
    EXPECT_FALSE(table.QueryState(nCommand, true).bEnabled);
    EXPECT_FALSE(table.Execute(nCommand, true));
  }
}

TEST(CommandTable, TheRoutedTargetRuns) {
  Log log;
  CommandTable table;
  ASSERT_TRUE(table.SetHandler(CommandTarget::View, ID_INPUT_PROJECT_INFO, log.Note("view")));
  ASSERT_TRUE(table.SetHandler(CommandTarget::Frame, ID_INPUT_PROJECT_INFO, log.Note("frame")));
  ASSERT_TRUE(table.SetHandler(CommandTarget::View, ID_INPUT_PLATE, log.Note("plate")));

  // The same number reaches the view's handler with an active view and the frame's handler without
  // one; the second argument alone makes the difference.
  EXPECT_TRUE(table.Execute(ID_INPUT_PROJECT_INFO, true));
  EXPECT_TRUE(table.Execute(ID_INPUT_PROJECT_INFO, false));
  EXPECT_TRUE(table.Execute(ID_INPUT_PLATE, true));
  // Without a view nobody takes Plate Input.
  EXPECT_FALSE(table.Execute(ID_INPUT_PLATE, false));
  EXPECT_FALSE(table.QueryState(ID_INPUT_PLATE, false).bEnabled);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"view", "frame", "plate"}));
}

TEST(CommandTable, AHandlerOnlyForTheTargetTheRoutingNames) {
  Log log;
  CommandTable table;
  struct Refused {
    CommandTarget target;
    int nCommand;
  };
  const std::vector<Refused> refused = {
      {CommandTarget::View, ID_EDIT_CUT},           // nobody cuts or pastes
      {CommandTarget::View, ID_EDIT_UNDO},          // the document's
      {CommandTarget::Frame, ID_NEXT_PANE},         // no split panes
      {CommandTarget::Application, ID_INPUT_PLATE}, // the view's
      {CommandTarget::None, ID_APP_ABOUT},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.nCommand);
    // A refused registration must leave nothing behind, so the command stays disabled afterwards.
    EXPECT_FALSE(table.SetHandler(r.target, r.nCommand, log.Note("x")));
    EXPECT_FALSE(table.QueryState(r.nCommand, true).bEnabled);
  }
  // The target is right here but the function is empty. It is refused too, since calling an empty
  // std::function throws.
  EXPECT_FALSE(table.SetHandler(CommandTarget::Application, ID_APP_ABOUT, {}));
  EXPECT_FALSE(table.QueryState(ID_APP_ABOUT, true).bEnabled);
}

TEST(CommandTable, AHandlerOfALaterTargetWaitsBehindAnEarlierOne) {
  // The frame's entry for 140 is never reached while a view is active, even
  // when the view has no handler of its own.
  Log log;
  CommandTable table;
  ASSERT_TRUE(table.SetHandler(CommandTarget::Frame, ID_INPUT_PROJECT_INFO, log.Note("frame")));
  EXPECT_FALSE(table.Execute(ID_INPUT_PROJECT_INFO, true));
  EXPECT_TRUE(table.Execute(ID_INPUT_PROJECT_INFO, false));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"frame"}));
}

TEST(CommandTable, UpdateHandlersDisableAndCheck) {
  Log log;
  CommandTable table;
  // The update handlers capture both flags by reference, so a change shows at the next query
  // without registering again.
  bool bShown = true;
  bool bMailer = false;
  ASSERT_TRUE(table.SetHandler(CommandTarget::Frame, ID_VIEW_TOOLBAR, log.Note("bar"),
                               [&](CommandState& state) { state.checked = bShown; }));
  ASSERT_TRUE(table.SetHandler(CommandTarget::Document, ID_FILE_SEND_MAIL, log.Note("mail"),
                               [&](CommandState& state) { state.bEnabled = bMailer; }));

  EXPECT_TRUE(table.QueryState(ID_VIEW_TOOLBAR, true).bEnabled);
  EXPECT_EQ(table.QueryState(ID_VIEW_TOOLBAR, true).checked, true);
  bShown = false;
  EXPECT_EQ(table.QueryState(ID_VIEW_TOOLBAR, true).checked, false);
  // With no handler, checked stays nullopt, which is not the same as false: the command has no
  // check mark to show at all.
  EXPECT_EQ(table.QueryState(ID_APP_ABOUT, true).checked, std::nullopt);

  EXPECT_FALSE(table.QueryState(ID_FILE_SEND_MAIL, true).bEnabled);
  // Execute heeds the update handler too. The mail handler is registered, yet it does not run
  // while bMailer is false, so the log ends with a single "mail".
  EXPECT_FALSE(table.Execute(ID_FILE_SEND_MAIL, true));
  bMailer = true;
  EXPECT_TRUE(table.Execute(ID_FILE_SEND_MAIL, true));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"mail"}));
}

TEST(CommandTable, ReplacedAndRemovedHandlers) {
  Log log;
  CommandTable table;
  ASSERT_TRUE(table.SetHandler(CommandTarget::Application, ID_APP_ABOUT, log.Note("first")));
  // A second registration for the same target and command replaces the first instead of adding to
  // it, so only "second" is logged.
  ASSERT_TRUE(table.SetHandler(CommandTarget::Application, ID_APP_ABOUT, log.Note("second")));
  EXPECT_TRUE(table.Execute(ID_APP_ABOUT, false));
  table.RemoveHandler(CommandTarget::Application, ID_APP_ABOUT);
  EXPECT_FALSE(table.Execute(ID_APP_ABOUT, false));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"second"}));
}

TEST(CommandTable, AHandlerMayReplaceItself) {
  Log log;
  CommandTable table;
  // This handler overwrites its own table entry while it runs. Execute has to keep the running
  // function alive until it returns, or the lambda and its captures would be destroyed in
  // mid-call. The new handler takes over from the next call: the first Execute logs "old", the
  // second "new".
  ASSERT_TRUE(table.SetHandler(CommandTarget::Application, ID_APP_ABOUT, [&] {
    log.calls.push_back("old");
    table.SetHandler(CommandTarget::Application, ID_APP_ABOUT, log.Note("new"));
  }));
  EXPECT_TRUE(table.Execute(ID_APP_ABOUT, true));
  EXPECT_TRUE(table.Execute(ID_APP_ABOUT, true));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"old", "new"}));
}

TEST(CommandTable, RecentFilesEachHaveTheirOwnHandler) {
  Log log;
  CommandTable table;
  // Each offset from ID_FILE_MRU_FILE1 is a command of its own: a handler at + 2 leaves + 0
  // disabled.
  ASSERT_TRUE(table.SetHandler(CommandTarget::Application, ID_FILE_MRU_FILE1 + 2, log.Note("third")));
  EXPECT_FALSE(table.QueryState(ID_FILE_MRU_FILE1, true).bEnabled);
  EXPECT_TRUE(table.Execute(ID_FILE_MRU_FILE1 + 2, true));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"third"}));
}

}  // namespace
