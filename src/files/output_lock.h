#pragma once
/// Runs of the program that write the same file take turns.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/file_descriptor.h"

namespace platform {

/// Locks on the files a run replaces, held from staging them until they are
/// in place, so that two runs writing the same outputs never leave the
/// package of one with the results of the other. A lock is a small file
/// beside its target (".sheet.pdf.korvane-lock") holding the process id of the run
/// that has it: the system lets it go however the run ends, and the run
/// removes it when it is done.
class OutputLocks {
 public:
  OutputLocks() = default;
  /// Removes the lock files that are still the ones it holds and lets the
  /// locks go.
  ~OutputLocks();
  OutputLocks(const OutputLocks&) = delete;
  OutputLocks& operator=(const OutputLocks&) = delete;

  /// Told before waiting: the file another run is writing, and that run's
  /// process id (0 where it cannot be told).
  using WaitNotice = std::function<void(const std::filesystem::path& path, long nProcess)>;

  /// Locks the file each of paths replaces (links followed; a device, a FIFO
  /// or a descriptor, which are written into, needs none), in an order every
  /// run shares, so that no two runs wait for each other: by the folder the
  /// file is in, known by its identity (device and inode) and not by how
  /// it is spelt, then by the file's name. A file named twice (through a
  /// link, another spelling, a bind mount) is locked once. Where another run
  /// holds one, tells notice and waits for it. Returns an empty string, or
  /// the reason it could not wait ("Interrupted system call" for a signal).
  /// A folder that takes no lock files, or a file system without locks, is
  /// written without one.
  std::string Lock(std::span<const std::filesystem::path> paths, const WaitNotice& notice);

 private:
  struct Held {
    std::filesystem::path lockFile;
    FileDescriptor fd;
  };
  std::string LockOne(const std::filesystem::path& target, const std::function<void(long nProcess)>& notice);

  std::vector<Held> m_held;
};

/// The names the lock of a file a write to path replaces may have beside it
/// (".sheet.pdf.korvane-lock", or the short form for a long name); none for
/// what is written into.
std::vector<std::filesystem::path> LockFileNames(const std::filesystem::path& path);

}  // namespace platform
