// Data files on the DOS view of the disk: a buffered reader that raises the
// run-time error numbers, and writers that never damage what was stored.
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

namespace zk {

// Writes all bytes to fd: at offset `at`, or at the file position when at is
// negative. Interrupted writes are resumed; a descriptor that takes no bytes
// (EAGAIN) is waited for up to timeoutMs (negative: no limit). Returns 0 or
// the errno of the failure (ETIMEDOUT when the wait ran out).
int writeAll(int fd, std::string_view bytes, off_t at = -1, int timeoutMs = -1);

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
  ~InFile();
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
  int fd_ = -1;  // none for bytes in memory
  bool owned_ = true;
  off_t bufEnd_ = 0;  // file offset just behind the buffered bytes
  std::unique_ptr<char[]> buf_;
  std::size_t size_ = 0, pos_ = 0, len_ = 0;
};

// Where the fields of a data file end, as the field reader finds them: what
// an appender needs to know to put a record behind them.
struct DataEnd {
  // How the last field ended.
  enum class Last {
    none,       // the file holds no field
    lineEnd,    // at a CR (with the LF after it): a record may follow
    comma,      // at a comma: the next field has begun
    quote,      // at its closing quote, with nothing but white space after it
    unquoted,   // unquoted, at the end of the file or at the end mark
    openQuote,  // inside quotes the file never closes
  };
  Last last = Last::none;
  std::size_t fields = 0;  // fields in the file
  off_t after = 0;         // behind the last field and the comma or line end that ended it
  off_t mark = -1;         // the end mark (Ctrl-Z) the reader stops at; -1 at the plain end
  bool operator==(const DataEnd&) const = default;
};

// What tells whether a file has been changed: the same file (device and
// inode) with the same size and time of the last change.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const struct stat& st);

// A file as an appender left it, and where its fields end then.
struct AppendedFile {
  FileStamp stamp;
  DataEnd end;
};

// Appends records to a data file under an exclusive lock, so that two
// writers never interleave. The records go behind the last record as the
// field reader sees it: the white space and the end-of-file mark Ctrl-Z
// after it are replaced by the first line end found there (CR LF is written
// when there is none, and always behind an unquoted last field, which would
// run on into the new record), and a Ctrl-Z that was there stands behind the
// new records again. Every byte of the earlier records stays as it was.
//   RecordAppender out(disk.resolve(name));
//   out.append(record); ...; out.finish();
class RecordAppender {
 public:
  // Tells where the fields of a file end: the data-file reader's dataEnd.
  using EndReader = DataEnd (*)(InFile& f);

  // Opens the file, creating it if missing, and takes its lock; another
  // holder is waited for about three seconds, then error 77. readEnd then
  // tells where the file's fields end: error 78 when anything but white
  // space follows the end mark, 79 when the file ends inside quotes or
  // behind a comma (a record appended there would be shifted by a field).
  // The file is not changed until the first append. The lock is held until
  // finish() or the destructor. known, when given, is the file as an
  // earlier appender left it (left()): when the file, looked at under the
  // lock, still has that stamp, where its fields end is taken from it
  // rather than read again, so that a run of appenders costs no more than
  // reading the file once.
  RecordAppender(const std::filesystem::path& hostPath, EndReader readEnd, const AppendedFile* known = nullptr);
  // The same with the data-file syntax's own reader (defined beside that
  // reader, in datafile/).
  explicit RecordAppender(const std::filesystem::path& hostPath, const AppendedFile* known = nullptr);
  // Without finish() (an error on the way): the records appended so far stay
  // and the file is left readable.
  ~RecordAppender();
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  // Appends one record (its bytes including the line end; a Ctrl-Z in it
  // would hide every later record), whole or not at all: when a write
  // fails, the file is as it was before this record (before the run when it
  // was the first; a file the run created is removed again) and the error
  // is raised. Before the first record, error 79 when the file holds a
  // number of fields that is no multiple of the record's: it ends inside a
  // record. The Ctrl-Z, if any, is written with every record, so the file
  // is whole after each one.
  void append(std::string_view recordBytes);
  // Writes the appended records through to the disk and releases the file.
  // When that fails, the file is put back as it was before the run.
  void finish();

  // The file's stamp as the lock found it, before any record was appended.
  const FileStamp& found() const { return found_; }
  // The file as finish() left it, for the next appender; nothing when that
  // cannot be told (finish() failed or was not called, or a record did not
  // end with its line end).
  const std::optional<AppendedFile>& left() const { return left_; }

 private:
  void inspect(const AppendedFile* known);
  // Where the fields end after a record written at `at`, while that is
  // known.
  void follow(std::string_view recordBytes, off_t at);
  void checkBehindMark(off_t mark);
  // Puts back the bytes the first record replaced (best effort), and takes
  // away a file the run created.
  void restoreTail();
  std::filesystem::path path_;
  EndReader readEnd_;
  int fd_ = -1;
  bool created_ = false;  // the file did not exist before
  std::size_t fields_ = 0;
  off_t oldSize_ = 0;
  off_t keep_ = 0;       // the first record is written from here
  off_t end_ = 0;        // where the next record goes
  std::string tail_;     // the original bytes from keep_ to the old end
  std::string lineEnd_;  // written before the first record
  bool mark_ = false;    // the file had a Ctrl-Z
  bool appended_ = false;
  FileStamp found_;
  std::optional<DataEnd> now_;  // where the fields end now, while that is known
  std::optional<AppendedFile> left_;
};

}  // namespace zk
