#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/errors.h"
#include "platform/terminal.h"
#include "shell/shell.h"

int main() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("zirkano: Das Programm braucht ein Terminal (Ein- und Ausgabe).\n"
               "zirkano: needs a terminal on standard input and output.\n",
               stderr);
    return 1;
  }
  std::unique_ptr<zk::Host> host;
  try {
    host = zk::makeTerminalHost();
    zk::runprogram(*host);
  } catch (const zk::Quit&) {
    // Asked to end (SIGTERM, SIGHUP, SIGINT): a normal end.
  } catch (const std::exception& e) {
    host.reset();  // gives the terminal back before the message
    std::fprintf(stderr, "zirkano: %s\n", e.what());
    return 1;
  } catch (const zk::RuntimeError& e) {
    host.reset();
    std::fprintf(stderr, "zirkano: run-time error %d\n", e.number);
    return 1;
  } catch (...) {
    host.reset();
    std::fputs("zirkano: unexpected end\n", stderr);
    return 1;
  }
  host.reset();  // closes the printer and restores the terminal
  return 0;
}
