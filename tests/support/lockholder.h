// Another program holding a data file's lock, as zirkano-import or a second
// Zirkano does while it appends.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace zk::test {

// A child process that holds the file's lock until it is told to let go,
// or for holdMs milliseconds.
struct LockHolder {
  pid_t pid = -1;
  int release[2] = {-1, -1};

  explicit LockHolder(const std::filesystem::path& file, int holdMs = -1) {
    int held[2];
    if (::pipe(held) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe");
    pid = ::fork();
    if (pid == 0) {
      int fd = ::open(file.c_str(), O_RDWR);
      char b = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
      [[maybe_unused]] auto w = ::write(held[1], &b, 1);
      ::close(release[1]);
      if (holdMs >= 0) {
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
      } else {
        [[maybe_unused]] auto r = ::read(release[0], &b, 1);  // until the parent closes its end
      }
      ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char b = 'n';
    [[maybe_unused]] auto r = ::read(held[0], &b, 1);
    ::close(held[0]);
    if (b != 'y') throw std::runtime_error("no lock");
  }
  void letGo() {
    if (release[1] >= 0) ::close(release[1]);
    release[1] = -1;
  }
  ~LockHolder() {
    letGo();
    ::waitpid(pid, nullptr, 0);
  }
};

}  // namespace zk::test
