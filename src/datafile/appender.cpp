#include "datafile/appender.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "datafile/datafile.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace zk {

namespace {

// The bytes from `from` to `to` of fd.
std::string readRange(int fd, off_t from, off_t to) {
  std::string bytes(static_cast<std::size_t>(std::max<off_t>(to - from, 0)), '\0');
  if (!bytes.empty() && readAt(fd, bytes.data(), bytes.size(), from) != static_cast<ssize_t>(bytes.size())) {
    raiseError(err::deviceIo);
  }
  return bytes;
}

// Where the first record goes behind a quoted last field: behind the first
// line end in the white space after its quote; when there is none, behind
// that white space (blanks stay where they were) and after a new CR LF.
off_t behindQuote(std::string_view white, off_t from, std::string& lineEnd) {
  const auto eol = white.find_first_of("\r\n");
  if (eol == std::string_view::npos) {
    lineEnd = "\r\n";
    return from + static_cast<off_t>(white.size());
  }
  std::size_t keep = eol + 1;
  if (white[eol] == '\r' && keep < white.size() && white[keep] == '\n') ++keep;
  return from + static_cast<off_t>(keep);
}

// Behind the end mark nothing but white space, and further marks, may stand.
bool isWhiteOrMark(char c) { return c == ctrlZ || isEndWhite(static_cast<unsigned char>(c)); }

}  // namespace

FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

LockedFile lockNamed(const std::filesystem::path& hostPath) {
  // Each round waited for the lock of a file that another writer then
  // replaced; a name replaced that often is as good as busy.
  for (int round = 0; round < 100; ++round) {
    LockedFile file = openLocked(hostPath);
    struct stat held {
    }, named{};
    if (::fstat(file.fd.get(), &held) != 0) raiseError(errorForErrno(errno));
    if (::stat(hostPath.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
      return file;
    }
  }
  raiseError(err::fileInUse);
}

RecordAppender::RecordAppender(const std::filesystem::path& hostPath, const AppendedFile* known) : path_(hostPath) {
  LockedFile file = lockNamed(hostPath);
  fd_ = std::move(file.fd);
  created_ = file.created;
  inspect(known);
}

void RecordAppender::inspect(const AppendedFile* known) {
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) raiseError(errorForErrno(errno));
  oldSize_ = st.st_size;
  found_ = stampOf(st);
  DataEnd end;
  if (known && known->stamp == found_) {
    end = known->end;  // no other writer since the earlier appender
  } else {
    InFile in(fd_.get());
    end = dataEnd(in);
  }
  now_ = end;
  if (end.mark >= 0) checkBehindMark(end.mark);
  mark_ = end.mark >= 0;
  fields_ = end.fields;
  const off_t white = end.mark >= 0 ? end.mark : oldSize_;  // where the white space behind the fields ends
  switch (end.last) {
    case DataEnd::Last::comma:
    case DataEnd::Last::openQuote: raiseError(err::endsInRecord);
    case DataEnd::Last::none: keep_ = 0; break;
    case DataEnd::Last::lineEnd: keep_ = end.after; break;
    case DataEnd::Last::unquoted:
      // Its blanks belong to it and it runs on over line feeds: only a CR
      // ends it.
      keep_ = end.after;
      lineEnd_ = "\r\n";
      break;
    case DataEnd::Last::quote: keep_ = behindQuote(readRange(fd_.get(), end.after, white), end.after, lineEnd_); break;
  }
  end_ = keep_;
  tail_ = readRange(fd_.get(), keep_, oldSize_);
}

// Appending would hide whatever stands behind the mark.
void RecordAppender::checkBehindMark(off_t mark) {
  std::vector<char> chunk(65536);
  for (off_t at = mark + 1;;) {
    ssize_t got = readAt(fd_.get(), chunk.data(), chunk.size(), at);
    if (got < 0) raiseError(errorForErrno(errno));
    if (got == 0) return;
    if (!std::all_of(chunk.data(), chunk.data() + got, isWhiteOrMark)) raiseError(err::dataAfterEnd);
    at += got;
  }
}

void RecordAppender::restoreTail() {
  // Every record of the run lies behind keep_; the error being raised is
  // what counts, so failures here are not reported again.
  [[maybe_unused]] int e = writeAll(fd_.get(), tail_, keep_);
  [[maybe_unused]] int t = ::ftruncate(fd_.get(), oldSize_);
  if (!created_ || oldSize_ > 0) return;
  // A file this run created holds nothing: it goes, unless its name now
  // stands for another file. A writer waiting for the lock opens it anew.
  struct stat mine {
  }, named{};
  if (::fstat(fd_.get(), &mine) == 0 && ::stat(path_.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
      mine.st_dev == named.st_dev) {
    ::unlink(path_.c_str());
  }
}

void RecordAppender::append(std::string_view recordBytes) {
  const bool first = !appended_;
  if (first && fields_ > 0) {
    InFile record(recordBytes);
    const std::size_t width = dataEnd(record).fields;
    if (width > 0 && fields_ % width != 0) raiseError(err::endsInRecord);
  }
  std::string bytes = first ? lineEnd_ : std::string();
  const off_t recordAt = end_ + static_cast<off_t>(bytes.size());
  bytes += recordBytes;
  // The mark goes with every record, so the file is whole after each one.
  if (mark_) bytes += ctrlZ;
  const off_t fileEnd = end_ + static_cast<off_t>(bytes.size());
  int e = writeAll(fd_.get(), bytes, end_);
  if (e == 0 && first && fileEnd < oldSize_ && ::ftruncate(fd_.get(), fileEnd) != 0) e = errno;
  if (e != 0) {
    now_.reset();
    if (first) {
      restoreTail();
    } else {
      // Cut back to the previous record and the mark behind it.
      const std::string mark = mark_ ? std::string(1, ctrlZ) : std::string();
      [[maybe_unused]] int m = writeAll(fd_.get(), mark, end_);
      [[maybe_unused]] int t = ::ftruncate(fd_.get(), end_ + static_cast<off_t>(mark.size()));
    }
    raiseError(errorForErrno(e));
  }
  end_ = fileEnd - (mark_ ? 1 : 0);
  appended_ = true;
  follow(recordBytes, recordAt);
}

void RecordAppender::follow(std::string_view recordBytes, off_t at) {
  if (!now_) return;
  DataEnd own;  // the record's fields read on their own
  try {
    InFile record(recordBytes);
    own = dataEnd(record);
  } catch (const RuntimeError&) {
    now_.reset();
    return;
  }
  // A record that ends with its line end is read in the file as on its
  // own, since the reader starts it at the beginning of a line.
  if (own.fields > 0 && own.last == DataEnd::Last::lineEnd && own.after == static_cast<off_t>(recordBytes.size())) {
    now_ = DataEnd{own.last, now_->fields + own.fields, at + own.after, mark_ ? end_ : -1};
  } else {
    now_.reset();
  }
}

void RecordAppender::finish() {
  if (!fd_) return;
  // One sync for the whole run.
  if (appended_ && ::fsync(fd_.get()) != 0 && errno != EINVAL) {
    int e = errno;
    restoreTail();
    fd_.reset();
    raiseError(errorForErrno(e));
  }
  struct stat st {};
  if (now_ && ::fstat(fd_.get(), &st) == 0) left_ = AppendedFile{stampOf(st), *now_};
  if (int e = fd_.close(); e != 0) {
    left_.reset();
    raiseError(errorForErrno(e));
  }
}

RecordAppender::~RecordAppender() {
  if (fd_ && appended_) ::fsync(fd_.get());
}

}  // namespace zk
