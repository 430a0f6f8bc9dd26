#pragma once
/// The program's command handlers by target and command number. The routing
/// tables decide which target a command reaches; this table holds what that
/// target runs. A command whose target has no handler here is disabled.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "framework/command_routing.h"

namespace platform {

/// What a command's menu item and button show.
struct CommandState {
  bool bEnabled = false;
  /// Set for an item with a check mark: whether the mark shows.
  std::optional<bool> checked;
  /// Set where the item says more than its label: "&Undo Plate Input".
  std::optional<std::string> text;
};

class CommandTable {
 public:
  using Handler = std::function<void()>;
  /// Refines a handled command's state: clears bEnabled, sets checked or text.
  using UpdateHandler = std::function<void(CommandState& state)>;

  /// Gives target the handler of nCommand, replacing any earlier one. False,
  /// and nothing kept, when the routing tables do not name the command for
  /// that target: such a handler could never run.
  bool SetHandler(CommandTarget target, int nCommand, Handler onCommand, UpdateHandler onUpdate = {});
  void RemoveHandler(CommandTarget target, int nCommand);

  /// The state of nCommand where it is routed now: enabled when its target
  /// has a handler and the update handler, if any, leaves it enabled.
  CommandState QueryState(int nCommand, bool bViewActive) const;

  /// Runs nCommand's handler if the command is enabled; true if one ran.
  bool Execute(int nCommand, bool bViewActive) const;

 private:
  struct Entry {
    Handler onCommand;
    UpdateHandler onUpdate;
  };
  const Entry* Find(int nCommand, bool bViewActive) const;
  static CommandState StateOf(const Entry* pEntry);

  std::map<std::pair<CommandTarget, int>, Entry> m_entries;
};

}  // namespace platform
