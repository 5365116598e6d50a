// Correcting a data file: where each record stands, read once, so that a
// record's fields are read again only when they are shown or chosen; and one
// record replaced or removed with every other byte of the file kept.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/appender.h"
#include "platform/unique_fd.h"

namespace zk {

// One record as the file held it when it was read: its place in the file
// (0 for the first), its bytes and its fields.
struct StoredRecord {
  std::size_t index = 0;
  std::string bytes;
  std::vector<std::string> fields;
};

// A file kept in step with a data file, such as the details of each ride
// beside a training file, keyed by the ride's fields. A rewrite of the data
// file calls it while it holds the data file's lock, in this order: lock()
// once the data file is found unchanged (the companion's lock comes second);
// record() for the record replaced or removed; prepare() once the data
// file's new version is written beside it (the companion writes its own new
// version beside itself); commit() right after the data file's new version
// took its place. When a step fails, the later ones are not called and the
// error is raised; a companion discards what it prepared when it is
// destroyed without commit().
class Companion {
 public:
  virtual ~Companion() = default;
  virtual void lock() = 0;
  // The record's fields before, and after (nothing when it was removed).
  virtual void record(std::span<const std::string> before, const std::vector<std::string>* after) = 0;
  virtual void prepare() = 0;
  virtual void commit() = 0;
};

// The records of one data file, n fields each, for a list to correct them
// in. The file stays open for reading while the list is shown.
//   RecordFile file(disk.resolve(name), 6);
//   StoredRecord r = file.record(k);
//   if (file.replace(r, fields) == RecordFile::Outcome::changedMeanwhile) ...
class RecordFile {
 public:
  enum class Outcome {
    done,              // the file holds the change; the list was read again
    changedMeanwhile,  // another program changed the file since it was read: nothing written
  };
  using Visit = std::function<bool(std::size_t index, std::span<const std::string_view> fields)>;

  // Reads the file once with the block reader and keeps where each record
  // starts. between runs every few thousand records (a long read waits for
  // no key). The errors of reading (53 for a missing file, 62 for a file
  // that ends inside a record) are raised.
  RecordFile(std::filesystem::path hostPath, int fieldsPerRecord, std::function<void()> between = {});

  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  // Record i, read again from the file.
  StoredRecord record(std::size_t i) const;
  // Records first, first + 1, ... up to count of them, each read again and
  // handed to visit with its fields, until visit returns false.
  void forEach(std::size_t first, std::size_t count, const Visit& visit) const;
  // The next record after `after` (going on at the first behind the last)
  // one of whose fields contains term, case ignored as in the tour search;
  // nothing when none does or term is empty.
  std::optional<std::size_t> find(std::size_t after, std::string_view term) const;

  // The companion file the rewrites keep in step from now on (nothing: none).
  void keepInStep(Companion* companion) { companion_ = companion; }

  // Replaces the record with fields, written as the appender writes a new
  // record; removes it. Under the lock the appender takes, the new version of
  // the file is written beside it and renamed over it (a symbolic link is
  // followed, the file's mode kept); the version replaced stays as NAME.BAK
  // beside it. Every other record keeps its bytes, and the end of the file
  // (the last line end, a Ctrl-Z) stays as it was. When the file's size, time
  // or the record's bytes are no longer what was read, nothing is written.
  // Either way the file is read again. A failure (full disk, a folder that
  // cannot be written) raises its error and leaves the file as it was.
  Outcome replace(const StoredRecord& old, const std::vector<std::string>& fields);
  Outcome remove(const StoredRecord& old);

  // Reads the file again.
  void reread();

 private:
  Outcome rewrite(const StoredRecord& old, const std::vector<std::string>* fields);
  bool unchanged(int fd, const StoredRecord& old) const;
  void writeVersion(int fd, const StoredRecord& old, const std::vector<std::string>* fields);
  std::string bytesOf(int fd, std::size_t i) const;

  std::filesystem::path path_;
  int fields_;
  std::function<void()> between_;
  Companion* companion_ = nullptr;
  UniqueFd fd_;
  FileStamp stamp_;
  // Where each record starts, and behind the last one where the rest of the
  // file starts (white space, Ctrl-Z).
  std::vector<off_t> starts_;
};

// How much of a record's bytes its fields take: the record without the
// comma or line end that ends it (nor the white space before that, after a
// closing quote).
std::size_t fieldsLength(std::string_view recordBytes, int fieldsPerRecord);
// The name the version a rewrite replaces is kept under, beside the file:
// NAME.BAK, its extension in small letters when the file's is.
std::string backupName(const std::filesystem::path& file);

}  // namespace zk
