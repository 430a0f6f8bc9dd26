/*
 * Checks which target takes a command number, both with a view present and without one. A table of
 * commands is run through RouteCommand twice per row, CommandEntries is compared entry by entry
 * with the full list that each target should hold, and RoutingOrder is checked for the order of
 * the targets. The tests share the Name helper and the constant table but no changing state, so
 * they can run in any order. A new or moved command has to be entered both in the route table and
 * in the list of entries.
 */
#include "framework/command_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CommandTarget;

// Targets are compared as words so that a failure prints "view" against "frame" and not two bare
// enum values. A value outside the enumerators falls out of the switch and gives "?".
std::string Name(CommandTarget target) {
  switch (target) {
    case CommandTarget::None: return "none";
    case CommandTarget::View: return "view";
    case CommandTarget::Document: return "document";
    case CommandTarget::Frame: return "frame";
    case CommandTarget::Application: return "application";
  }
  return "?";
}

// One command with the target expected for each value of RouteCommand's second argument. 140 shows
// why both are needed: the view takes it when there is one, the frame when there is none.
struct RouteCase {
  int nCommand;
  CommandTarget withView;
  CommandTarget withoutView;
};

// Every command the menu, keys and toolbar raise, and the others the maps name.
const std::vector<RouteCase> kRoutes = {
    {57600, CommandTarget::Application, CommandTarget::Application},
    {57601, CommandTarget::Application, CommandTarget::Application},
    {57603, CommandTarget::Document, CommandTarget::None},
    {57604, CommandTarget::Document, CommandTarget::None},
    {57607, CommandTarget::View, CommandTarget::None},
    {57608, CommandTarget::View, CommandTarget::None},
    {57609, CommandTarget::View, CommandTarget::None},
    {57606, CommandTarget::Application, CommandTarget::Application},
    {57612, CommandTarget::Document, CommandTarget::None},
    {57616, CommandTarget::Application, CommandTarget::Application},
    {57619, CommandTarget::Application, CommandTarget::Application},
    {57665, CommandTarget::Application, CommandTarget::Application},
    // Undo and Redo are the document's, Copy the sheet's.
    {57643, CommandTarget::Document, CommandTarget::None},
    {57644, CommandTarget::Document, CommandTarget::None},
    {57635, CommandTarget::None, CommandTarget::None},
    {57634, CommandTarget::View, CommandTarget::None},
    {57637, CommandTarget::None, CommandTarget::None},
    {59392, CommandTarget::Frame, CommandTarget::Frame},
    {59393, CommandTarget::Frame, CommandTarget::Frame},
    {142, CommandTarget::View, CommandTarget::None},
    {140, CommandTarget::View, CommandTarget::Frame},
    {57667, CommandTarget::Frame, CommandTarget::Frame},
    {57664, CommandTarget::Application, CommandTarget::Application},
    {57669, CommandTarget::Frame, CommandTarget::Frame},
    {57670, CommandTarget::Frame, CommandTarget::Frame},
    {57671, CommandTarget::Frame, CommandTarget::Frame},
    {57680, CommandTarget::None, CommandTarget::None},
    {57681, CommandTarget::None, CommandTarget::None},
};

TEST(RouteCommand, FirstTargetThatNamesTheCommand) {
  for (const RouteCase& c : kRoutes) {
    // Both checks sit on the same two lines for every row, so the trace is what tells which
    // command failed.
    SCOPED_TRACE(c.nCommand);
    EXPECT_EQ(Name(platform::RouteCommand(c.nCommand, true)), Name(c.withView));
    EXPECT_EQ(Name(platform::RouteCommand(c.nCommand, false)), Name(c.withoutView));
  }
}

// Both the view and the frame have an entry for 140, so the order of the route decides. The
// frame's entry is reached when the view has dropped out of the route.
TEST(RouteCommand, ProjectInfoReachesTheFrameOnlyWithoutAView) {
  EXPECT_EQ(platform::RouteCommand(140, true), CommandTarget::View);
  EXPECT_EQ(platform::RouteCommand(140, false), CommandTarget::Frame);
}

// The sixteen numbers from 57616 to 57631 belong to a single entry with both ends included. The
// neighbours 57615 and 57632 pin those ends, so a range one too long on either side fails.
TEST(RouteCommand, RecentFilesAreOneRun) {
  for (int nCommand = 57616; nCommand <= 57631; ++nCommand)
    EXPECT_EQ(platform::RouteCommand(nCommand, true), CommandTarget::Application) << nCommand;
  for (int nCommand : {57615, 57632}) EXPECT_EQ(platform::RouteCommand(nCommand, true), CommandTarget::None) << nCommand;
}

TEST(RouteCommand, UnknownCommandsGoNowhere) {
  // Next to zero, a negative and a very large number, these are neighbours of known commands: 139
  // and 141 lie around 140, 57602 between 57601 and 57603. An entry that reached one number too
  // far would show here.
  for (int nCommand : {0, -1, 1, 139, 141, 143, 57599, 57602, 57605, 57613, 57645, 57672, 59394, 61445, 1 << 30}) {
    SCOPED_TRACE(nCommand);
    EXPECT_EQ(platform::RouteCommand(nCommand, true), CommandTarget::None);
    EXPECT_EQ(platform::RouteCommand(nCommand, false), CommandTarget::None);
  }
}

// The comparison goes by index, so the order of the entries within a target is pinned along with
// their numbers. Moving an entry fails this test even where the routing stays the same.
TEST(CommandEntries, EachTargetHoldsExactlyTheseCommands) {
  // Both ends belong to the range; a single command has the same number twice.
  struct Row {
    CommandTarget target;
    int nFirst;
    int nLast;
  };
  const std::vector<Row> expected = {
      {CommandTarget::View, 142, 142},
      {CommandTarget::View, 140, 140},
      {CommandTarget::View, 144, 144},
      {CommandTarget::View, 57607, 57607},
      {CommandTarget::View, 57608, 57608},
      {CommandTarget::View, 57609, 57609},
      {CommandTarget::View, 57634, 57634},
      {CommandTarget::Document, 57612, 57612},
      {CommandTarget::Document, 57603, 57603},
      {CommandTarget::Document, 57604, 57604},
      {CommandTarget::Document, 57643, 57643},
      {CommandTarget::Document, 57644, 57644},
      {CommandTarget::Frame, 140, 140},
      {CommandTarget::Frame, 57667, 57667},
      {CommandTarget::Frame, 57670, 57670},
      {CommandTarget::Frame, 57669, 57669},
      {CommandTarget::Frame, 57671, 57671},
      {CommandTarget::Frame, 59392, 59392},
      {CommandTarget::Frame, 59393, 59393},
      {CommandTarget::Application, 57664, 57664},
      {CommandTarget::Application, 57600, 57600},
      {CommandTarget::Application, 57601, 57601},
      {CommandTarget::Application, 57606, 57606},
      {CommandTarget::Application, 57616, 57631},
      {CommandTarget::Application, 57665, 57665},
  };
  std::vector<Row> actual;
  for (CommandTarget target :
       {CommandTarget::View, CommandTarget::Document, CommandTarget::Frame, CommandTarget::Application})
    for (const platform::CommandEntry& entry : platform::CommandEntries(target))
      actual.push_back({target, entry.nFirst, entry.nLast});
  // The loop below indexes both lists by the expected size, so a shorter actual list must stop the
  // test here before it is read past its end.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].nFirst);
    EXPECT_EQ(Name(actual[i].target), Name(expected[i].target));
    EXPECT_EQ(actual[i].nFirst, expected[i].nFirst);
    EXPECT_EQ(actual[i].nLast, expected[i].nLast);
  }
  EXPECT_TRUE(platform::CommandEntries(CommandTarget::None).empty());
}

// Two ranges with both ends included are apart when one ends before the other begins. 57616 to
// 57631 and 57665 pass because 57665 is greater than 57631. Entries of different targets are not
// compared, so 140 may stand under both view and frame.
TEST(CommandEntries, NoEntryHidesAnotherOfTheSameTarget) {
  for (CommandTarget target :
       {CommandTarget::View, CommandTarget::Document, CommandTarget::Frame, CommandTarget::Application}) {
    const std::span<const platform::CommandEntry> entries = platform::CommandEntries(target);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_LE(entries[i].nFirst, entries[i].nLast) << entries[i].nFirst;
      // The condition reads the same from either side, so each pair needs one look and j can start
      // behind i.
      for (std::size_t j = i + 1; j < entries.size(); ++j)
        EXPECT_TRUE(entries[j].nLast < entries[i].nFirst || entries[j].nFirst > entries[i].nLast)
            << entries[i].nFirst << " and " << entries[j].nFirst;
    }
  }
}

// Without a view the document leaves the route as well, which is why its commands, such as 57603,
// then reach no target. The spans are copied into vectors because std::span has no equality
// operator.
TEST(RoutingOrder, ViewDocumentFrameApplication) {
  const std::span<const CommandTarget> withView = platform::RoutingOrder(true);
  EXPECT_EQ(std::vector<CommandTarget>(withView.begin(), withView.end()),
            (std::vector<CommandTarget>{CommandTarget::View, CommandTarget::Document, CommandTarget::Frame,
                                        CommandTarget::Application}));
  const std::span<const CommandTarget> withoutView = platform::RoutingOrder(false);
  EXPECT_EQ(std::vector<CommandTarget>(withoutView.begin(), withoutView.end()),
            (std::vector<CommandTarget>{CommandTarget::Frame, CommandTarget::Application}));
}

}  // namespace
