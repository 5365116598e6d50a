// The command line of zirkano-import.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/cli.h"

namespace zk::importer {

struct Options {
  std::string rider;                  // --fahrer, UTF-8
  std::optional<std::string> remark;  // --bemerkung, UTF-8
  bool allSports = false;             // --alle-sportarten
  bool probe = false;                 // --probe
  std::string trainingFile;           // DATEI.TRA, or the tour file DATEI.TOU
  bool tours = false;                 // the file is a tour file: tours from tracks
  std::vector<std::string> activities;
};

// What the command tells about itself in --help, --version and usage errors.
const cli::Command& command();

// The options of a call (the arguments without the command's name), or the
// status the command ends with at once: 0 after --help or --version, 2
// after a usage error, whose line is already on stderr.
std::variant<Options, int> parseArguments(const std::vector<std::string_view>& args);

}  // namespace zk::importer
