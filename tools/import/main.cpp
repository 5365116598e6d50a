// zirkano-import --fahrer NAME [--bemerkung TEXT] [--alle-sportarten]
//                [--probe] DATEI.TRA AKTIVITÄT...
// Appends a training record for every ride recorded in FIT, GPX or TCX
// files to a training file of the program.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string_view>
#include <vector>

#include "import/options.h"
#include "import/run.h"
#include "import/sources.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStop(int signal) { stopSignal = signal; }

// Ctrl-C and the like end the run after the current file, so the records
// appended so far reach the disk with the one sync at the end; a second one
// ends the program at once.
void catchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) try {
  using namespace zk::importer;
  // A reader that goes away or a size limit on the training file is a
  // write error with a message, not the end of the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  tzset();

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parseArguments(args);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const Options& options = std::get<Options>(parsed);

  catchStopSignals();
  const std::vector<Source> sources = collectSources(options.activities);
  const int status = ImportRun(options, stopSignal).execute(sources);
  return stopSignal != 0 ? 128 + stopSignal : status;
} catch (const std::exception& e) {
  // What no step below foresaw (memory gone): a message, not an abort.
  std::fprintf(stderr, "zirkano-import: %s\n", e.what());
  return 1;
}
