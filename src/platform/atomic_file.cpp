#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"

namespace zk {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int error, const fs::path& path) {
  throw std::system_error(error, std::generic_category(), path.string());
}

// The temporary files of this process that exist now, for a signal handler
// to remove: it may only read lock-free atomics.
std::atomic<const char*> liveTemps[8];
static_assert(std::atomic<const char*>::is_always_lock_free);

void announce(const char* path) {
  for (auto& slot : liveTemps) {
    const char* none = nullptr;
    if (slot.compare_exchange_strong(none, path)) return;
  }
}

void forget(const char* path) {
  for (auto& slot : liveTemps) {
    const char* mine = path;
    if (slot.compare_exchange_strong(mine, nullptr)) return;
  }
}

// Holds every signal back while a step has to happen whole: the rename and
// the note that the temporary file is gone.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_{};
};

// Makes a write past the file-size limit fail with EFBIG instead of ending
// the process (for a program that does not ignore SIGXFSZ): the signal is
// held back while the write runs and dropped afterwards.
class SizeLimitHeld {
 public:
  SizeLimitHeld() {
    sigemptyset(&limit_);
    sigaddset(&limit_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &limit_, &old_);
  }
  ~SizeLimitHeld() {
    const timespec now{0, 0};
    if (!sigismember(&old_, SIGXFSZ)) {
      while (sigtimedwait(&limit_, nullptr, &now) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SizeLimitHeld(const SizeLimitHeld&) = delete;
  SizeLimitHeld& operator=(const SizeLimitHeld&) = delete;

 private:
  sigset_t limit_{}, old_{};
};

// ".NAME.<pid>.tmp": the start is cut from a long name so that the whole
// still fits into a file name.
std::string tempPrefix(const std::string& name) { return std::string(".").append(name.substr(0, 200)).append("."); }

std::string tempName(const std::string& name, pid_t pid) {
  return tempPrefix(name).append(std::to_string(pid)).append(".tmp");
}

fs::path folderOf(const fs::path& path) {
  fs::path dir = path.parent_path();
  return dir.empty() ? fs::path(".") : dir;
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

// Removes temporary files of name in dir that a writer killed before its
// rename left behind: plain files named as tempName() names them whose
// process is gone. Nothing else is touched.
void removeStaleTemps(const fs::path& dir, const std::string& name) {
  const std::string prefix = tempPrefix(name);
  const std::string suffix = ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Only a name this program could have written for that pid.
    if (pid <= 0 || tempName(name, pid) != entry || pid == ::getpid()) continue;
    std::error_code sec;
    if (!fs::is_regular_file(it->symlink_status(sec)) || sec) continue;
    if (::kill(pid, 0) == -1 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

// Creates path exclusively and never through a link. A plain file of that
// name belongs to an earlier process that had this one's number: it is
// removed and the file created once more. Anything else there (a link, a
// folder) makes it fail with EEXIST.
int openExclusive(const fs::path& path, mode_t mode) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags, mode);
  if (fd >= 0 || errno != EEXIST) return fd;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) {
    return ::open(path.c_str(), flags, mode);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

AtomicFile::AtomicFile(const fs::path& target) : target_(followLinks(target)), dir_(folderOf(target_)) {
  const std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") fail(EISDIR, target_);
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) fail(EISDIR, target_);
    if (!S_ISREG(old.st_mode)) fail(ESPIPE, target_);
    // A file the user may not write stays as it is, as it would without the
    // temporary file.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) fail(errno, target_);
    existed_ = true;
  } else if (errno != ENOENT) {
    fail(errno, target_);
  }
  create(name, existed_ ? &old : nullptr);
}

AtomicFile::AtomicFile(const New& file) : dir_(file.dir) { create(file.hint, nullptr); }

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::create(const std::string& name, const struct stat* old) {
  removeStaleTemps(dir_, name);
  temp_ = dir_ / tempName(name, ::getpid());
  // Announced before it exists: from here on a signal removes it.
  announce(temp_.c_str());
  try {
    fd_.reset(openExclusive(temp_, old ? 0600 : 0666));
    if (!fd_) {
      int error = errno;
      forget(temp_.c_str());
      temp_.clear();
      fail(error, target_.empty() ? dir_ / name : target_);
    }
    if (old) keepAttributes(*old);
  } catch (...) {
    discard();
    throw;
  }
}

// The new file takes the place of the old one with its owner, group and
// mode, or not at all.
void AtomicFile::keepAttributes(const struct stat& old) {
  struct stat now {};
  if (::fstat(fd_.get(), &now) != 0) fail(errno, target_);
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0) {
    fail(errno, target_);
  }
  if (::fchmod(fd_.get(), old.st_mode & 07777) != 0) fail(errno, target_);
}

void AtomicFile::discard() noexcept {
  fd_.reset();
  if (temp_.empty()) return;
  // Removed before it is forgotten: a signal in between removes nothing
  // that is still needed.
  ::unlink(temp_.c_str());
  forget(temp_.c_str());
  temp_.clear();
}

void AtomicFile::write(std::string_view bytes) {
  SizeLimitHeld held;
  if (int error = writeAll(fd_.get(), bytes); error != 0) fail(error, target_.empty() ? temp_ : target_);
}

void AtomicFile::syncAndClose() {
  if (!fd_) return;
  int error = ::fsync(fd_.get()) != 0 && errno != EINVAL ? errno : 0;
  int closed = fd_.close();
  if (error == 0) error = closed;
  if (error != 0) fail(error, target_.empty() ? temp_ : target_);
}

void AtomicFile::commit(const std::optional<std::string>& backup) {
  if (target_.empty() || temp_.empty()) fail(EINVAL, temp_);
  syncAndClose();
  if (backup && existed_) {
    const fs::path keep = dir_ / *backup;
    if (::unlink(keep.c_str()) != 0 && errno != ENOENT) fail(errno, keep);
    if (::link(target_.c_str(), keep.c_str()) != 0) fail(errno, keep);
  }
  {
    SignalsBlocked held;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno, target_);
    forget(temp_.c_str());
  }
  temp_.clear();
}

bool AtomicFile::place(std::string_view name) {
  if (temp_.empty()) fail(EINVAL, dir_);
  syncAndClose();
  const fs::path path = dir_ / name;
  int error = 0;
  {
    SignalsBlocked held;
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
      error = errno;
      // File systems without the exclusive rename still have hard links.
      if (error == EINVAL || error == ENOSYS) {
        error = ::link(temp_.c_str(), path.c_str()) == 0 ? 0 : errno;
        if (error == 0) ::unlink(temp_.c_str());
      }
    }
    if (error == 0) forget(temp_.c_str());
  }
  if (error == EEXIST) return false;
  if (error != 0) fail(error, path);
  temp_.clear();
  return true;
}

namespace {

// Every signal whose default action ends the process. SIGPIPE and SIGXFSZ
// are among them for a program that has not chosen to ignore them.
constexpr int endingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
    SIGXCPU,   SIGXFSZ, SIGPIPE, SIGSYS,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGILL,  SIGSEGV,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Removes what is being written and ends the process by the signal's own
// default action: the handler was reset on entry and the signal is not held
// back (SA_RESETHAND, SA_NODEFER). Only unlink and raise are called, both
// safe in a signal handler.
void endBySignal(int sig) {
  for (auto& slot : liveTemps) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  ::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace

void removeTemporaryFilesOnSignals() {
  auto install = [](int sig) {
    struct sigaction was {};
    if (::sigaction(sig, nullptr, &was) == 0 && !(was.sa_flags & SA_SIGINFO) && was.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = endBySignal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    // Every other signal waits until this one has ended the process.
    sigfillset(&sa.sa_mask);
    sigdelset(&sa.sa_mask, sig);
    ::sigaction(sig, &sa, nullptr);
  };
  for (int sig : endingSignals) install(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
}

void replaceFile(const Disk& disk, std::string_view dosname, std::string_view bytes) {
  const fs::path path = disk.resolve(dosname);
  try {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
  } catch (const std::system_error& e) {
    raiseError(errorForErrno(e.code().value()));
  }
}

}  // namespace zk
