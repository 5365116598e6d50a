#include "platform/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef ZIRKANO_VERSION
#define ZIRKANO_VERSION "0"
#endif

namespace zk::cli {

namespace {

void put(std::FILE* f, std::string_view s) { std::fwrite(s.data(), 1, s.size(), f); }

// Every line of the help fits a terminal of 80 columns.
constexpr std::size_t helpWidth = 80;
// Option descriptions start in this column (counted from 0).
constexpr std::size_t optionColumn = 24;

// Columns of UTF-8 text: one per character.
std::size_t columns(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The words of text, a bracketed group ("[--bemerkung TEXT]") as one word.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  int depth = 0;
  std::string word;
  for (char c : text) {
    if (c == ' ' && depth == 0) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      continue;
    }
    depth += c == '[' ? 1 : c == ']' && depth > 0 ? -1 : 0;
    word += c;
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// line, then the words of text, wrapped before column 80; a new line starts
// with `indent` blanks. A word wider than the rest of a line is never split.
std::string wrapped(std::string line, std::string_view text, std::size_t indent) {
  std::string out;
  bool wordOnLine = false;
  for (const auto& w : words(text)) {
    if (wordOnLine && columns(line) + 1 + columns(w) > helpWidth) {
      out.append(line).append("\n");
      line.assign(indent, ' ');
      wordOnLine = false;
    }
    if (wordOnLine) line += ' ';
    line += w;
    wordOnLine = true;
  }
  return out.append(line).append("\n");
}

}  // namespace

void printHelp(const Command& cmd) {
  std::string text;
  const std::string caller = "Aufruf: " + std::string(cmd.name);
  for (std::size_t i = 0; i < cmd.usage.size(); ++i) {
    std::string head = i == 0 ? caller : std::string(8, ' ') + std::string(cmd.name);
    if (cmd.usage[i].empty()) {
      text.append(head).append("\n");
    } else {
      text += wrapped(head + " ", cmd.usage[i], columns(caller) + 1);
    }
  }
  text.append("\n").append(cmd.summary).append("\n\nOptionen:\n");
  auto option = [&](std::string_view name, std::string_view what) {
    std::string line = "  " + std::string(name);
    line.resize(std::max<std::size_t>(line.size() + 2, optionColumn), ' ');
    text += wrapped(line, what, optionColumn);
  };
  for (const auto& [name, what] : cmd.options) option(name, what);
  option("--help", "diese Hilfe zeigen und beenden");
  option("--version", "Versionsangabe zeigen und beenden");
  if (!cmd.more.empty()) text.append("\n").append(cmd.more).append("\n");
  // Every command has its manual page.
  text.append("\nMehr in „man ").append(cmd.name).append("“.\n");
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
