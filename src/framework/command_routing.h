#pragma once
/// Which object handles a command: the message maps of view, document, frame
/// and application as data, and the route a command takes through them.

#include <span>
#include <string_view>

namespace platform {

enum class CommandTarget { None, View, Document, Frame, Application };

/// Where an entry comes from: the program's own map for a class, or a base
/// class of the library that the program's class inherits.
enum class EntrySource { OwnMap, LibraryBase };

/// A command handler, for one command or a run of consecutive ones.
struct CommandEntry {
  int nFirst;
  int nLast;
  std::string_view strHandler;
  /// Decides enabled or checked state beyond "handled"; empty if none.
  std::string_view strUpdateHandler;
  EntrySource source;

  bool Covers(int nCommand) const { return nCommand >= nFirst && nCommand <= nLast; }
};

/// A window message handled directly by the window that receives it; these
/// are not routed.
struct WindowMessageEntry {
  CommandTarget target;
  std::string_view strMessage;
  std::string_view strHandler;
};

/// The command entries of one target, searched in order: its own map first,
/// then its library bases. Empty for CommandTarget::None.
std::span<const CommandEntry> CommandEntries(CommandTarget target);

/// The window-message entries of all maps.
std::span<const WindowMessageEntry> WindowMessageEntries();

/// The targets a command is offered to, in order. The document is reached
/// through its view, so without an active view only frame and application
/// remain.
std::span<const CommandTarget> RoutingOrder(bool bViewActive);

struct CommandRoute {
  CommandTarget target = CommandTarget::None;
  const CommandEntry* pEntry = nullptr;
};

/// The first target whose entries cover the command. CommandTarget::None
/// means nobody handles it: its menu item and button are disabled and its
/// keys do nothing.
CommandRoute RouteCommand(int nCommand, bool bViewActive);

inline bool IsCommandHandled(int nCommand, bool bViewActive) {
  return RouteCommand(nCommand, bViewActive).target != CommandTarget::None;
}

}  // namespace platform
