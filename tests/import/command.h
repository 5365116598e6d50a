// Runs the built zirkano-import as a user runs it: in a folder, with its own
// TZ, stdout and stderr caught.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zk::importer::test {

struct CommandResult {
  int status = -1;  // the exit status, or 128 + n after signal n
  std::string out, err;
};

struct CommandSetup {
  std::string tz = "UTC";
  off_t fileSizeLimit = -1;     // RLIMIT_FSIZE of the command when not negative
  bool stderrTerminal = false;  // stderr on a pseudo terminal instead of a pipe
};

CommandResult runImport(const std::vector<std::string>& args, const std::filesystem::path& folder,
                        const CommandSetup& setup = {});

}  // namespace zk::importer::test
