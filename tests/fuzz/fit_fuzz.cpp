// The FIT decoder under a fuzzer: any bytes at all are decoded, for rides
// and for tours, and every activity found is made into a training record
// with its line of details and into a tour record, and checked against the
// limits of a ride and of a tour, so that each value goes through every
// conversion the import makes. Nothing may crash, hang or reach undefined
// behaviour.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "import/activity.h"
#include "import/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zk::importer;
  constexpr std::int64_t now = 1717236000;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const Purpose purpose : {Purpose::rides, Purpose::tours}) {
    for (const Activity& a : decodeFit(bytes, purpose).activities) {
      detailLine(recordFields(a, "Fuzz", std::nullopt, "fuzz"), a, "fuzz.fit");
      impossible(a, now);
      tourFields(a, "fuzz.fit");
      impossibleTour(a, now);
    }
  }
  return 0;
}
