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

// Opens a file for a data operation and refuses anything but a plain file
// (a directory gets dirError, a device or pipe 57).
int openPlain(const std::filesystem::path& path, int flags, int dirError) {
  // Not blocking: a named pipe without a partner must not hang the program.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) raise(errorForErrno(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    raise(dir ? dirError : err::deviceIo);
  }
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

// Where the records of a file end: its first Ctrl-Z and its last byte that
// is not white space (-1 when there is none).
struct FileEnd {
  off_t size = 0, firstMark = -1, lastData = -1;
};

FileEnd scanEnd(int fd) {
  FileEnd end;
  std::vector<char> chunk(65536);
  char* buf = chunk.data();
  for (;;) {
    ssize_t got = readAt(fd, buf, chunk.size(), end.size);
    if (got < 0) raise(errorForErrno(errno));
    if (got == 0) return end;
    auto n = static_cast<std::size_t>(got);
    if (end.firstMark < 0) {
      if (auto* z = static_cast<const char*>(std::memchr(buf, ctrlZ, n))) end.firstMark = end.size + (z - buf);
    }
    for (std::size_t i = n; i-- > 0;) {
      if (!isWhite(buf[i])) {
        end.lastData = end.size + static_cast<off_t>(i);
        break;
      }
    }
    end.size += got;
  }
}

}  // namespace

InFile::InFile(const Disk& disk, std::string_view dosname, std::size_t blockSize)
    : buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockSize, 1))),
      size_(std::max<std::size_t>(blockSize, 1)) {
  fd_ = openPlain(disk.resolve(dosname), O_RDONLY, err::fileNotFound);
}

InFile::~InFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InFile::more() {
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

RecordAppender::RecordAppender(const std::filesystem::path& hostPath) {
  fd_ = openPlain(hostPath, O_RDWR | O_CREAT, err::permissionDenied);
  try {
    lockOrWait(fd_);
    inspect();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

void RecordAppender::inspect() {
  const FileEnd end = scanEnd(fd_);
  // Appending would hide whatever stands behind the mark.
  if (end.firstMark >= 0 && end.lastData > end.firstMark) raise(err::dataAfterEnd);
  oldSize_ = end.size;
  mark_ = end.firstMark >= 0;
  const off_t runStart = end.lastData + 1;
  std::string run(static_cast<std::size_t>(end.size - runStart), '\0');
  if (!run.empty() && readAt(fd_, run.data(), run.size(), runStart) != static_cast<ssize_t>(run.size())) {
    raise(err::deviceIo);
  }
  std::size_t keep = 0;
  if (runStart > 0) {
    // Only what stands before the mark can end the last record's line.
    const std::string_view before = std::string_view(run).substr(0, run.find(ctrlZ));
    const auto eol = before.find_first_of("\r\n");
    if (eol == std::string_view::npos) {
      keep = before.size();  // blanks that may belong to an unquoted last field
      lineEnd_ = "\r\n";
    } else {
      keep = eol + 1;
      if (before[eol] == '\r' && eol + 1 < before.size() && before[eol + 1] == '\n') ++keep;
    }
  }
  keep_ = runStart + static_cast<off_t>(keep);
  end_ = keep_;
  tail_ = run.substr(keep);
}

void RecordAppender::restoreTail() {
  // Every record of the run lies behind keep_; the error being raised is
  // what counts, so failures here are not reported again.
  [[maybe_unused]] int e = writeAt(fd_, tail_, keep_);
  [[maybe_unused]] int t = ::ftruncate(fd_, oldSize_);
}

void RecordAppender::append(std::string_view recordBytes) {
  const bool first = !appended_;
  std::string bytes = first ? lineEnd_ : std::string();
  bytes += recordBytes;
  // The mark goes with every record, so the file is whole after each one.
  if (mark_) bytes += ctrlZ;
  const off_t fileEnd = end_ + static_cast<off_t>(bytes.size());
  int e = writeAt(fd_, bytes, end_);
  if (e == 0 && first && fileEnd < oldSize_ && ::ftruncate(fd_, fileEnd) != 0) e = errno;
  if (e != 0) {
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
  if (::close(std::exchange(fd_, -1)) != 0) raise(errorForErrno(errno));
}

RecordAppender::~RecordAppender() {
  if (fd_ < 0) return;
  if (appended_) ::fsync(fd_);
  ::close(fd_);
}

}  // namespace zk
