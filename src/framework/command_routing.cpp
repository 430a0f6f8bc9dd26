#include "framework/command_routing.h"

#include <algorithm>
#include <array>

#include "res/resource_ids.h"

namespace platform {
namespace {

constexpr CommandEntry Entry(int nCommand) { return {nCommand, nCommand}; }

constexpr std::array kViewEntries = {
    Entry(ID_INPUT_PLATE),
    Entry(ID_INPUT_PROJECT_INFO),
    // Checked while the document is metric.
    Entry(ID_INPUT_METRIC),
    Entry(ID_FILE_PRINT),
    Entry(ID_FILE_PRINT_DIRECT),
    Entry(ID_FILE_PRINT_PREVIEW),
    // The sheet as a picture and as text.
    Entry(ID_EDIT_COPY),
};

constexpr std::array kDocumentEntries = {
    // Enabled only where the system offers a mail service.
    Entry(ID_FILE_SEND_MAIL),
    Entry(ID_FILE_SAVE),
    Entry(ID_FILE_SAVE_AS),
    // The document's own edits, enabled while there is one to undo or redo.
    Entry(ID_EDIT_UNDO),
    Entry(ID_EDIT_REDO),
};

constexpr std::array kFrameEntries = {
    // Reached only when no view is active: the view's handler comes first.
    Entry(ID_INPUT_PROJECT_INFO),
    Entry(ID_HELP_FINDER),
    Entry(ID_HELP),
    Entry(ID_CONTEXT_HELP),
    Entry(ID_DEFAULT_HELP),
    // The check marks follow the bars' visibility.
    Entry(ID_VIEW_TOOLBAR),
    Entry(ID_VIEW_STATUS_BAR),
};

constexpr std::array kApplicationEntries = {
    Entry(ID_APP_ABOUT),
    Entry(ID_FILE_NEW),
    Entry(ID_FILE_OPEN),
    Entry(ID_FILE_PRINT_SETUP),
    // The recent files take the place of the grey placeholder.
    CommandEntry{ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16},
    Entry(ID_APP_EXIT),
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

std::span<const CommandTarget> RoutingOrder(bool bViewActive) {
  if (bViewActive) return kRouteWithView;
  return kRouteWithoutView;
}

CommandTarget RouteCommand(int nCommand, bool bViewActive) {
  for (const CommandTarget target : RoutingOrder(bViewActive)) {
    const std::span<const CommandEntry> entries = CommandEntries(target);
    if (std::ranges::any_of(entries, [&](const CommandEntry& entry) { return entry.Covers(nCommand); })) return target;
  }
  return CommandTarget::None;
}

}  // namespace platform
