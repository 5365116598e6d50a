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

ssize_t readAt(int fd, char* buf, std::size_t n, off_t at) {
  for (;;) {
    ssize_t got = ::pread(fd, buf, n, at);
    if (got >= 0 || errno != EINTR) return got;
  }
}

namespace {

// Refuses anything but a plain file: a directory gets dirError, a device or
// pipe 57.
void requirePlain(int fd, int dirError) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) raiseError(S_ISDIR(st.st_mode) ? dirError : err::deviceIo);
}

// Opens without blocking: a named pipe without a partner must not hang the
// program. -1 with errno on failure.
int openNonBlocking(const std::filesystem::path& path, int flags) {
  return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
}

// Opens a file for a data operation and refuses anything but a plain file.
UniqueFd openPlain(const std::filesystem::path& path, int flags, int dirError) {
  UniqueFd fd(openNonBlocking(path, flags));
  if (!fd) raiseError(errorForErrno(errno));
  requirePlain(fd.get(), dirError);
  return fd;
}

// Takes the file's exclusive lock, waiting a few seconds for another holder.
void lockOrWait(int fd) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(3);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    // A file system without locks still takes records, as it always did.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return;
    if (errno != EWOULDBLOCK) raiseError(errorForErrno(errno));
    if (clock::now() >= deadline) raiseError(err::fileInUse);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

}  // namespace

InFile::InFile(const Disk& disk, std::string_view dosname, std::size_t blockSize)
    : buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockSize, 1))),
      size_(std::max<std::size_t>(blockSize, 1)) {
  owned_ = openPlain(disk.resolve(dosname), O_RDONLY, err::fileNotFound);
  fd_ = owned_.get();
}

InFile::InFile(int fd, std::size_t blockSize)
    : fd_(fd),
      buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockSize, 1))),
      size_(std::max<std::size_t>(blockSize, 1)) {}

InFile::InFile(std::string_view bytes)
    : bufEnd_(static_cast<off_t>(bytes.size())),
      buf_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(bytes.size(), 1))),
      size_(std::max<std::size_t>(bytes.size(), 1)),
      len_(bytes.size()) {
  std::memcpy(buf_.get(), bytes.data(), bytes.size());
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
  if (got < 0) raiseError(err::deviceIo);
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
    if (got < 0) raiseError(err::deviceIo);
    if (got == 0) return -1;
    if (const char* p = first(ahead, static_cast<std::size_t>(got))) return static_cast<unsigned char>(*p);
    at += got;
  }
}

LockedFile openLocked(const std::filesystem::path& hostPath) {
  for (;;) {
    LockedFile file{UniqueFd(openNonBlocking(hostPath, O_RDWR))};
    if (!file.fd && errno == ENOENT) {
      file.fd.reset(openNonBlocking(hostPath, O_RDWR | O_CREAT | O_EXCL));
      file.created = static_cast<bool>(file.fd);
      // Made by another writer just now, or a link to a file yet to come.
      if (!file.fd && errno == EEXIST) file.fd.reset(openNonBlocking(hostPath, O_RDWR | O_CREAT));
    }
    if (!file.fd) raiseError(errorForErrno(errno));
    requirePlain(file.fd.get(), err::permissionDenied);
    lockOrWait(file.fd.get());
    struct stat st {};
    if (::fstat(file.fd.get(), &st) != 0) raiseError(errorForErrno(errno));
    if (st.st_nlink > 0) return file;
  }
}

}  // namespace zk
