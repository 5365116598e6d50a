// Files on the DOS view of the disk: a buffered reader that raises the
// run-time error numbers, whole writes, and files held under a lock. They
// know bytes only: records, fields and the end mark are the data-file
// format's.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/unique_fd.h"

namespace zk {

// Writes all bytes to fd: at offset `at`, or at the file position when at is
// negative. Interrupted writes are resumed; a descriptor that takes no bytes
// (EAGAIN) is waited for up to timeoutMs (negative: no limit). Returns 0 or
// the errno of the failure (ETIMEDOUT when the wait ran out).
int writeAll(int fd, std::string_view bytes, off_t at = -1, int timeoutMs = -1);

// Reads up to n bytes at offset `at`, resuming interrupted reads: the count
// (0 at the end of the file), or -1 with errno.
ssize_t readAt(int fd, char* buf, std::size_t n, off_t at);

// Reads a file in large blocks. The parsers look at the buffered bytes
// through window() and take what they used; the single-byte calls are for
// callers that only need a few bytes.
class InFile {
 public:
  // Bytes one read brings: few system calls, and a block still fits the
  // processor's cache while it is parsed.
  static constexpr std::size_t defaultBlock = 128 * 1024;

  // Opens a file for reading by its DOS name: 53 when it does not exist.
  // Small blocks put every field across a block boundary, for tests.
  InFile(const Disk& disk, std::string_view dosname, std::size_t blockSize = defaultBlock);
  // Reads a file that is open already, from its start; fd stays the
  // caller's, who closes it.
  explicit InFile(int fd, std::size_t blockSize = defaultBlock);
  // Reads bytes held in memory as a file holding them would be read.
  explicit InFile(std::string_view bytes);
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  // Next byte without taking it, or -1 at the end of the file.
  int peek() { return pos_ < len_ || more() ? static_cast<unsigned char>(buf_[pos_]) : -1; }
  // Takes the next byte, or -1 at the end of the file.
  int get() { return pos_ < len_ || more() ? static_cast<unsigned char>(buf_[pos_++]) : -1; }
  bool eof() { return peek() < 0; }
  // The file offset of the next byte.
  off_t offset() const { return bufEnd_ - static_cast<off_t>(len_ - pos_); }
  // The first byte from the next one on that is not in skip, or -1 when only
  // such bytes are left. Takes nothing: get() still returns the next byte.
  int peekPast(std::string_view skip);

  // The bytes read ahead and not taken yet (empty before the first read).
  std::string_view window() const { return {buf_.get() + pos_, len_ - pos_}; }
  // Takes the first n bytes of the window.
  void take(std::size_t n) { pos_ += n; }
  // Reads the next block behind the window. The window keeps its bytes but
  // they move, so views into it are invalid afterwards. False at the end of
  // the file, when nothing was added.
  bool more();

 private:
  UniqueFd owned_;    // the file opened by name
  int fd_ = -1;       // none for bytes in memory
  off_t bufEnd_ = 0;  // file offset just behind the buffered bytes
  std::unique_ptr<char[]> buf_;
  std::size_t size_ = 0, pos_ = 0, len_ = 0;
};

// A file opened for reading and writing under its exclusive lock, so that
// two writers never interleave; the lock goes with the descriptor.
struct LockedFile {
  UniqueFd fd;
  bool created = false;  // the file did not exist before
};

// Opens a file, creating it if missing, and takes its lock: anything but a
// plain file is refused (70 for a folder, 57 for a device or a pipe),
// another holder is waited for about three seconds, then error 77. A file
// removed while its lock was waited for (a writer that had just created it
// failed) is opened anew.
LockedFile openLocked(const std::filesystem::path& hostPath);

}  // namespace zk
