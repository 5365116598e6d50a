/*
 * Implements the inputs and the reader that collects them. MemoryInput hands out a view piece by
 * piece, and FileInput reads a plain file through its descriptor. HeadInput keeps the bytes that
 * peek() read, so read() gives them back before it reads further. readAll fills an aligned
 * InputBuffer until the input ends or passes a limit. Each failure goes through fail(), so the
 * input the caller holds carries a German reason.
 */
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

// Maps an errno from opening or reading to German text; any other code gets the general message.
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
  // Shrinking the view makes the next read go on from here; once the view is empty, reads give 0.
  const std::size_t n = std::min(size, bytes_.size());
  std::memcpy(buf, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return static_cast<long>(n);
}

FileInput::FileInput(const std::filesystem::path& path) {
  // Not blocking: a pipe without a writer must not hang the run.
  fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd_) {
    fail(openError(errno));
    return;
  }
  struct stat st {};
  // If fstat fails, st stays zeroed, so S_ISDIR is false and the reason given is "keine
  // gewöhnliche Datei".
  if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(S_ISDIR(st.st_mode) ? openError(EISDIR) : "keine gewöhnliche Datei");
    fd_.reset();
    return;
  }
  // Taken once at open and used only as a hint.
  size_ = static_cast<std::size_t>(st.st_size);
}

long FileInput::read(char* buf, std::size_t size) {
  if (!fd_) return -1;
  for (;;) {
    const ssize_t got = ::read(fd_.get(), buf, size);
    if (got >= 0) return static_cast<long>(got);
    // An interrupted read is retried; any other error gives the general "Datei nicht lesbar".
    if (errno != EINTR) return fail(openError(0));
  }
}

std::string_view HeadInput::peek(std::size_t n) {
  // Reads until n bytes are held, the input ends or a read fails: peek(4) on a 3-byte input gives
  // back 3 bytes.
  while (head_.size() < n && !failed_) {
    const std::size_t had = head_.size();
    // Grows head_ so the read lands in its own storage, then trims it back to the bytes that
    // arrived.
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
  // Held bytes are given out first and are never mixed with fresh bytes in one call.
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

void InputBuffer::release() {
  data_.reset();
  capacity_ = size_ = 0;
}

void InputBuffer::reserve(std::size_t n) {
  if (n <= capacity_) return;
  std::unique_ptr<char[], Free> more(static_cast<char*>(::operator new[](n, alignment)));
  // Only the bytes held are copied; the rest of the old memory is dropped.
  if (size_ > 0) std::memcpy(more.get(), data_.get(), size_);
  data_ = std::move(more);
  capacity_ = n;
}

bool readAll(Input& in, std::size_t limit, const char* tooBig, InputBuffer& out, std::string& error) {
  // Room for all the input says it holds and the byte that shows its end,
  // so that a file is read in one call; more as it turns out larger.
  out.size_ = 0;
  // A 1000-byte file gets max(1001, 65536) = 65536. A 1 MB file gets 1 MB + 1, so the read that
  // returns 0 needs no growth.
  out.reserve(std::max(std::min(in.sizeHint(), limit) + 1, std::size_t{65536}));
  for (;;) {
    // Growth stops at limit + 1, since one byte past the limit is enough to show that it was
    // passed.
    if (out.size_ == out.capacity_) out.reserve(std::min(out.capacity_ * 2, limit + 1));
    const long got = in.read(out.data_.get() + out.size_, out.capacity_ - out.size_);
    if (got < 0) {
      error = in.error();
      // On failure bytes() is empty, but the memory stays for the next input.
      out.size_ = 0;
      return false;
    }
    if (got == 0) return true;
    out.size_ += static_cast<std::size_t>(got);
    if (out.size_ > limit) {
      error = tooBig;
      out.size_ = 0;
      return false;
    }
  }
}

}  // namespace zk::importer
