#include "platform/escp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/files.h"

namespace zk::escp {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int error, const fs::path& path) {
  throw std::system_error(error, std::generic_category(), path.string());
}

// The file a path names in the end: symbolic links of the last component
// are followed (also dangling ones), so the link itself stays.
fs::path followLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    if (ec) fail(ec.value(), path);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  fail(ELOOP, path);
}

// Creates a hidden file beside target (named after name) exclusively; the
// errno of the failure goes to error.
int createHidden(const fs::path& dir, const std::string& name, mode_t mode, fs::path& temp, int& error) {
  std::string stem = std::string(".").append(name.substr(0, 200)).append(".").append(std::to_string(::getpid()));
  for (int n = 0;; ++n) {
    temp = dir / (stem + (n == 0 ? std::string() : std::string(1, '-').append(std::to_string(n))) + ".tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST || n >= 100) {
      error = errno;
      return -1;
    }
  }
}

// Writes what the disk may still hold back and closes fd; 0 or the errno.
int syncAndClose(int fd) {
  int error = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigemptyset(&set_);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&set_, s);
  pthread_sigmask(SIG_BLOCK, &set_, &old_);
}

SignalsHeld::~SignalsHeld() {
  sigset_t sizeLimit;
  sigemptyset(&sizeLimit);
  sigaddset(&sizeLimit, SIGXFSZ);
  timespec zero{0, 0};
  if (!sigismember(&old_, SIGXFSZ)) {
    while (sigtimedwait(&sizeLimit, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

bool SignalsHeld::pending() const {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return false;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (sigismember(&waiting, s) && sigismember(&set_, s) && !sigismember(&old_, s)) return true;
  }
  return false;
}

OutputFile::OutputFile(const fs::path& out) : target_(followLinks(out)) {
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      // A file the user may not write stays as it is, as it would without
      // the temporary file.
      if (::access(target_.c_str(), W_OK) != 0) fail(errno, target_);
      openTemporary(&st);
    } else {
      openInPlace();
    }
  } else if (errno == ENOENT) {
    openTemporary(nullptr);
  } else {
    fail(errno, target_);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

// A replaced file's mode (and, where allowed, owner) is copied.
void OutputFile::openTemporary(const struct stat* replaced) {
  std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") fail(EISDIR, target_);
  int error = 0;
  fd_ = createHidden(target_.parent_path(), name, replaced ? 0600 : 0666, temp_, error);
  if (fd_ < 0) {
    temp_.clear();
    fail(error, target_);
  }
  if (!replaced) return;
  if ((replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) &&
      ::fchown(fd_, replaced->st_uid, replaced->st_gid) != 0) {
    [[maybe_unused]] int groupOnly = ::fchown(fd_, static_cast<uid_t>(-1), replaced->st_gid);
  }
  if (::fchmod(fd_, replaced->st_mode & 07777) != 0) fail(errno, target_);
}

// A device, a FIFO or anything else that is not a plain file takes the bytes
// as they come; it is never removed or replaced.
void OutputFile::openInPlace() {
  fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) fail(errno, target_);
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    // Became a plain file since it was looked at: never write over its bytes.
    ::close(fd_);
    fd_ = -1;
    if (::access(target_.c_str(), W_OK) != 0) fail(errno, target_);
    openTemporary(&st);
  }
}

void OutputFile::write(std::string_view data) {
  if (held_.pending()) fail(EINTR, target_);
  if (int error = writeAll(fd_, data); error != 0) fail(error, target_);
}

void OutputFile::commit() {
  int fd = fd_;
  fd_ = -1;
  if (temp_.empty()) {
    if (::close(fd) != 0 && errno != EINTR) fail(errno, target_);
    return;
  }
  if (int error = syncAndClose(fd); error != 0) fail(error, target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno, target_);
  temp_.clear();
}

NewFile::NewFile(const fs::path& dir, const std::string& hint) : dir_(dir) {
  SignalsHeld held;
  int error = 0;
  fd_ = createHidden(dir_, hint, 0644, temp_, error);
  if (fd_ < 0) {
    temp_.clear();
    fail(error, dir_ / hint);
  }
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void NewFile::write(std::string_view data) {
  SignalsHeld held;
  if (int error = writeAll(fd_, data); error != 0) fail(error, temp_);
}

void NewFile::sync() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (int error = syncAndClose(fd); error != 0) fail(error, temp_);
}

bool NewFile::place(const std::string& name) {
  SignalsHeld held;
  sync();
  const fs::path path = dir_ / name;
  int error = 0;
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;
    // File systems without the exclusive rename still have hard links.
    if (error == EINVAL || error == ENOSYS) {
      error = ::link(temp_.c_str(), path.c_str()) == 0 ? 0 : errno;
      if (error == 0) ::unlink(temp_.c_str());
    }
  }
  if (error == EEXIST) return false;
  if (error != 0) fail(error, path);
  temp_.clear();
  return true;
}

void writeFile(const fs::path& out, std::string_view data) {
  OutputFile file(out);
  file.write(data);
  file.commit();
}

void writeNewFile(const fs::path& path, std::string_view data) {
  NewFile file(path.parent_path(), path.filename().string());
  file.write(data);
  if (!file.place(path.filename().string())) fail(EEXIST, path);
}

}  // namespace zk::escp
