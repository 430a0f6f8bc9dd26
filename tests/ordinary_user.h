#pragma once
/// Whether a test can act as an ordinary user, and why not where it cannot.

#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

/// Empty where the test can act as an ordinary user: it is one, or it is
/// root and may become nobody (65534) and give files to it. Otherwise why
/// not, to skip with: root in a user namespace that maps root alone
/// (`unshare -r`, as reproducible-build tools run builds) has no other user
/// to become.
inline std::string NoOrdinaryUser() {
  if (::geteuid() != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? 0 : 1);
  int nStatus = 0;
  if (pid > 0 && ::waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) return {};
  return "could not give up root: this root has no other user to become (a user namespace that maps root alone)";
}

}  // namespace testutil
