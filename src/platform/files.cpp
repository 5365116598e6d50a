#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace zk {

int writeAll(int fd, std::string_view bytes, off_t at, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const char* from = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    ssize_t n = at < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, at + static_cast<off_t>(done));
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    int wait = -1;
    if (timeoutMs >= 0) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
    }
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, wait) == 0) return ETIMEDOUT;
  }
  return 0;
}

namespace {

constexpr char ctrlZ = 26;

// Refuses anything but a plain file (a directory gets dirError, a device or
// pipe 57), closing fd then.
void requirePlain(int fd, int dirError) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    raise(dir ? dirError : err::deviceIo);
  }
}

// Opens without blocking: a named pipe without a partner must not hang the
// program. -1 with errno on failure.
int openNonBlocking(const std::filesystem::path& path, int flags) {
  return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
}

// Opens a file for a data operation and refuses anything but a plain file.
int openPlain(const std::filesystem::path& path, int flags, int dirError) {
  int fd = openNonBlocking(path, flags);
  if (fd < 0) raise(errorForErrno(errno));
  requirePlain(fd, dirError);
  return fd;
}

// Reads up to n bytes at offset; -1 on a read error.
ssize_t readAt(int fd, char* buf, std::size_t n, off_t at) {
  for (;;) {
    ssize_t got = ::pread(fd, buf, n, at);
    if (got >= 0 || errno != EINTR) return got;
  }
}

int writeAt(int fd, std::string_view bytes, off_t at) { return writeAll(fd, bytes, at); }

bool isWhite(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == ctrlZ; }

// Takes the file's exclusive lock, waiting a few seconds for another holder.
void lockOrWait(int fd) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(3);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    // A file system without locks still takes records, as it always did.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return;
    if (errno != EWOULDBLOCK) raise(errorForErrno(errno));
    if (clock::now() >= deadline) raise(err::fileInUse);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

}  // namespace

InFile::InFile(const Disk& disk, std::string_view dosname, std::size_t blockSize)
    : buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockSize, 1))),
      size_(std::max<std::size_t>(blockSize, 1)) {
  fd_ = openPlain(disk.resolve(dosname), O_RDONLY, err::fileNotFound);
}

InFile::InFile(int fd, std::size_t blockSize)
    : fd_(fd),
      owned_(false),
      buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockSize, 1))),
      size_(std::max<std::size_t>(blockSize, 1)) {}

InFile::InFile(std::string_view bytes)
    : bufEnd_(static_cast<off_t>(bytes.size())),
      buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(bytes.size(), 1))),
      size_(std::max<std::size_t>(bytes.size(), 1)),
      len_(bytes.size()) {
  std::memcpy(buf_.get(), bytes.data(), bytes.size());
}

InFile::~InFile() {
  if (fd_ >= 0 && owned_) ::close(fd_);
}

bool InFile::more() {
  if (fd_ < 0) return false;  // bytes in memory: all of them are in view
  const std::size_t keep = len_ - pos_;
  if (keep == size_) {
    // A caller that needs more than a whole buffer in view.
    auto bigger = std::make_unique_for_overwrite<char[]>(size_ * 2);
    std::memcpy(bigger.get(), buf_.get() + pos_, keep);
    buf_ = std::move(bigger);
    size_ *= 2;
  } else if (pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, keep);
  }
  pos_ = 0;
  len_ = keep;
  ssize_t got = readAt(fd_, buf_.get() + len_, size_ - len_, bufEnd_);
  if (got < 0) raise(err::deviceIo);
  len_ += static_cast<std::size_t>(got);
  bufEnd_ += got;
  return got > 0;
}

int InFile::peekPast(std::string_view skip) {
  auto first = [&](const char* p, std::size_t n) -> const char* {
    for (std::size_t i = 0; i < n; ++i) {
      if (skip.find(p[i]) == std::string_view::npos) return p + i;
    }
    return nullptr;
  };
  if (peek() < 0) return -1;
  if (const char* p = first(buf_.get() + pos_, len_ - pos_)) return static_cast<unsigned char>(*p);
  if (fd_ < 0) return -1;
  // The run goes on past the buffer: look further without moving the
  // reading position.
  char ahead[4096];
  for (off_t at = bufEnd_;;) {
    ssize_t got = readAt(fd_, ahead, sizeof ahead, at);
    if (got < 0) raise(err::deviceIo);
    if (got == 0) return -1;
    if (const char* p = first(ahead, static_cast<std::size_t>(got))) return static_cast<unsigned char>(*p);
    at += got;
  }
}

namespace {

// Opens a data file for appending, creating it when missing (created tells
// which), and takes its lock. A file removed while its lock was waited for
// (a writer that had just created it failed) is opened anew.
int openLocked(const std::filesystem::path& path, bool& created) {
  for (;;) {
    created = false;
    int fd = openNonBlocking(path, O_RDWR);
    if (fd < 0 && errno == ENOENT) {
      fd = openNonBlocking(path, O_RDWR | O_CREAT | O_EXCL);
      created = fd >= 0;
      // Made by another writer just now, or a link to a file yet to come.
      if (fd < 0 && errno == EEXIST) fd = openNonBlocking(path, O_RDWR | O_CREAT);
    }
    if (fd < 0) raise(errorForErrno(errno));
    requirePlain(fd, err::permissionDenied);
    struct stat st {};
    try {
      lockOrWait(fd);
      if (::fstat(fd, &st) != 0) raise(errorForErrno(errno));
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (st.st_nlink > 0) return fd;
    ::close(fd);
  }
}

// The bytes from `from` to `to` of fd.
std::string readRange(int fd, off_t from, off_t to) {
  std::string bytes(static_cast<std::size_t>(std::max<off_t>(to - from, 0)), '\0');
  if (!bytes.empty() && readAt(fd, bytes.data(), bytes.size(), from) != static_cast<ssize_t>(bytes.size())) {
    raise(err::deviceIo);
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

}  // namespace

FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

RecordAppender::RecordAppender(const std::filesystem::path& hostPath, EndReader readEnd, const AppendedFile* known)
    : path_(hostPath), readEnd_(readEnd) {
  fd_ = openLocked(hostPath, created_);
  try {
    inspect(known);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

void RecordAppender::inspect(const AppendedFile* known) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) raise(errorForErrno(errno));
  oldSize_ = st.st_size;
  found_ = stampOf(st);
  DataEnd end;
  if (known && known->stamp == found_) {
    end = known->end;  // no other writer since the earlier appender
  } else {
    InFile in(fd_);
    end = readEnd_(in);
  }
  now_ = end;
  if (end.mark >= 0) checkBehindMark(end.mark);
  mark_ = end.mark >= 0;
  fields_ = end.fields;
  const off_t white = end.mark >= 0 ? end.mark : oldSize_;  // where the white space behind the fields ends
  switch (end.last) {
    case DataEnd::Last::comma:
    case DataEnd::Last::openQuote: raise(err::endsInRecord);
    case DataEnd::Last::none: keep_ = 0; break;
    case DataEnd::Last::lineEnd: keep_ = end.after; break;
    case DataEnd::Last::unquoted:
      // Its blanks belong to it and it runs on over line feeds: only a CR
      // ends it.
      keep_ = end.after;
      lineEnd_ = "\r\n";
      break;
    case DataEnd::Last::quote: keep_ = behindQuote(readRange(fd_, end.after, white), end.after, lineEnd_); break;
  }
  end_ = keep_;
  tail_ = readRange(fd_, keep_, oldSize_);
}

// Appending would hide whatever stands behind the mark.
void RecordAppender::checkBehindMark(off_t mark) {
  std::vector<char> chunk(65536);
  for (off_t at = mark + 1;;) {
    ssize_t got = readAt(fd_, chunk.data(), chunk.size(), at);
    if (got < 0) raise(errorForErrno(errno));
    if (got == 0) return;
    if (!std::all_of(chunk.data(), chunk.data() + got, isWhite)) raise(err::dataAfterEnd);
    at += got;
  }
}

void RecordAppender::restoreTail() {
  // Every record of the run lies behind keep_; the error being raised is
  // what counts, so failures here are not reported again.
  [[maybe_unused]] int e = writeAt(fd_, tail_, keep_);
  [[maybe_unused]] int t = ::ftruncate(fd_, oldSize_);
  if (!created_ || oldSize_ > 0) return;
  // A file this run created holds nothing: it goes, unless its name now
  // stands for another file. A writer waiting for the lock opens it anew.
  struct stat mine {
  }, named{};
  if (::fstat(fd_, &mine) == 0 && ::stat(path_.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
      mine.st_dev == named.st_dev) {
    ::unlink(path_.c_str());
  }
}

void RecordAppender::append(std::string_view recordBytes) {
  const bool first = !appended_;
  if (first && fields_ > 0) {
    InFile record(recordBytes);
    const std::size_t width = readEnd_(record).fields;
    if (width > 0 && fields_ % width != 0) raise(err::endsInRecord);
  }
  std::string bytes = first ? lineEnd_ : std::string();
  const off_t recordAt = end_ + static_cast<off_t>(bytes.size());
  bytes += recordBytes;
  // The mark goes with every record, so the file is whole after each one.
  if (mark_) bytes += ctrlZ;
  const off_t fileEnd = end_ + static_cast<off_t>(bytes.size());
  int e = writeAt(fd_, bytes, end_);
  if (e == 0 && first && fileEnd < oldSize_ && ::ftruncate(fd_, fileEnd) != 0) e = errno;
  if (e != 0) {
    now_.reset();
    if (first) {
      restoreTail();
    } else {
      // Cut back to the previous record and the mark behind it.
      const std::string mark = mark_ ? std::string(1, ctrlZ) : std::string();
      [[maybe_unused]] int m = writeAt(fd_, mark, end_);
      [[maybe_unused]] int t = ::ftruncate(fd_, end_ + static_cast<off_t>(mark.size()));
    }
    raise(errorForErrno(e));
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
    own = readEnd_(record);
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
  if (fd_ < 0) return;
  // One sync for the whole run.
  if (appended_ && ::fsync(fd_) != 0 && errno != EINVAL) {
    int e = errno;
    restoreTail();
    ::close(std::exchange(fd_, -1));
    raise(errorForErrno(e));
  }
  struct stat st {};
  if (now_ && ::fstat(fd_, &st) == 0) left_ = AppendedFile{stampOf(st), *now_};
  if (::close(std::exchange(fd_, -1)) != 0) {
    left_.reset();
    raise(errorForErrno(errno));
  }
}

RecordAppender::~RecordAppender() {
  if (fd_ < 0) return;
  if (appended_) ::fsync(fd_);
  ::close(fd_);
}

}  // namespace zk
