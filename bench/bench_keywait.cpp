// CPU cost of one key wait: getkey taking a scripted key on the headless host.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/headless.h"
#include "screenkit/windows.h"

namespace {

void keyWaitRoundTrip(benchmark::State& state) {
  zk::HeadlessHost host(std::filesystem::temp_directory_path());
  zk::Kit kit(host);
  const std::string batch(4096, 'a');
  for (auto _ : state) {
    if (host.keysLeft() == 0) {
      state.PauseTiming();
      host.keys(batch);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(zk::getkey(kit));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(keyWaitRoundTrip);

}  // namespace

BENCHMARK_MAIN();
