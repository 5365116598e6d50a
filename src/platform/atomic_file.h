// Files that are written beside their place and put there in one step, so
// that whoever reads them sees the old contents or the new, never a part, and
// a failure at any point leaves what was there as it was. Checklists, PDFs
// and every later rewrite of a data file go through here.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/unique_fd.h"

namespace zk {

// One file in the making:
//   AtomicFile file(path);        // the temporary file beside path
//   file.write(bytes); ...        // or write(2) on file.fd()
//   file.commit();                // renamed over path; without commit()
//                                 // the temporary file is removed
// The temporary file is ".NAME.<pid>.tmp" in the folder of the file; it is
// created exclusively and never through a link, so nothing planted under
// that name is written to (a link or folder there is EEXIST). A process
// makes one AtomicFile of a file at a time. Temporary files of the same file
// left by processes that have ended are removed first. Every failure throws
// std::system_error with the errno of the failing step.
//
// The name gets a new file by the rename: a writer that locks the file has
// to check, once it holds the lock, that its file still has the name, or it
// writes into the replaced one (openLocked in files.h does).
class AtomicFile {
 public:
  // Replaces target, or creates it. A symbolic link is followed to the file
  // it names (also one that does not exist yet), so the link stays a link.
  // The new file gets the owner, group and mode of the old one; when it
  // cannot have them (a file of another user), EPERM and nothing happens. A
  // file the user may not write is not replaced either (EACCES), nor
  // anything but a plain file (EISDIR, or ESPIPE for a device or a FIFO).
  explicit AtomicFile(const std::filesystem::path& target);

  // A new file in dir whose name is chosen only when it is put in place with
  // place(); hint names the temporary file.
  struct New {
    std::filesystem::path dir;
    std::string hint;
  };
  explicit AtomicFile(const New& file);

  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The open temporary file, for writing.
  int fd() const { return fd_.get(); }
  // Writes all bytes; a write past the file-size limit is EFBIG, also in a
  // program that does not ignore SIGXFSZ.
  void write(std::string_view bytes);
  // The file that commit() replaces: the target with its links followed
  // (empty for a New file).
  const std::filesystem::path& target() const { return target_; }

  // Writes the file through to the disk and closes it, so that commit()
  // then only gives it its name.
  void sync() { syncAndClose(); }
  // Writes the file through to the disk and renames it over the target.
  // With a backup name, the version it replaces stays under that name in
  // the target's folder (an older file of that name is replaced).
  void commit(const std::optional<std::string>& backup = std::nullopt);
  // For a New file: writes it through and gives it the name in its folder,
  // which must not exist yet; false when it does (the file stays ready for
  // another name).
  bool place(std::string_view name);

 private:
  void create(const std::string& name, const struct stat* old);
  void keepAttributes(const struct stat& old);
  void syncAndClose();
  void discard() noexcept;
  std::filesystem::path target_;  // empty for a New file
  std::filesystem::path dir_, temp_;
  UniqueFd fd_;
  bool existed_ = false;
};

// For a program without signal handling of its own: every signal that would
// end the process removes the temporary files first, then ends it as it
// would have (the shell sees 128 + the signal's number). Signals that are
// ignored stay ignored.
void removeTemporaryFilesOnSignals();

// Replaces the file of a DOS name with bytes in one step (AtomicFile);
// failures are the run-time error of their errno.
void replaceFile(const Disk& disk, std::string_view dosname, std::string_view bytes);

}  // namespace zk
