#include "platform/printers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/escp_pdf.h"
#include "platform/files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace zk {

namespace {

using Clock = std::chrono::steady_clock;

// A full disk is the spool's way of running out of paper.
int writeError(int e) { return (e == ENOSPC || e == EDQUOT) ? err::outOfPaper : err::deviceIo; }

int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

// Writes everything or returns the errno. A pipe or device that stops taking
// bytes for longer than the timeout counts as not ready (ETIMEDOUT).
int writeWithin(int fd, std::string_view data, std::chrono::milliseconds timeout) {
  // A closed pipe must become an error, not the end of the program.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  int error = writeAll(fd, data, -1, static_cast<int>(timeout.count()));
  if (error == EPIPE) {
    timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return error;
}

// The raw byte stream, appended to a file: the report exactly as printed.
class SpoolPrinter : public Printer {
 public:
  SpoolPrinter(const Disk& disk, std::optional<fs::path> path, std::chrono::milliseconds timeout)
      : disk_(disk), path_(std::move(path)), timeout_(timeout) {}
  ~SpoolPrinter() override {
    try {
      close();
    } catch (...) {
    }
  }

  void put(uint8_t byte) override {
    if (fd_ < 0) open();
    buffer_ += static_cast<char>(byte);
    if (byte == 10 || byte == 12 || buffer_.size() >= 512) flush();
  }
  void endjob() override { close(); }
  void close() override {
    if (fd_ < 0) return;
    flush();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) raise(writeError(errno));
  }

 private:
  void open() {
    fs::path path;
    if (path_) {
      path = *path_;
    } else {
      try {
        path = disk_.resolve(defaultSpool);  // follows the current DOS directory
      } catch (const RuntimeError&) {
        raise(err::printerNotReady);
      }
    }
    // Non-blocking, so that a pipe without a reader or a sleeping device
    // reports "not ready" instead of hanging the program.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) raise(err::printerNotReady);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      raise(err::printerNotReady);
    }
    fd_ = fd;
  }

  void flush() {
    if (buffer_.empty() || fd_ < 0) return;
    int e = writeWithin(fd_, buffer_, timeout_);
    buffer_.clear();
    if (e != 0) {
      // The job is broken off: nothing stays open or pending.
      ::close(fd_);
      fd_ = -1;
      raise(e == ETIMEDOUT ? err::printerNotReady : writeError(e));
    }
  }

  const Disk& disk_;
  std::optional<fs::path> path_;
  std::chrono::milliseconds timeout_;
  int fd_ = -1;
  std::string buffer_;
};

// Collects the bytes of one report and hands the rendered PDF on at endjob.
class PdfJobPrinter : public Printer {
 public:
  ~PdfJobPrinter() override = default;

  void put(uint8_t byte) override {
    if (job_.empty()) ready();
    job_ += static_cast<char>(byte);
  }
  void endjob() override {
    if (job_.empty()) return;
    std::string job = std::move(job_);
    job_.clear();  // a failing job is not retried by the next endjob
    ready();
    std::string pdf;
    try {
      pdf = escp::renderPdf(job);
    } catch (const std::exception&) {
      raise(err::deviceIo);
    }
    if (!pdf.empty()) deliver(pdf);
  }
  void close() override { endjob(); }

 protected:
  // Raises "not ready" when the destination cannot take a job now.
  virtual void ready() = 0;
  virtual void deliver(const std::string& pdf) = 0;
  // Ends the job at program end; errors have nowhere to go then.
  void finish() noexcept {
    try {
      endjob();
    } catch (...) {
    }
  }

 private:
  std::string job_;
};

// Writes the PDF into a new file; the errno on failure.
int writeNew(int fd, const std::string& pdf) {
  int e = writeWithin(fd, pdf, std::chrono::milliseconds(60000));
  if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
  return e;
}

class PdfDirPrinter : public PdfJobPrinter {
 public:
  explicit PdfDirPrinter(fs::path dir) : dir_(std::move(dir)) {}
  ~PdfDirPrinter() override { finish(); }

 protected:
  void ready() override {
    struct stat st {};
    if (dir_.empty() || ::stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(dir_.c_str(), W_OK | X_OK) != 0) {
      raise(err::printerNotReady);
    }
  }

  void deliver(const std::string& pdf) override {
    for (long number = highest() + 1;; ++number) {
      char name[40];
      std::snprintf(name, sizeof name, "zirkano-%04ld.pdf", number);
      try {
        escp::writeNewFile(dir_ / name, pdf);
        return;
      } catch (const std::system_error& e) {
        int error = e.code().value();
        if (error == EEXIST) continue;  // another run took this number
        raise(error == ENOSPC || error == EDQUOT ? err::outOfPaper
              : error == EIO || error == EFBIG   ? err::deviceIo
                                                 : err::printerNotReady);
      }
    }
  }

 private:
  // The highest number of the files already there, so numbering continues.
  long highest() const {
    long best = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.size() < 13 || name.rfind("zirkano-", 0) != 0 || name.substr(name.size() - 4) != ".pdf") continue;
      std::string digits = name.substr(8, name.size() - 12);
      if (digits.empty() || digits.size() > 9 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        continue;
      }
      best = std::max(best, std::stol(digits));
    }
    return best;
  }

  fs::path dir_;
};

// The print command on PATH, if there is one. Only absolute entries count:
// an empty or relative one would run whatever lies in the data directory.
std::optional<fs::path> findCommand(std::string_view name) {
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = path.find(':');
    fs::path dir(std::string(path.substr(0, colon)));
    fs::path candidate = dir / name;
    struct stat st {};
    if (dir.is_absolute() && ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    path.remove_prefix(colon + 1);
  }
}

// Waits for the child up to the deadline; its wait status, or nothing when
// it is still running.
std::optional<int> waitFor(pid_t pid, Clock::time_point deadline) {
  int status = 0;
#ifdef SYS_pidfd_open
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    while (true) {
      pollfd p{pidfd, POLLIN, 0};
      int r = ::poll(&p, 1, remainingMs(deadline));
      if (r > 0) break;
      if (r == 0 && Clock::now() >= deadline) {
        ::close(pidfd);
        return std::nullopt;
      }
    }
    ::close(pidfd);
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return 0;  // reaped elsewhere: nothing to report
    }
    return status;
  }
#endif
  // Without process descriptors: look now and then, sleeping in between.
  while (true) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return 0;
    if (Clock::now() >= deadline) return std::nullopt;
    timespec nap{0, 50'000'000};
    ::nanosleep(&nap, nullptr);
  }
}

// Each report as a PDF to "lp", started directly (no shell in between).
class LpPrinter : public PdfJobPrinter {
 public:
  LpPrinter(std::string queue, std::chrono::milliseconds timeout) : queue_(std::move(queue)), timeout_(timeout) {}
  ~LpPrinter() override { finish(); }

 protected:
  void ready() override {
    if (!findCommand("lp")) raise(err::printerNotReady);
  }

  void deliver(const std::string& pdf) override {
    auto lp = findCommand("lp");
    if (!lp) raise(err::printerNotReady);

    const char* tmp = std::getenv("TMPDIR");
    std::string name = (fs::path(tmp && *tmp ? tmp : "/tmp") / "zirkano-XXXXXX.pdf").string();
    int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) raise(err::printerNotReady);
    struct Remove {
      std::string path;
      ~Remove() { ::unlink(path.c_str()); }
    } cleanup{name};
    if (int e = writeNew(fd, pdf); e != 0) raise(writeError(e));

    std::string program = lp->string();
    std::vector<std::string> args{"lp"};
    if (!queue_.empty()) {
      args.push_back("-d");
      args.push_back(queue_);
    }
    args.push_back(name);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The command's chatter ("request id is ...") must not reach the screen.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGTSTP, SIGWINCH})
      sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) raise(err::printerNotReady);

    auto status = waitFor(pid, Clock::now() + timeout_);
    if (!status) {
      ::kill(pid, SIGKILL);
      int ignored = 0;
      while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
      }
      raise(err::printerNotReady);
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) raise(err::deviceIo);
  }

 private:
  std::string queue_;
  std::chrono::milliseconds timeout_;
};

// A destination that can never print: a mistyped scheme.
class RefusingPrinter : public Printer {
 public:
  void put(uint8_t) override { raise(err::printerNotReady); }
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The "scheme:" in front of a value, if it has one: a letter, then letters,
// digits, "+", "-" or "." up to the colon.
std::optional<std::string> schemeOf(std::string_view mapping) {
  auto colon = mapping.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(mapping[0]))) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    auto c = static_cast<unsigned char>(mapping[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return lower(mapping.substr(0, colon));
}

}  // namespace

std::unique_ptr<Printer> makePrinter(const Disk& disk, std::string_view mapping, const PrinterOptions& options) {
  if (mapping.empty()) return std::make_unique<SpoolPrinter>(disk, std::nullopt, options.timeout);
  if (lower(mapping) == "lp") return std::make_unique<LpPrinter>(std::string(), options.timeout);
  auto scheme = schemeOf(mapping);
  if (!scheme) return std::make_unique<SpoolPrinter>(disk, fs::path(std::string(mapping)), options.timeout);
  std::string rest(mapping.substr(scheme->size() + 1));
  if (*scheme == "file") {
    if (rest.empty()) return std::make_unique<SpoolPrinter>(disk, std::nullopt, options.timeout);
    return std::make_unique<SpoolPrinter>(disk, fs::path(rest), options.timeout);
  }
  if (*scheme == "pdf") return std::make_unique<PdfDirPrinter>(fs::path(rest));
  if (*scheme == "lp") return std::make_unique<LpPrinter>(rest, options.timeout);
  return std::make_unique<RefusingPrinter>();
}

std::unique_ptr<Printer> makePrinter(const Disk& disk, std::string_view mapping) {
  return makePrinter(disk, mapping, PrinterOptions{});
}

}  // namespace zk
