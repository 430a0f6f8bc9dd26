#include "framework/command_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CommandTarget;
using platform::EntrySource;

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

struct RouteCase {
  int nCommand;
  CommandTarget withView;
  CommandTarget withoutView;
  std::string_view strHandler;  // with a view active
};

// Every command the menu, keys and toolbar raise, and the others the maps name.
const std::vector<RouteCase> kRoutes = {
    {57600, CommandTarget::Application, CommandTarget::Application, "CWinApp::OnFileNew"},
    {57601, CommandTarget::Application, CommandTarget::Application, "CWinApp::OnFileOpen"},
    {57603, CommandTarget::Document, CommandTarget::None, "CDocument::OnFileSave"},
    {57604, CommandTarget::Document, CommandTarget::None, "CDocument::OnFileSaveAs"},
    {57607, CommandTarget::View, CommandTarget::None, "CView::OnFilePrint"},
    {57608, CommandTarget::View, CommandTarget::None, "CView::OnFilePrint"},
    {57609, CommandTarget::View, CommandTarget::None, "CView::OnFilePrintPreview"},
    {57606, CommandTarget::Application, CommandTarget::Application, "CWinApp::OnFilePrintSetup"},
    {57612, CommandTarget::Document, CommandTarget::None, "CDocument::OnFileSendMail"},
    {57616, CommandTarget::Application, CommandTarget::Application, "CWinApp::OnOpenRecentFile"},
    {57619, CommandTarget::Application, CommandTarget::Application, "CWinApp::OnOpenRecentFile"},
    {57665, CommandTarget::Application, CommandTarget::Application, "CWinApp::OnAppExit"},
    {57643, CommandTarget::None, CommandTarget::None, ""},
    {57635, CommandTarget::None, CommandTarget::None, ""},
    {57634, CommandTarget::None, CommandTarget::None, ""},
    {57637, CommandTarget::None, CommandTarget::None, ""},
    {59392, CommandTarget::Frame, CommandTarget::Frame, "CFrameWnd::OnBarCheck"},
    {59393, CommandTarget::Frame, CommandTarget::Frame, "CFrameWnd::OnBarCheck"},
    {142, CommandTarget::View, CommandTarget::None, "CKorvaneView::OnInputPlate"},
    {140, CommandTarget::View, CommandTarget::Frame, "CKorvaneView::OnInputProjectInfo"},
    {57667, CommandTarget::Frame, CommandTarget::Frame, "CWnd::OnHelpFinder"},
    {57664, CommandTarget::Application, CommandTarget::Application, "CKorvaneApp::ShowAboutBox"},
    {57669, CommandTarget::Frame, CommandTarget::Frame, "CFrameWnd::OnContextHelp"},
    {57670, CommandTarget::Frame, CommandTarget::Frame, "CFrameWnd::OnHelp"},
    {57671, CommandTarget::Frame, CommandTarget::Frame, "CWnd::OnHelpFinder"},
    {57680, CommandTarget::None, CommandTarget::None, ""},
    {57681, CommandTarget::None, CommandTarget::None, ""},
};

TEST(RouteCommand, FirstTargetThatNamesTheCommand) {
  for (const RouteCase& c : kRoutes) {
    SCOPED_TRACE(c.nCommand);
    const platform::CommandRoute route = platform::RouteCommand(c.nCommand, true);
    EXPECT_EQ(Name(route.target), Name(c.withView));
    EXPECT_EQ(Name(platform::RouteCommand(c.nCommand, false).target), Name(c.withoutView));
    EXPECT_EQ(route.pEntry == nullptr, c.withView == CommandTarget::None);
    if (route.pEntry) {
      EXPECT_EQ(route.pEntry->strHandler, c.strHandler);
    }
    EXPECT_EQ(platform::IsCommandHandled(c.nCommand, true), c.withView != CommandTarget::None);
    EXPECT_EQ(platform::IsCommandHandled(c.nCommand, false), c.withoutView != CommandTarget::None);
  }
}

TEST(RouteCommand, ProjectInfoReachesTheFramesEmptyHandlerOnlyWithoutAView) {
  EXPECT_EQ(platform::RouteCommand(140, true).pEntry->strHandler, "CKorvaneView::OnInputProjectInfo");
  const platform::CommandRoute route = platform::RouteCommand(140, false);
  ASSERT_EQ(route.target, CommandTarget::Frame);
  EXPECT_EQ(route.pEntry->strHandler, "CMainFrame::OnInputProjectInfo");
}

TEST(RouteCommand, RecentFilesAreOneRun) {
  for (int nCommand = 57616; nCommand <= 57631; ++nCommand)
    EXPECT_EQ(platform::RouteCommand(nCommand, true).target, CommandTarget::Application) << nCommand;
  for (int nCommand : {57615, 57632}) EXPECT_FALSE(platform::IsCommandHandled(nCommand, true)) << nCommand;
}

TEST(RouteCommand, UnknownCommandsGoNowhere) {
  for (int nCommand : {0, -1, 1, 139, 141, 143, 57599, 57602, 57605, 57613, 57644, 57672, 59394, 61445, 1 << 30}) {
    SCOPED_TRACE(nCommand);
    EXPECT_EQ(platform::RouteCommand(nCommand, true).target, CommandTarget::None);
    EXPECT_EQ(platform::RouteCommand(nCommand, false).target, CommandTarget::None);
  }
}

TEST(CommandEntries, TheProgramsOwnMapsHoldExactlyTheseEntries) {
  struct Row {
    CommandTarget target;
    int nCommand;
    std::string_view strHandler;
  };
  const std::vector<Row> expected = {
      {CommandTarget::Application, 57664, "CKorvaneApp::ShowAboutBox"},
      {CommandTarget::Application, 57600, "CWinApp::OnFileNew"},
      {CommandTarget::Application, 57601, "CWinApp::OnFileOpen"},
      {CommandTarget::Application, 57606, "CWinApp::OnFilePrintSetup"},
      {CommandTarget::Frame, 140, "CMainFrame::OnInputProjectInfo"},
      {CommandTarget::Frame, 57667, "CWnd::OnHelpFinder"},
      {CommandTarget::Frame, 57670, "CFrameWnd::OnHelp"},
      {CommandTarget::Frame, 57669, "CFrameWnd::OnContextHelp"},
      {CommandTarget::Frame, 57671, "CWnd::OnHelpFinder"},
      {CommandTarget::Document, 57612, "CDocument::OnFileSendMail"},
      {CommandTarget::View, 142, "CKorvaneView::OnInputPlate"},
      {CommandTarget::View, 140, "CKorvaneView::OnInputProjectInfo"},
      {CommandTarget::View, 57607, "CView::OnFilePrint"},
      {CommandTarget::View, 57608, "CView::OnFilePrint"},
      {CommandTarget::View, 57609, "CView::OnFilePrintPreview"},
  };
  std::vector<Row> actual;
  for (CommandTarget target :
       {CommandTarget::Application, CommandTarget::Frame, CommandTarget::Document, CommandTarget::View})
    for (const platform::CommandEntry& entry : platform::CommandEntries(target))
      if (entry.source == EntrySource::OwnMap) {
        EXPECT_EQ(entry.nFirst, entry.nLast) << entry.strHandler;
        actual.push_back({target, entry.nFirst, entry.strHandler});
      }
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::string(expected[i].strHandler));
    EXPECT_EQ(Name(actual[i].target), Name(expected[i].target));
    EXPECT_EQ(actual[i].nCommand, expected[i].nCommand);
    EXPECT_EQ(actual[i].strHandler, expected[i].strHandler);
  }
  EXPECT_TRUE(platform::CommandEntries(CommandTarget::None).empty());
}

TEST(CommandEntries, UpdateHandlersWhereStateGoesBeyondHandled) {
  // Mail depends on the system, the bars' items carry check marks, the recent
  // files replace their placeholder.
  for (int nCommand : {57612, 59392, 59393, 57616}) {
    SCOPED_TRACE(nCommand);
    EXPECT_FALSE(platform::RouteCommand(nCommand, true).pEntry->strUpdateHandler.empty());
  }
  for (int nCommand : {57600, 142, 140, 57607, 57664, 57603})
    EXPECT_TRUE(platform::RouteCommand(nCommand, true).pEntry->strUpdateHandler.empty()) << nCommand;
}

TEST(CommandEntries, NoEntryHidesAnotherOfTheSameTarget) {
  for (CommandTarget target :
       {CommandTarget::View, CommandTarget::Document, CommandTarget::Frame, CommandTarget::Application}) {
    const std::span<const platform::CommandEntry> entries = platform::CommandEntries(target);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_LE(entries[i].nFirst, entries[i].nLast) << entries[i].strHandler;
      for (std::size_t j = i + 1; j < entries.size(); ++j)
        EXPECT_TRUE(entries[j].nLast < entries[i].nFirst || entries[j].nFirst > entries[i].nLast)
            << entries[i].strHandler << " and " << entries[j].strHandler;
    }
  }
}

TEST(RoutingOrder, ViewDocumentFrameApplication) {
  const std::span<const CommandTarget> withView = platform::RoutingOrder(true);
  EXPECT_EQ(std::vector<CommandTarget>(withView.begin(), withView.end()),
            (std::vector<CommandTarget>{CommandTarget::View, CommandTarget::Document, CommandTarget::Frame,
                                        CommandTarget::Application}));
  const std::span<const CommandTarget> withoutView = platform::RoutingOrder(false);
  EXPECT_EQ(std::vector<CommandTarget>(withoutView.begin(), withoutView.end()),
            (std::vector<CommandTarget>{CommandTarget::Frame, CommandTarget::Application}));
}

TEST(WindowMessageEntries, CreateInTheFrameDoubleClickInTheView) {
  const std::span<const platform::WindowMessageEntry> entries = platform::WindowMessageEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].target, CommandTarget::Frame);
  EXPECT_EQ(entries[0].strMessage, "WM_CREATE");
  EXPECT_EQ(entries[0].strHandler, "CMainFrame::OnCreate");
  EXPECT_EQ(entries[1].target, CommandTarget::View);
  EXPECT_EQ(entries[1].strMessage, "WM_LBUTTONDBLCLK");
  EXPECT_EQ(entries[1].strHandler, "CKorvaneView::OnLButtonDblClk");
}

}  // namespace
