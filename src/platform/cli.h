// The command line of every Zirkano command: --help and --version in one
// layout, and usage errors as one line on stderr with exit status 2. Texts
// are UTF-8 for the terminal the command runs in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk::cli {

// What a command tells about itself.
struct Command {
  std::string_view name;                                               // "zirkano-prn2pdf"
  std::vector<std::string_view> usage;                                 // forms of the call, without the name;
                                                                       // "" for the name alone
  std::string_view summary;                                            // what the command does, one paragraph
  std::vector<std::pair<std::string_view, std::string_view>> options;  // besides --help and --version
  std::string_view more;                                               // exit status, environment, examples
};

inline constexpr int usageStatus = 2;

// Writes the help text to stdout.
void printHelp(const Command& cmd);
// Writes the version and licence lines to stdout.
void printVersion(const Command& cmd);
// Writes "NAME: message" and where the help is, as one line on stderr;
// returns the exit status of a usage error.
int usageError(const Command& cmd, std::string_view message);
// An argument for a message: in German quotes, control characters as '?',
// so that the message stays one line and sends nothing to the terminal.
std::string quoted(std::string_view arg);
// --help and --version print their text and give exit status 0, or 1 with a
// message when stdout cannot take it; any other argument gives nothing.
std::optional<int> standardOption(const Command& cmd, std::string_view arg);

}  // namespace zk::cli
