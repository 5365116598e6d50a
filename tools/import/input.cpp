#include "import/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace zk::importer {

namespace {

std::string openError(int code) {
  switch (code) {
    case ENOENT: return "Datei nicht gefunden";
    case EACCES:
    case EPERM: return "keine Leseberechtigung";
    case EISDIR: return "ist ein Ordner";
    default: return "Datei nicht lesbar";
  }
}

}  // namespace

long MemoryInput::read(char* buf, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size());
  std::memcpy(buf, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return static_cast<long>(n);
}

FileInput::FileInput(const std::filesystem::path& path) {
  // Not blocking: a pipe without a writer must not hang the run.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    fail(openError(errno));
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(S_ISDIR(st.st_mode) ? openError(EISDIR) : "keine gewöhnliche Datei");
    ::close(std::exchange(fd_, -1));
  }
}

FileInput::~FileInput() {
  if (fd_ >= 0) ::close(fd_);
}

long FileInput::read(char* buf, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t got = ::read(fd_, buf, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return fail(openError(0));
  }
}

std::string_view HeadInput::peek(std::size_t n) {
  while (head_.size() < n && !failed_) {
    const std::size_t had = head_.size();
    head_.resize(n);
    const long got = in_.read(head_.data() + had, n - had);
    head_.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
    if (got < 0) {
      failed_ = true;
      fail(in_.error());
    }
    if (got <= 0) break;
  }
  return std::string_view(head_).substr(0, std::min(n, head_.size()));
}

long HeadInput::read(char* buf, std::size_t size) {
  if (failed_) return -1;
  if (taken_ < head_.size()) {
    const std::size_t n = std::min(size, head_.size() - taken_);
    std::memcpy(buf, head_.data() + taken_, n);
    taken_ += n;
    return static_cast<long>(n);
  }
  const long got = in_.read(buf, size);
  if (got < 0) return fail(in_.error());
  return got;
}

bool readAll(Input& in, std::size_t limit, const char* tooBig, std::string& out, std::string& error) {
  out.clear();
  char chunk[65536];
  for (;;) {
    const long got = in.read(chunk, sizeof chunk);
    if (got < 0) {
      error = in.error();
      return false;
    }
    if (got == 0) return true;
    if (out.size() + static_cast<std::size_t>(got) > limit) {
      error = tooBig;
      return false;
    }
    out.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace zk::importer
