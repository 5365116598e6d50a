#include "print/printers.h"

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
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "print/escp_layout.h"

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
    if (!fd_) open();
    buffer_ += static_cast<char>(byte);
    if (byte == 10 || byte == 12 || buffer_.size() >= 512) flush();
  }
  void endJob() override { close(); }
  void close() override {
    if (!fd_) return;
    flush();
    if (int e = fd_.close(); e != 0) raiseError(writeError(e));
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
        raiseError(err::printerNotReady);
      }
    }
    // Non-blocking, so that a pipe without a reader or a sleeping device
    // reports "not ready" instead of hanging the program.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    if (!fd) raiseError(err::printerNotReady);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) raiseError(err::printerNotReady);
    fd_ = std::move(fd);
  }

  void flush() {
    if (buffer_.empty() || !fd_) return;
    int e = writeWithin(fd_.get(), buffer_, timeout_);
    buffer_.clear();
    if (e != 0) {
      // The job is broken off: nothing stays open or pending.
      fd_.reset();
      raiseError(e == ETIMEDOUT ? err::printerNotReady : writeError(e));
    }
  }

  const Disk& disk_;
  std::optional<fs::path> path_;
  std::chrono::milliseconds timeout_;
  UniqueFd fd_;
  std::string buffer_;
};

// A file the program may run: a regular file with the execute right.
bool runnable(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

// The print command on PATH, if there is one. Only absolute entries count:
// an empty or relative one would run whatever lies in the data directory.
std::optional<fs::path> findCommand(std::string_view name) {
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = path.find(':');
    fs::path dir(std::string(path.substr(0, colon)));
    if (dir.is_absolute() && runnable(dir / name)) return dir / name;
    if (colon == std::string_view::npos) return std::nullopt;
    path.remove_prefix(colon + 1);
  }
}

#ifndef ZIRKANO_BINDIR
#define ZIRKANO_BINDIR "/usr/local/bin"
#endif

// The converter: the one named in the options, else the one beside the
// running program (a build or an unpacked folder), else the installed one.
std::optional<fs::path> findConverter(const fs::path& named) {
  if (!named.empty()) return runnable(named) ? std::optional(named) : std::nullopt;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  for (const fs::path& dir : {ec ? fs::path() : self.parent_path(), fs::path(ZIRKANO_BINDIR)}) {
    if (!dir.empty() && runnable(dir / "zirkano-prn2pdf")) return dir / "zirkano-prn2pdf";
  }
  return std::nullopt;
}

// Starts program with args (no shell in between), standard input and output
// on the given descriptors (-1: /dev/null) and the error output on
// /dev/null, the signals as a fresh process has them. The process id, or -1.
pid_t spawn(const fs::path& program, std::vector<std::string> args, int in, int out) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) {
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
  return rc == 0 ? pid : -1;
}

// Waits for the child up to the deadline; its wait status, or nothing when
// it is still running.
std::optional<int> waitFor(pid_t pid, Clock::time_point deadline) {
  int status = 0;
#ifdef SYS_pidfd_open
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (pidfd) {
    while (true) {
      pollfd p{pidfd.get(), POLLIN, 0};
      int r = ::poll(&p, 1, remainingMs(deadline));
      if (r > 0) break;
      if (r == 0 && Clock::now() >= deadline) return std::nullopt;
    }
    pidfd.reset();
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

// Ends a child that has to go, and reaps it.
void stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  int ignored = 0;
  while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
}

// Writes what a pipe takes now; the count, or -1 with errno. A closed pipe
// must become an error, not the end of the program.
ssize_t writeSome(int fd, std::string_view data) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = ::write(fd, data.data(), data.size());
  int error = errno;
  if (n < 0 && error == EPIPE) {
    timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

using Sink = std::function<void(std::string_view)>;

// The converter at work on one report: the printed bytes go to its standard
// input, the PDF comes back on its standard output, both as they come, so
// that neither the report nor its PDF is ever held whole. A converter that
// takes and gives nothing for the timeout counts as not ready.
class ConverterJob {
 public:
  ConverterJob(const fs::path& program, std::chrono::milliseconds timeout) : timeout_(timeout) {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) raiseError(err::printerNotReady);
    UniqueFd childIn(toChild[0]);
    in_.reset(toChild[1]);
    if (::pipe2(fromChild, O_CLOEXEC) != 0) raiseError(err::printerNotReady);
    UniqueFd childOut(fromChild[1]);
    out_.reset(fromChild[0]);
    pid_ = spawn(program, {"zirkano-prn2pdf", "-", "-"}, childIn.get(), childOut.get());
    // The child has its own copies of its ends.
    childIn.reset();
    childOut.reset();
    ::fcntl(in_.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(out_.get(), F_SETFL, O_NONBLOCK);
    if (pid_ < 0) raiseError(err::printerNotReady);
  }
  ~ConverterJob() {
    in_.reset();
    out_.reset();
    if (pid_ > 0) stop(pid_);
  }
  ConverterJob(const ConverterJob&) = delete;
  ConverterJob& operator=(const ConverterJob&) = delete;

  // Hands the bytes on; what comes back meanwhile goes to sink.
  void feed(std::string_view bytes, const Sink& sink) {
    while (!bytes.empty() && in_) step(bytes, sink);
  }
  // The end of the report: the rest of the PDF goes to sink. The
  // converter's wait status.
  int finish(const Sink& sink) {
    in_.reset();
    std::string_view none;
    while (out_) step(none, sink);
    auto status = waitFor(pid_, Clock::now() + timeout_);
    if (!status) raiseError(err::printerNotReady);  // the destructor ends it
    pid_ = -1;
    return *status;
  }

 private:
  // One wait for the pipes, then whatever they allow.
  void step(std::string_view& bytes, const Sink& sink) {
    pollfd p[2] = {{out_.get(), POLLIN, 0}, {in_.get(), POLLOUT, 0}};
    const nfds_t count = bytes.empty() || !in_ ? 1 : 2;
    int n = ::poll(p, count, static_cast<int>(timeout_.count()));
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) raiseError(err::printerNotReady);
    if (p[0].revents != 0) take(sink);
    if (count == 2 && p[1].revents != 0) give(bytes);
  }
  void take(const Sink& sink) {
    ssize_t got = ::read(out_.get(), chunk_.data(), chunk_.size());
    if (got > 0) {
      sink(std::string_view(chunk_.data(), static_cast<std::size_t>(got)));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      out_.reset();
    }
  }
  void give(std::string_view& bytes) {
    ssize_t put = writeSome(in_.get(), bytes);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      // The converter stopped reading: its status tells why.
      in_.reset();
      bytes = {};
    }
  }

  pid_t pid_ = -1;
  UniqueFd in_, out_;
  std::chrono::milliseconds timeout_;
  // The converter writes its PDF in pieces of 64 KiB, as much as a pipe
  // holds: one read takes a whole piece, and the destination one write.
  std::vector<char> chunk_ = std::vector<char>(std::size_t{64} * 1024);
};

// One report at a time through the converter; what it gives back goes to
// the destination as it comes, which takes the finished PDF at endJob.
class PdfJobPrinter : public Printer {
 public:
  explicit PdfJobPrinter(const PrinterOptions& options) : options_(options) {}
  ~PdfJobPrinter() override = default;

  void put(uint8_t byte) override {
    if (!job_) begin();
    pending_ += static_cast<char>(byte);
    if (pending_.size() >= 8192) guarded([&] { pass(); });
  }
  void endJob() override {
    if (!job_) return;
    guarded([&] {
      pass();
      sheets_->finish();
      int status = job_->finish([&](std::string_view pdf) { write(pdf); });
      job_.reset();
      if (sheets_->pages() == 0) {
        discard();  // nothing printed: no document
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        raiseError(err::deviceIo);
      } else {
        deliver();
      }
    });
  }
  void close() override { endJob(); }

 protected:
  // Raises "not ready" when the destination cannot take a job now.
  virtual void ready() = 0;
  // The PDF as it comes, then the whole of it, or the job is given up.
  virtual void write(std::string_view pdf) = 0;
  virtual void deliver() = 0;
  virtual void discard() = 0;
  const PrinterOptions& options() const { return options_; }
  // Ends the job at program end; errors have nowhere to go then.
  void finish() noexcept {
    try {
      endJob();
    } catch (...) {
    }
  }

 private:
  void begin() {
    ready();
    auto converter = findConverter(options_.converter);
    if (!converter) raiseError(err::printerNotReady);
    job_ = std::make_unique<ConverterJob>(*converter, options_.timeout);
    sheets_.emplace(nullptr);  // counts the sheets: no sheet, no document
  }
  void pass() {
    sheets_->feed(pending_);
    job_->feed(pending_, [&](std::string_view pdf) { write(pdf); });
    pending_.clear();
  }
  // A failing job is broken off whole: not retried by the next endJob.
  template <class F>
  void guarded(F step) {
    try {
      step();
    } catch (...) {
      job_.reset();
      pending_.clear();
      discard();
      throw;
    }
  }

  PrinterOptions options_;
  std::unique_ptr<ConverterJob> job_;
  std::optional<escp::Layouter> sheets_;
  std::string pending_;
};

// The error number for a failed write of a PDF file.
int fileError(int error) {
  return error == ENOSPC || error == EDQUOT ? err::outOfPaper
         : error == EIO || error == EFBIG   ? err::deviceIo
                                            : err::printerNotReady;
}

class PdfDirPrinter : public PdfJobPrinter {
 public:
  PdfDirPrinter(fs::path dir, const PrinterOptions& options) : PdfJobPrinter(options), dir_(std::move(dir)) {}
  ~PdfDirPrinter() override { finish(); }

 protected:
  void ready() override {
    struct stat st {};
    if (dir_.empty() || ::stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(dir_.c_str(), W_OK | X_OK) != 0) {
      raiseError(err::printerNotReady);
    }
  }

  void write(std::string_view pdf) override {
    try {
      if (!file_) file_ = std::make_unique<AtomicFile>(AtomicFile::New{dir_, "zirkano.pdf"});
      file_->write(pdf);
    } catch (const std::system_error& e) {
      raiseError(fileError(e.code().value()));
    }
  }

  void deliver() override {
    if (!file_) raiseError(err::deviceIo);
    try {
      for (long number = highest() + 1;; ++number) {
        char name[40];
        std::snprintf(name, sizeof name, "zirkano-%04ld.pdf", number);
        if (file_->place(name)) break;  // else another run took this number
      }
    } catch (const std::system_error& e) {
      raiseError(fileError(e.code().value()));
    }
    file_.reset();
  }

  void discard() override { file_.reset(); }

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
  std::unique_ptr<AtomicFile> file_;
};

// Each report as a PDF to "lp", started directly (no shell in between).
class LpPrinter : public PdfJobPrinter {
 public:
  LpPrinter(std::string queue, const PrinterOptions& options) : PdfJobPrinter(options), queue_(std::move(queue)) {}
  ~LpPrinter() override { finish(); }

 protected:
  void ready() override {
    if (!findCommand("lp")) raiseError(err::printerNotReady);
  }

  void write(std::string_view pdf) override {
    if (!fd_) {
      const char* tmp = std::getenv("TMPDIR");
      name_ = (fs::path(tmp && *tmp ? tmp : "/tmp") / "zirkano-XXXXXX.pdf").string();
      fd_.reset(::mkostemps(name_.data(), 4, O_CLOEXEC));
      if (!fd_) {
        name_.clear();
        raiseError(err::printerNotReady);
      }
    }
    if (int e = writeAll(fd_.get(), pdf); e != 0) raiseError(writeError(e));
  }

  void deliver() override {
    struct Remove {
      LpPrinter& p;
      ~Remove() { p.discard(); }
    } cleanup{*this};
    if (!fd_) raiseError(err::deviceIo);
    if (int e = fd_.close(); e != 0) raiseError(writeError(e));
    auto lp = findCommand("lp");
    if (!lp) raiseError(err::printerNotReady);
    std::vector<std::string> args{"lp"};
    if (!queue_.empty()) {
      args.emplace_back("-d");
      args.push_back(queue_);
    }
    args.push_back(name_);
    // The command's chatter ("request id is ...") must not reach the screen.
    pid_t pid = spawn(*lp, args, -1, -1);
    if (pid < 0) raiseError(err::printerNotReady);
    auto status = waitFor(pid, Clock::now() + options().timeout);
    if (!status) {
      stop(pid);
      raiseError(err::printerNotReady);
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) raiseError(err::deviceIo);
  }

  void discard() override {
    fd_.reset();
    if (!name_.empty()) ::unlink(name_.c_str());
    name_.clear();
  }

 private:
  std::string queue_;
  UniqueFd fd_;
  std::string name_;
};

// A destination that can never print: a mistyped scheme.
class RefusingPrinter : public Printer {
 public:
  void put(uint8_t) override { raiseError(err::printerNotReady); }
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
  if (lower(mapping) == "lp") return std::make_unique<LpPrinter>(std::string(), options);
  auto scheme = schemeOf(mapping);
  if (!scheme) return std::make_unique<SpoolPrinter>(disk, fs::path(std::string(mapping)), options.timeout);
  std::string rest(mapping.substr(scheme->size() + 1));
  if (*scheme == "file") {
    if (rest.empty()) return std::make_unique<SpoolPrinter>(disk, std::nullopt, options.timeout);
    return std::make_unique<SpoolPrinter>(disk, fs::path(rest), options.timeout);
  }
  if (*scheme == "pdf") return std::make_unique<PdfDirPrinter>(fs::path(rest), options);
  if (*scheme == "lp") return std::make_unique<LpPrinter>(rest, options);
  return std::make_unique<RefusingPrinter>();
}

std::unique_ptr<Printer> makePrinter(const Disk& disk, std::string_view mapping) {
  return makePrinter(disk, mapping, PrinterOptions{});
}

}  // namespace zk
