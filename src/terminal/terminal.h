// The real terminal (ncursesw): renders the cell screen, decodes keys.
#pragma once

#include <functional>
#include <memory>

#include "platform/disk.h"
#include "platform/host.h"
#include "platform/printer.h"

namespace zk {

// Makes the host's printer on its disk view. Where printed reports go is the
// caller's choice: the terminal knows nothing of printer destinations.
using PrinterMaker = std::function<std::unique_ptr<Printer>(const Disk&)>;

// Creates the terminal host; throws std::runtime_error (a German and an
// English line) when there is no usable terminal, before anything is sent
// to it.
std::unique_ptr<Host> makeTerminalHost(const PrinterMaker& makePrinter);

// Runs program on the terminal host and returns the process's exit status:
// 0 at its end, 1 when there is no usable terminal or the program failed
// (the message goes to standard error once the terminal is given back), and
// 128 + n when signal n asked it to end.
int runOnTerminal(const PrinterMaker& makePrinter, const std::function<void(Host&)>& program);

}  // namespace zk
