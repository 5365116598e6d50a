// The real terminal (ncursesw): renders the cell screen, decodes keys.
#pragma once

#include <functional>
#include <memory>

#include "platform/host.h"

namespace zk {

// Creates the terminal host; throws std::runtime_error (a German and an
// English line) when there is no usable terminal, before anything is sent
// to it.
std::unique_ptr<Host> makeTerminalHost();

// Runs program on the terminal host and returns the process's exit status:
// 0 at its end, 1 when there is no usable terminal or the program failed
// (the message goes to standard error once the terminal is given back), and
// 128 + n when signal n asked it to end.
int runOnTerminal(const std::function<void(Host&)>& program);

}  // namespace zk
