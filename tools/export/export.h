// A training file, with the ride details beside it, or a tour file as CSV:
// a header line of German column names, then a line per record.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::exporter {

enum class Kind { training, tours };

// What a file is by its name: .tra or .tou in any case; nothing for others.
std::optional<Kind> kindOf(std::string_view name);

// The ride details beside a training file on the disk: NAME.TRD in the case
// NAME.TRA has, else in any case; empty when there is none.
std::filesystem::path companionOf(const std::filesystem::path& training);

// The column names (UTF-8).
std::vector<std::string> header(Kind kind, bool details);

// How an export went: the lines for stderr (German, "NAME: why"), and
// whether standard output took every byte.
struct Outcome {
  std::vector<std::string> problems;
  bool written = true;
  bool ok() const { return problems.empty() && written; }
};

// Writes the file as CSV to out. A file that cannot be opened writes
// nothing; one that ends inside a record gives its complete records.
// shown is the name the problems name the file by.
Outcome exportFile(const std::filesystem::path& file, Kind kind, std::string_view shown, std::FILE* out);

}  // namespace zk::exporter
