// Placeholder until the printer destinations land.
#include "platform/printers.h"

namespace zk {
namespace {
class NullPrinter : public Printer {
 public:
  void put(uint8_t) override {}
};
}  // namespace
std::unique_ptr<Printer> makePrinter(const Disk&, std::string_view) { return std::make_unique<NullPrinter>(); }
}  // namespace zk
