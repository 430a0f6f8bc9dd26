#pragma once

// How long a test waits for something sure to come (a repaint, a child
// process's end, a window shown) before it says it never came. It guards
// against a hang only: far beyond what the busiest machine takes, so that
// no pass or failure ever depends on the machine's speed.

namespace testutil {
inline constexpr int kHangGuardMs = 600000;
}  // namespace testutil

// QTRY_VERIFY and QTRY_COMPARE (of QtTest) with the guard in place of Qt's
// five seconds.
#define KORVANE_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, testutil::kHangGuardMs)
#define KORVANE_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, testutil::kHangGuardMs)
