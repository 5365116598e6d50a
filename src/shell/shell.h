// The program's entry: start-up, the main menu loop, error restart and abort.
#pragma once

#include <functional>

#include "platform/host.h"
#include "screenkit/kit.h"
#include "shell/state.h"

namespace zk {

// Runs the program on a host until "Prg-Ende". `observe`, when given, sees
// the shell state before every showing of the main menu.
void runProgram(Host& host, const std::function<void(const ShellState&)>& observe = {});

// Paints rows 2-24: style 1 menu background, style 2 work background.
void backdrop(Kit& kit, int style);
void welcome(Kit& kit);

}  // namespace zk
