// A piece of the program run in a child process, for what must not touch the
// test itself: a file-size limit, another user.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "support/harness.h"

namespace zk::test {

// Runs fn in a child process after setup; returns the run-time error fn
// raised (0 when none, 255 for anything else, -1 when the child died).
inline int inChild(const std::function<void()>& setup, const std::function<void()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 255;
    try {
      setup();
      code = runTimeErrorOf(fn);
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs fn in a child process whose files may not grow beyond limit bytes.
inline int inChildWithSizeLimit(rlim_t limit, const std::function<void()>& fn) {
  return inChild(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
      },
      fn);
}

}  // namespace zk::test
