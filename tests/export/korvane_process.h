#pragma once
// The program as a process a test stays in touch with while it runs: its
// standard error read as it comes, signals sent to it, signals ignored from
// its start (as nohup and a script's background job leave them), and a gate
// at one of its calls of fsync, where it waits until the test lets it go.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testutil {

struct ProcessOptions {
  std::filesystem::path folder = ".";
  /// Variables to set (a value) or remove (nullopt).
  std::map<std::string, std::optional<std::string>> environment;
  /// Ignored when the program starts.
  std::vector<int> ignoredSignals;
  /// The call of fsync (from 1) that waits at the gate; 0 for none.
  int nGateAtFsync = 0;
  /// Standard output: the test reads it (a pipe), or its reader is gone
  /// before the program starts. Otherwise it is kept for Wait.
  enum class Output { kKept, kClosedPipe };
  Output eStdout = Output::kKept;
  Output eStderr = Output::kKept;
  /// Standard input: this file, or else nothing.
  std::optional<std::filesystem::path> input;
};

/// How the process ended.
struct Ended {
  int nExitCode = -1;  ///< -1 when a signal ended it
  int nSignal = 0;     ///< the signal that ended it, or 0
  std::string strStdout;
  std::string strStderr;
};

class Process {
 public:
  Process(const std::string& strProgram, const std::vector<std::string>& arguments, const ProcessOptions& options) {
    int out[2], err[2], reached[2], release[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(reached, O_CLOEXEC) != 0 ||
        ::pipe2(release, O_CLOEXEC) != 0)
      return;
    m_pid = ::fork();
    if (m_pid == 0) {
      const int fdIn = options.input ? ::open(options.input->c_str(), O_RDONLY) : ::open("/dev/null", O_RDONLY);
      if (fdIn < 0 || ::dup2(fdIn, STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
          ::dup2(err[1], STDERR_FILENO) < 0)
        ::_exit(126);
      if (options.nGateAtFsync > 0) {
        if (::dup2(reached[1], kReachedFd) < 0 || ::dup2(release[0], kReleaseFd) < 0) ::_exit(126);
        ::setenv("LD_PRELOAD", KORVANE_TEST_GATE_LIBRARY, 1);
        const std::string strGate =
            std::to_string(options.nGateAtFsync) + ":" + std::to_string(kReachedFd) + ":" + std::to_string(kReleaseFd);
        ::setenv("KORVANE_TEST_GATE", strGate.c_str(), 1);
      }
      for (const auto& [strName, value] : options.environment) {
        if (value) {
          ::setenv(strName.c_str(), value->c_str(), 1);
        } else {
          ::unsetenv(strName.c_str());
        }
      }
      for (const int nSignal : options.ignoredSignals) ::signal(nSignal, SIG_IGN);
      if (::chdir(options.folder.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
      for (const std::string& str : arguments) argv.push_back(const_cast<char*>(str.c_str()));
      argv.push_back(nullptr);
      ::execv(strProgram.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ::close(reached[1]);
    ::close(release[0]);
    m_fdStdout = out[0];
    m_fdStderr = err[0];
    m_fdReached = reached[0];
    m_fdRelease = release[1];
    if (options.eStdout == ProcessOptions::Output::kClosedPipe) CloseReader(m_fdStdout);
    if (options.eStderr == ProcessOptions::Output::kClosedPipe) CloseReader(m_fdStderr);
  }

  ~Process() {
    if (m_pid > 0 && !m_bEnded) {
      OpenGate();
      ::kill(m_pid, SIGKILL);
      Wait();
    }
    for (const int fd : {m_fdStdout, m_fdStderr, m_fdReached, m_fdRelease})
      if (fd >= 0) ::close(fd);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return m_pid; }

  /// Waits until the program is at the gate: true, or false when it ended
  /// (or closed its end) without reaching it.
  bool WaitAtGate() {
    char ch = 0;
    for (;;) {
      const ssize_t n = ::read(m_fdReached, &ch, 1);
      if (n < 0 && errno == EINTR) continue;
      return n == 1;
    }
  }
  /// Lets the program go on from the gate.
  void OpenGate() {
    if (m_fdRelease >= 0) ::close(m_fdRelease);
    m_fdRelease = -1;
  }

  void Signal(int nSignal) { ::kill(m_pid, nSignal); }

  /// Reads standard error until it holds strText (true) or ends (false).
  bool ReadStderrUntil(std::string_view strText) {
    while (m_strStderr.find(strText) == std::string::npos)
      if (!ReadSome(m_fdStderr, m_strStderr)) return false;
    return true;
  }
  /// Reads up to nBytes of standard output, then closes it as `head -c` does.
  std::string ReadStdoutAndClose(std::size_t nBytes) {
    while (m_strStdout.size() < nBytes)
      if (!ReadSome(m_fdStdout, m_strStdout)) break;
    CloseReader(m_fdStdout);
    return m_strStdout.substr(0, nBytes);
  }

  /// Waits for the end, reading what is left of both streams.
  Ended Wait() {
    while (m_fdStdout >= 0 || m_fdStderr >= 0) {
      pollfd fds[2] = {{m_fdStdout, POLLIN, 0}, {m_fdStderr, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        int& fd = i == 0 ? m_fdStdout : m_fdStderr;
        if (!ReadSome(fd, i == 0 ? m_strStdout : m_strStderr)) CloseReader(fd);
      }
    }
    int nStatus = 0;
    while (::waitpid(m_pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    m_bEnded = true;
    Ended ended;
    if (WIFEXITED(nStatus)) ended.nExitCode = WEXITSTATUS(nStatus);
    if (WIFSIGNALED(nStatus)) ended.nSignal = WTERMSIG(nStatus);
    ended.strStdout = m_strStdout;
    ended.strStderr = m_strStderr;
    return ended;
  }

 private:
  static constexpr int kReachedFd = 100;
  static constexpr int kReleaseFd = 101;

  static bool ReadSome(int fd, std::string& strInto) {
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      strInto.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  }
  static void CloseReader(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  pid_t m_pid = -1;
  bool m_bEnded = false;
  int m_fdStdout = -1, m_fdStderr = -1, m_fdReached = -1, m_fdRelease = -1;
  std::string m_strStdout, m_strStderr;
};

}  // namespace testutil
