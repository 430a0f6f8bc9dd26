// Put into the program under test with LD_PRELOAD: one call of fsync waits
// until the test lets it go, so that a test can act (send a signal, edit the
// schedule, start a second run) at a known moment inside a staged write.
//
// KORVANE_TEST_GATE="N:REACHED:RELEASE": at the Nth call, a byte goes to
// descriptor REACHED, then the call waits until descriptor RELEASE gives a
// byte or is closed, and goes on as fsync would.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  static std::atomic<int> s_nCalls{0};
  int nAt = 0, fdReached = -1, fdRelease = -1;
  const char* pszGate = std::getenv("KORVANE_TEST_GATE");
  if (pszGate != nullptr && std::sscanf(pszGate, "%d:%d:%d", &nAt, &fdReached, &fdRelease) == 3 &&
      ++s_nCalls == nAt) {
    char ch = 'g';
    while (::write(fdReached, &ch, 1) < 0 && errno == EINTR) {
    }
    // A signal the program holds interrupts the wait; it goes on waiting.
    while (::read(fdRelease, &ch, 1) < 0 && errno == EINTR) {
    }
  }
  return real(fd);
}
