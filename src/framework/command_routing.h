#pragma once
/// Which object handles a command: the message maps of view, document, frame
/// and application as data, and the route a command takes through them.

#include <span>

namespace platform {

enum class CommandTarget { None, View, Document, Frame, Application };

/// The commands a target handles: one, or a run of consecutive ones.
struct CommandEntry {
  int nFirst;
  int nLast;

  bool Covers(int nCommand) const { return nCommand >= nFirst && nCommand <= nLast; }
};

/// The command entries of one target. Empty for CommandTarget::None.
std::span<const CommandEntry> CommandEntries(CommandTarget target);

/// The targets a command is offered to, in order. The document is reached
/// through its view, so without an active view only frame and application
/// remain.
std::span<const CommandTarget> RoutingOrder(bool bViewActive);

/// The first target whose entries cover the command. CommandTarget::None
/// means nobody handles it: its menu item and button are disabled and its
/// keys do nothing.
CommandTarget RouteCommand(int nCommand, bool bViewActive);

}  // namespace platform
