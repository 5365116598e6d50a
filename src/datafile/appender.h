// Appending records to a data file: whole records behind the last one, under
// the file's lock, never damaging what was stored.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "datafile/datafile.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace zk {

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

// Opens a data file, creating it if missing, and takes its lock as
// openLocked does; then makes sure that the file locked still has that
// name. A writer that held the lock meanwhile may have put a new version in
// its place (a correction renames it over the old one, which stays as the
// .BAK): that one is opened and locked instead, so that nothing is written
// into the replaced file.
LockedFile lockNamed(const std::filesystem::path& hostPath);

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
  // Opens the file, creating it if missing, and takes its lock; another
  // holder is waited for about three seconds, then error 77. Then it reads
  // where the file's fields end (dataEnd): error 78 when anything but white
  // space follows the end mark, 79 when the file ends inside quotes or
  // behind a comma (a record appended there would be shifted by a field).
  // The file is not changed until the first append. The lock is held until
  // finish() or the destructor. known, when given, is the file as an
  // earlier appender left it (left()): when the file, looked at under the
  // lock, still has that stamp, where its fields end is taken from it
  // rather than read again, so that a run of appenders costs no more than
  // reading the file once.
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
  UniqueFd fd_;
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
