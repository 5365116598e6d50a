// Placeholder until the terminal host lands.
#include <stdexcept>

#include "platform/terminal.h"

namespace zk {
std::unique_ptr<Host> makeTerminalHost() { throw std::runtime_error("no terminal host yet"); }
}  // namespace zk
