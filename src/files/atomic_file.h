#pragma once
/// Atomic whole-file writing, of one file or of several together.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_descriptor.h"

namespace platform {

/// Replaces the file with bytes, or leaves it byte for byte as it was: the
/// bytes go to a new file in the same folder, which is flushed to the disk and
/// then renamed over the target. Returns an empty string on success, else the
/// reason; no temporary file is left behind either way.
///
/// Only a regular file, or a name that does not exist yet, is renamed over.
/// A symbolic link is followed and the file it leads to is replaced, the link
/// staying as it was, and keeps its owner, group and permissions as far as
/// the user may give them; a device or a FIFO is written into directly, as
/// the shell's `>` would; a name of one of the process's descriptors
/// ("/dev/stdout", "/dev/fd/3", "/proc/self/fd/3", what bash makes of
/// `>(...)`) is that descriptor, written into.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// Why bytes could not be written to path, as far as can be told without
/// writing: a folder, a folder that takes no new files, a file the user may
/// not write. Empty when nothing stands in the way yet.
std::string OutputProblem(const std::filesystem::path& path);

/// Whether writing to a would overwrite b, or the other way round: the same
/// regular file (by device and inode, so also through links or another
/// spelling), or names that lead to the same file once it is written (one
/// name in one folder, however the folder is reached). Two
/// names of one device or FIFO are not: writing into it destroys nothing.
bool NameTheSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// A name beside path that is the same in every run: ".sheet.pdf." and
/// strSuffix, or with bShort, for a target whose own name leaves no room,
/// ".korvane-" and sixteen hex digits that still tell whose it is.
std::filesystem::path NameBeside(const std::filesystem::path& path, std::string_view strSuffix, bool bShort);

/// The file a write to path renames over, its links followed; none for a
/// device, a FIFO or a descriptor, which are written into, nor for a name
/// that cannot be written.
std::optional<std::filesystem::path> ReplacedFile(const std::filesystem::path& path);

/// What runs that did not finish (killed, or the machine stopped) left beside
/// the file a write to path replaces: new contents staged and never put in
/// place, and previous contents kept for taking back. Removes them, or puts
/// back previous contents that are all there is left of the file, and
/// returns their names. Only for a file no other run is writing (one whose
/// OutputLocks the caller holds). A file that is one of kept (the files the
/// run was given by name) is left alone, whatever its name.
std::vector<std::filesystem::path> RemoveLeftovers(const std::filesystem::path& path,
                                                   std::span<const std::filesystem::path> kept = {});

/// Standing for the process's standard output where a file would be named.
struct StandardOutput {};

/// A file's new contents, on the disk beside it until they are committed.
/// Several files are written together by staging each, then committing all:
/// the slow part (making and flushing the bytes) is over before any target
/// changes, and a target committed before a later one fails can be reverted.
class StagedFile {
 public:
  explicit StagedFile(std::filesystem::path path);
  /// Bytes for standard output, written there at the commit.
  explicit StagedFile(StandardOutput);
  /// Removes a temporary file that was not committed, and a committed
  /// file's previous contents.
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  StagedFile& operator=(StagedFile&&) = delete;

  /// The name as given ("-" for standard output).
  const std::filesystem::path& Path() const { return m_path; }

  /// Writes bytes to a new file beside the target and flushes them to the
  /// disk, as WriteFileAtomically does; the target is not touched. Returns an
  /// empty string or the reason; on failure nothing is left behind. A device,
  /// a FIFO or standard output gets the bytes at the commit.
  std::string Stage(std::string_view bytes);

  /// Staging in pieces, for contents too big to hold in memory: makes the
  /// new file and opens it for reading and writing (Descriptor()). For a
  /// device, a FIFO or standard output, which are written into only at the
  /// commit, it is an unnamed temporary file whose bytes the commit copies.
  std::string StartStaging();
  /// While staging in pieces: where the bytes go. They may be read back and
  /// added to, as long as the file is whole by FinishStaging.
  int Descriptor() const { return m_fd.Get(); }
  /// Flushes the bytes written to the disk; then the file is staged as
  /// Stage leaves it. On failure nothing is left behind.
  std::string FinishStaging();

  /// Where the bytes wait until the commit when they are not beside the
  /// target (a device, a FIFO, a descriptor): the temporary folder, "/tmp/".
  /// Empty otherwise.
  const std::string& SpoolFolder() const { return m_strSpoolFolder; }

  /// For a device or a FIFO once staged: opens it for the commit, which for
  /// a FIFO waits for its reader. Does nothing for other files. On failure
  /// nothing has changed.
  std::string OpenTarget();
  /// Renames the staged file over the target, keeping the target's previous
  /// contents until Revert or destruction. On failure the target is as it was.
  /// A device, a FIFO or a descriptor is written into here instead.
  std::string Commit();
  /// After a commit: gives the target its previous contents back, or removes
  /// it if there was none. Does nothing otherwise. What went into a device,
  /// a FIFO or standard output cannot be taken back: that is a failure.
  std::string Revert();

  /// Whether the commit writes into the target rather than renaming over it
  /// (known once staged).
  bool WritesInPlace() const { return m_eKind != Kind::kReplace; }

 private:
  // Removes what was staged, so that the target is as if never staged.
  void Discard();

  enum class State { kEmpty, kOpen, kStaged, kCommitted, kReverted };
  enum class Kind { kReplace, kDevice, kDescriptor };
  std::filesystem::path m_path;
  std::filesystem::path m_target;    // m_path with its links followed
  std::filesystem::path m_temporary;
  std::filesystem::path m_previous;  // empty where the target did not exist
  std::string m_strSpoolFolder;
  FileDescriptor m_fd{-1};           // the staged bytes, while open or kept for a device
  FileDescriptor m_fdTarget{-1};     // a device or FIFO, opened for the commit
  State m_state = State::kEmpty;
  Kind m_eKind = Kind::kReplace;
  int m_nDescriptor = -1;            // the descriptor written into, for kDescriptor
  bool m_bHadTarget = false;
};

/// Why committing staged files stopped.
struct CommitFailure {
  std::string strReason;                ///< empty when every file was committed
  std::size_t nFile = 0;                ///< the file that could not be committed
  std::vector<std::size_t> notReverted; ///< earlier files that keep their new contents all the same
};

/// Commits the staged files: opens each device and FIFO, then renames those
/// that are renamed into place (in order), then writes into the others. When
/// one fails, those committed before it are reverted, so that every target
/// has either its new contents or, as far as the file system allows, its old
/// ones.
CommitFailure CommitStagedFiles(std::span<StagedFile> files);

}  // namespace platform
