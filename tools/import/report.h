// What a run tells the user: one line per file on stdout, a summary at the
// end, and on a terminal a progress bar on stderr while many files are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zk::importer {

struct Counts {
  std::size_t files = 0;        // files (and folders) dealt with
  std::size_t appended = 0;     // records appended (or, on a probe, that would be)
  std::size_t otherSports = 0;  // activities skipped: no ride
  std::size_t known = 0;        // activities skipped: already in the file
  std::size_t unusable = 0;     // activities skipped for another reason: no date, impossible values, no ride
  std::size_t failed = 0;       // files that could not be read
  bool aborted = false;         // the run ended early
};

class Report {
 public:
  // The bar is shown only when stderr is a terminal and more than a few
  // files are to be read.
  Report(std::size_t files, bool probe);

  // "name: part; part" on stdout.
  void line(std::string_view shown, const std::vector<std::string>& parts);
  // An indented line under the last one (a record a probe would append).
  void detail(std::string_view text);
  // "zirkano-import: name: message" on stderr.
  void fatal(std::string_view name, std::string_view message);
  // The bar for `done` of the files dealt with.
  void progress(std::size_t done);
  // Takes the bar off the screen.
  void endProgress();
  void summary(const Counts& c, std::string_view trainingFile);

 private:
  void clearBar();
  std::size_t files_;
  bool probe_;
  bool bar_;
  std::string drawn_;  // the bar as it stands on the terminal
};

}  // namespace zk::importer
