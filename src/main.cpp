#include <cstdio>
#include <exception>

#include "platform/terminal.h"
#include "shell/shell.h"

int main() {
  try {
    auto host = zk::makeTerminalHost();
    zk::runprogram(*host);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zirkano: %s\n", e.what());
    return 1;
  }
  return 0;
}
