#pragma once
/// Signals that would end a command while its outputs are staged or put in
/// place, held until they are cleaned up or in place.

/// While one lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT are caught instead of
/// ending the program: a file half renamed would be worse than either state.
/// A signal that was ignored when the program started (nohup, a script's
/// background job, which Ctrl-C at the terminal must not stop) stays ignored.
/// Any thread may take a signal, so they are caught, not blocked; a wait in
/// a system call that one interrupts returns EINTR.
class HeldSignals {
 public:
  HeldSignals();
  /// Restores what each signal did before; a signal that came meanwhile then
  /// ends the program as it would have (SIGTERM: status 143 in the shell).
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// Whether a signal is waiting to end the program.
  static bool Pending();
};

/// A write into a pipe whose reader has gone ends the program with SIGPIPE
/// by default, leaving files staged or half put in place; after this it is
/// a write error ("Broken pipe") like any other.
void TreatClosedPipesAsWriteErrors();
