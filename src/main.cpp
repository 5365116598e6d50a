#include "platform/terminal.h"
#include "shell/shell.h"

int main() {
  return zk::runOnTerminal([](zk::Host& host) { zk::runprogram(host); });
}
