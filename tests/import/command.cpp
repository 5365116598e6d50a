/*
 * Runs the import command as a child process in a given folder, with TZ replaced in the inherited
 * environment, stdin on /dev/null and its stdout and stderr captured. runImport builds argv and
 * envp as string stores plus null-terminated pointer arrays into them. It then opens close-on-exec
 * pipes and, if asked, a pseudo terminal for stderr, and forks; startChild redirects the
 * descriptors and execs in the child. The parent closes its copies of the write ends, drains both
 * streams through readBoth, then reaps the child and turns its wait status into
 * CommandResult::status.
 */
#include "import/command.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace zk::importer::test {

namespace {

// The environment of the test with TZ replaced.
std::vector<std::string> environmentWith(const std::string& tz) {
  std::vector<std::string> env;
  // Every TZ entry is dropped and one appended, so the child sees exactly one TZ, e.g. TZ=UTC with
  // the default setup.
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TZ=", 3) != 0) env.emplace_back(*e);
  }
  env.push_back("TZ=" + tz);
  return env;
}

// The pointers stay valid only while strings is neither destroyed nor resized; the trailing
// nullptr ends the array as execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Runs only in the forked child: a failed chdir or open gives status 126 and a failed execve 127,
// both seen by the parent's waitpid.
[[noreturn]] void startChild(const std::filesystem::path& folder, int out, int err, const CommandSetup& setup,
                             char** argv, char** envp) {
  int in = ::open("/dev/null", O_RDONLY);
  if (::chdir(folder.c_str()) != 0 || in < 0) ::_exit(126);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (setup.fileSizeLimit >= 0) {
    rlimit lim{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// Reads both descriptors to their ends (a terminal's end is EIO once the
// command has closed it).
void readBoth(int out, int err, CommandResult& r) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* into[2] = {&r.out, &r.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// A pseudo terminal: the master, and the slave's name in slave.
int openTerminal(std::string& slave) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  slave = ::ptsname(master);
  return master;
}

}  // namespace

CommandResult runImport(const std::vector<std::string>& args, const std::filesystem::path& folder,
                        const CommandSetup& setup) {
  std::vector<std::string> argStore = {ZIRKANO_IMPORT_COMMAND};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<std::string> envStore = environmentWith(setup.tz);
  std::vector<char*> argv = pointers(argStore), envp = pointers(envStore);
  CommandResult r;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return r;
  std::string slave;
  const int master = setup.stderrTerminal ? openTerminal(slave) : -1;
  // The slave is open before the command starts, so the master never sees
  // a terminal without a user.
  const int slaveFd = master >= 0 ? ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (setup.stderrTerminal && slaveFd < 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) startChild(folder, out[1], slaveFd >= 0 ? slaveFd : err[1], setup, argv.data(), envp.data());
  ::close(out[1]);
  ::close(err[1]);
  // Until the parent's write ends and the slave are closed, readBoth could never see either stream
  // end.
  if (slaveFd >= 0) ::close(slaveFd);
  readBoth(out[0], master >= 0 ? master : err[0], r);
  ::close(out[0]);
  ::close(err[0]);
  if (master >= 0) ::close(master);
  int ws = 0;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  // For example exit(2) gives 2, and death by signal 9 gives 137.
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  return r;
}

}  // namespace zk::importer::test
