/*
 * Finds a command's handler in two steps: the routing tables choose one target, then a map keyed
 * by target and number gives its entry. Asking for a state and running a command share this
 * lookup. Running works the state out afresh, so a handler does not start while its update handler
 * disables it.
 */
#include "framework/command_table.h"

#include <algorithm>

namespace platform {

bool CommandTable::SetHandler(CommandTarget target, int nCommand, Handler onCommand, UpdateHandler onUpdate) {
  const auto entries = CommandEntries(target);
  if (!onCommand || std::ranges::none_of(entries, [&](const CommandEntry& e) { return e.Covers(nCommand); }))
    return false;
  m_entries[{target, nCommand}] = Entry{std::move(onCommand), std::move(onUpdate)};
  return true;
}

void CommandTable::RemoveHandler(CommandTarget target, int nCommand) { m_entries.erase({target, nCommand}); }

const CommandTable::Entry* CommandTable::Find(int nCommand, bool bViewActive) const {
  const CommandTarget target = RouteCommand(nCommand, bViewActive);
  // A routed target without an entry ends the search: later targets in the route are not tried.
  if (target == CommandTarget::None) return nullptr;
  const auto it = m_entries.find({target, nCommand});
  return it == m_entries.end() ? nullptr : &it->second;
}

CommandState CommandTable::StateOf(const Entry* pEntry) {
  CommandState state;
  if (!pEntry) return state;
  state.bEnabled = true;
  if (pEntry->onUpdate) pEntry->onUpdate(state);
  return state;
}

CommandState CommandTable::QueryState(int nCommand, bool bViewActive) const {
  return StateOf(Find(nCommand, bViewActive));
}

bool CommandTable::Execute(int nCommand, bool bViewActive) const {
  const Entry* pEntry = Find(nCommand, bViewActive);
  // No entry yields a disabled state, so the pointer is not null below.
  if (!StateOf(pEntry).bEnabled) return false;
  // A copy: the handler may replace its own entry.
  const Handler onCommand = pEntry->onCommand;
  onCommand();
  return true;
}

}  // namespace platform
