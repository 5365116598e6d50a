// The importer's CPU time against its yardstick, the CPU time of reading the
// same files with a plain loop of 1 MiB read calls, both measured as child
// processes (user + system) in interleaved rounds: the medians and their
// ratio, the ratio of each round, and the load before and after.
//   import_cpu ROUNDS IMPORT WORK FOLDER...  each folder into a new WORK/CPU.TRA (and CPU.TRD)
//   import_cpu read FOLDER...                the yardstick itself
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int readFolders(int count, char** folders) {
  static char buf[1 << 20];
  long long total = 0, files = 0;
  for (int i = 0; i < count; ++i) {
    DIR* d = ::opendir(folders[i]);
    if (d == nullptr) return 1;
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC);
      if (fd < 0) return 1;
      for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) total += got;
      ::close(fd);
      ++files;
    }
    ::closedir(d);
  }
  std::printf("%lld files, %lld MB\n", files, (total + 500000) / 1000000);
  return 0;
}

// The CPU seconds of a command, its output going to the file out.
double cpuOf(const std::vector<std::string>& argv, const std::string& out) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen(out.c_str(), "w", stdout) == nullptr) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage u{};
  ::wait4(pid, &status, 0, &u);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (see %s)\n", argv[0].c_str(), out.c_str());
    std::exit(1);
  }
  auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Folder {
  std::string path;
  std::vector<double> read{}, import{};
  std::string size{};  // as the yardstick counted it
};

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

int compare(int rounds, const std::string& importer, const std::string& work, std::vector<Folder> folders) {
  const std::string self = "/proc/self/exe", out = work + "/cpu.out", training = work + "/CPU.TRA",
                    details = work + "/CPU.TRD";
  // A new training file, and no ride details beside it either.
  auto removeFiles = [&] {
    std::remove(training.c_str());
    std::remove(details.c_str());
  };
  auto importRun = [&](const Folder& f) {
    removeFiles();
    return cpuOf({importer, "--fahrer", "Bench Rider", training, f.path}, out);
  };
  std::printf("load (1, 5, 15 min) before: %s\n", loadAverage().c_str());
  // Once untimed: the files are in the page cache.
  for (Folder& f : folders) {
    cpuOf({self, "read", f.path}, out);
    f.size = firstLine(out);
    importRun(f);
  }
  for (int r = 0; r < rounds; ++r) {
    for (Folder& f : folders) {
      f.read.push_back(cpuOf({self, "read", f.path}, out));
      f.import.push_back(importRun(f));
    }
  }
  std::printf("load (1, 5, 15 min) after:  %s\n", loadAverage().c_str());
  removeFiles();
  std::remove(out.c_str());
  for (const Folder& f : folders) {
    const double read = median(f.read), import = median(f.import);
    const std::string name = f.path.substr(f.path.find_last_of('/') + 1);
    std::printf("%s (%s): reading %.1f ms, import %.1f ms CPU: %.1f times (rounds:", name.c_str(), f.size.c_str(),
                read * 1000, import * 1000, import / read);
    for (std::size_t r = 0; r < f.read.size(); ++r) std::printf(" %.1f", f.import[r] / f.read[r]);
    std::printf(")\n");
  }
  for (const Folder& f : folders) {
    std::printf("ratio import, %s / reading them: %.1f (goal: at most 8)\n",
                f.path.substr(f.path.find_last_of('/') + 1).c_str(), median(f.import) / median(f.read));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "read") == 0) return readFolders(argc - 2, argv + 2);
  if (argc >= 5) {
    std::vector<Folder> folders;
    for (int i = 4; i < argc; ++i) folders.push_back({argv[i]});
    return compare(std::atoi(argv[1]), argv[2], argv[3], folders);
  }
  std::fputs("usage: import_cpu ROUNDS IMPORT WORK FOLDER... | import_cpu read FOLDER...\n", stderr);
  return 2;
}
