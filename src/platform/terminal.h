// The real terminal (ncursesw): renders the cell screen, decodes keys.
#pragma once

#include <memory>

#include "platform/host.h"

namespace zk {

// Creates the terminal host; throws std::runtime_error when there is no
// usable terminal.
std::unique_ptr<Host> makeTerminalHost();

}  // namespace zk
