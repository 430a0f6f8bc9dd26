/*
 * Catches the ending signals during a HeldSignals' life and raises the last one again afterwards.
 * The saved actions and the pending number are static, shared by all instances, so two lives must
 * not overlap.
 */
#include "app/held_signals.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::atomic<int> s_nPending{0};
struct sigaction s_previous[std::size(kHeldSignals)];

}  // namespace

HeldSignals::HeldSignals() {
  for (std::size_t i = 0; i < std::size(kHeldSignals); ++i) {
    ::sigaction(kHeldSignals[i], nullptr, &s_previous[i]);
    if (s_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    // Only the latest number is kept: SIGINT followed by SIGTERM leaves SIGTERM.
    action.sa_handler = [](int nSignal) { s_nPending.store(nSignal); };
    sigemptyset(&action.sa_mask);
    ::sigaction(kHeldSignals[i], &action, nullptr);
  }
}

HeldSignals::~HeldSignals() {
  for (std::size_t i = 0; i < std::size(kHeldSignals); ++i) ::sigaction(kHeldSignals[i], &s_previous[i], nullptr);
  // Must follow the restoring loop, or the raised signal would be caught again.
  if (const int nSignal = s_nPending.exchange(0); nSignal != 0) std::raise(nSignal);
}

bool HeldSignals::Pending() { return s_nPending.load() != 0; }

void TreatClosedPipesAsWriteErrors() { std::signal(SIGPIPE, SIG_IGN); }
