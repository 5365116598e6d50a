#include "platform/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef ZIRKANO_VERSION
#define ZIRKANO_VERSION "0"
#endif

namespace zk::cli {

namespace {

void put(std::FILE* f, std::string_view s) { std::fwrite(s.data(), 1, s.size(), f); }

}  // namespace

void printHelp(const Command& cmd) {
  std::string text;
  for (std::size_t i = 0; i < cmd.usage.size(); ++i) {
    text += i == 0 ? "Aufruf: " : "        ";
    text.append(cmd.name);
    if (!cmd.usage[i].empty()) text.append(" ").append(cmd.usage[i]);
    text.append("\n");
  }
  text.append("\n").append(cmd.summary).append("\n\nOptionen:\n");
  auto option = [&](std::string_view name, std::string_view what) {
    std::string line = "  " + std::string(name);
    line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
    text.append(line).append(what).append("\n");
  };
  for (const auto& [name, what] : cmd.options) option(name, what);
  option("--help", "diese Hilfe zeigen und beenden");
  option("--version", "Versionsangabe zeigen und beenden");
  if (!cmd.more.empty()) text.append("\n").append(cmd.more).append("\n");
  put(stdout, text);
}

void printVersion(const Command& cmd) {
  std::string text(cmd.name);
  text += " (Zirkano) " ZIRKANO_VERSION "\n";
  text +=
      "Copyright (C) 2026 The Zirkano developers\n"
      "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
      "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
      "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n";
  put(stdout, text);
}

int usageError(const Command& cmd, std::string_view message) {
  std::string line(cmd.name);
  line.append(": ").append(message).append(" (mehr mit „").append(cmd.name).append(" --help“)\n");
  put(stderr, line);
  return usageStatus;
}

std::string quoted(std::string_view arg) {
  std::string text = "„";
  for (char c : arg) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return text + "“";
}

std::optional<int> standardOption(const Command& cmd, std::string_view arg) {
  if (arg == "--help") {
    printHelp(cmd);
  } else if (arg == "--version") {
    printVersion(cmd);
  } else {
    return std::nullopt;
  }
  // A full disk or a closed pipe must not pass for a printed text.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::string line(cmd.name);
    line.append(": Ausgabe nicht möglich: ").append(std::strerror(errno)).append("\n");
    put(stderr, line);
    return 1;
  }
  return 0;
}

}  // namespace zk::cli
