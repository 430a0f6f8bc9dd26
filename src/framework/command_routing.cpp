#include "framework/command_routing.h"

#include <algorithm>
#include <array>

#include "res/resource_ids.h"

namespace platform {
namespace {

using enum EntrySource;

constexpr CommandEntry Entry(int nCommand, std::string_view strHandler, EntrySource source = OwnMap,
                             std::string_view strUpdateHandler = {}) {
  return {nCommand, nCommand, strHandler, strUpdateHandler, source};
}

constexpr std::array kViewEntries = {
    Entry(ID_INPUT_PLATE, "CKorvaneView::OnInputPlate"),
    Entry(ID_INPUT_PROJECT_INFO, "CKorvaneView::OnInputProjectInfo"),
    Entry(ID_FILE_PRINT, "CView::OnFilePrint"),
    Entry(ID_FILE_PRINT_DIRECT, "CView::OnFilePrint"),
    Entry(ID_FILE_PRINT_PREVIEW, "CView::OnFilePrintPreview"),
};

constexpr std::array kDocumentEntries = {
    // Enabled only where the system offers a mail service.
    Entry(ID_FILE_SEND_MAIL, "CDocument::OnFileSendMail", OwnMap, "CDocument::OnUpdateFileSendMail"),
    Entry(ID_FILE_SAVE, "CDocument::OnFileSave", LibraryBase),
    Entry(ID_FILE_SAVE_AS, "CDocument::OnFileSaveAs", LibraryBase),
};

constexpr std::array kFrameEntries = {
    // Reached only when no view is active: the view's handler comes first.
    Entry(ID_INPUT_PROJECT_INFO, "CMainFrame::OnInputProjectInfo"),
    Entry(ID_HELP_FINDER, "CWnd::OnHelpFinder"),
    Entry(ID_HELP, "CFrameWnd::OnHelp"),
    Entry(ID_CONTEXT_HELP, "CFrameWnd::OnContextHelp"),
    Entry(ID_DEFAULT_HELP, "CWnd::OnHelpFinder"),
    // The check marks follow the bars' visibility.
    Entry(ID_VIEW_TOOLBAR, "CFrameWnd::OnBarCheck", LibraryBase, "CFrameWnd::OnUpdateControlBarMenu"),
    Entry(ID_VIEW_STATUS_BAR, "CFrameWnd::OnBarCheck", LibraryBase, "CFrameWnd::OnUpdateControlBarMenu"),
};

constexpr std::array kApplicationEntries = {
    Entry(ID_APP_ABOUT, "CKorvaneApp::ShowAboutBox"),
    Entry(ID_FILE_NEW, "CWinApp::OnFileNew"),
    Entry(ID_FILE_OPEN, "CWinApp::OnFileOpen"),
    Entry(ID_FILE_PRINT_SETUP, "CWinApp::OnFilePrintSetup"),
    // The update handler puts the recent files in place of the grey placeholder.
    CommandEntry{ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, "CWinApp::OnOpenRecentFile", "CWinApp::OnUpdateRecentFileMenu",
                 LibraryBase},
    Entry(ID_APP_EXIT, "CWinApp::OnAppExit", LibraryBase),
};

constexpr std::array kWindowMessages = {
    WindowMessageEntry{CommandTarget::Frame, "WM_CREATE", "CMainFrame::OnCreate"},
    WindowMessageEntry{CommandTarget::View, "WM_LBUTTONDBLCLK", "CKorvaneView::OnLButtonDblClk"},
};

constexpr std::array kRouteWithView = {CommandTarget::View, CommandTarget::Document, CommandTarget::Frame,
                                       CommandTarget::Application};
constexpr std::array kRouteWithoutView = {CommandTarget::Frame, CommandTarget::Application};

}  // namespace

std::span<const CommandEntry> CommandEntries(CommandTarget target) {
  switch (target) {
    case CommandTarget::View: return kViewEntries;
    case CommandTarget::Document: return kDocumentEntries;
    case CommandTarget::Frame: return kFrameEntries;
    case CommandTarget::Application: return kApplicationEntries;
    case CommandTarget::None: break;
  }
  return {};
}

std::span<const WindowMessageEntry> WindowMessageEntries() { return kWindowMessages; }

std::span<const CommandTarget> RoutingOrder(bool bViewActive) {
  if (bViewActive) return kRouteWithView;
  return kRouteWithoutView;
}

CommandRoute RouteCommand(int nCommand, bool bViewActive) {
  for (const CommandTarget target : RoutingOrder(bViewActive)) {
    const std::span<const CommandEntry> entries = CommandEntries(target);
    const auto it = std::ranges::find_if(entries, [&](const CommandEntry& entry) { return entry.Covers(nCommand); });
    if (it != entries.end()) return {target, &*it};
  }
  return {};
}

}  // namespace platform
