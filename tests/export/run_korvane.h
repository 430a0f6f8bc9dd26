#pragma once
// Runs the program as a shell would: arguments as bytes (no text
// conversion on the way, so names need not be UTF-8), in a folder, with
// chosen environment variables, standard input from bytes, and standard
// output and error caught whole.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

struct RunResult {
  int nExitCode = -1;  // -1: ended by a signal
  std::string strStdout;
  std::string strStderr;
};

struct RunOptions {
  std::filesystem::path folder = ".";
  /// Variables to set (a value) or remove (nullopt).
  std::map<std::string, std::optional<std::string>> environment;
  std::string strStdin;
  /// Gives up root first, where the test runs as root: permission bits
  /// then count as they do for an engineer. The program runs from a copy in
  /// a folder anyone may enter, since the build it comes from may lie in a
  /// checkout only its owner may (a clone under /root, a mktemp -d folder).
  bool bOrdinaryUser = false;
};

inline RunResult RunProgram(const std::string& strProgram, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
  std::string strFolder = (std::filesystem::temp_directory_path() / "korvane-run-XXXXXX").string();
  if (::mkdtemp(strFolder.data()) == nullptr) return {};
  const std::filesystem::path streams(strFolder);
  std::ofstream(streams / "in", std::ios::binary) << options.strStdin;
  std::string strRun = strProgram;
  if (options.bOrdinaryUser && ::geteuid() == 0) {
    std::error_code ec;
    std::filesystem::permissions(streams, std::filesystem::perms(0755), ec);
    strRun = (streams / "program").string();
    std::filesystem::copy_file(strProgram, strRun, ec);
    std::filesystem::permissions(strRun, std::filesystem::perms(0755), ec);
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    const auto Redirect = [&](const char* pszName, int fdTarget, int nFlags) {
      const int fd = ::open((streams / pszName).c_str(), nFlags, 0644);
      if (fd < 0 || ::dup2(fd, fdTarget) < 0) ::_exit(126);
      ::close(fd);
    };
    Redirect("in", STDIN_FILENO, O_RDONLY);
    Redirect("out", STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect("err", STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    for (const auto& [strName, value] : options.environment) {
      if (value) {
        ::setenv(strName.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(strName.c_str());
      }
    }
    if (::chdir(options.folder.c_str()) != 0) ::_exit(126);
    if (options.bOrdinaryUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
    for (const std::string& str : arguments) argv.push_back(const_cast<char*>(str.c_str()));
    argv.push_back(nullptr);
    ::execv(strRun.c_str(), argv.data());
    ::_exit(127);
  }
  int nStatus = 0;
  ::waitpid(pid, &nStatus, 0);
  const auto Read = [&](const char* pszName) {
    std::ifstream in(streams / pszName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  RunResult result{WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, Read("out"), Read("err")};
  std::error_code ec;
  std::filesystem::remove_all(streams, ec);
  return result;
}

}  // namespace testutil
