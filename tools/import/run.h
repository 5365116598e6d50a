// One run of the import: the activity files read one after the other, the
// rides of each appended to the training file under its lock, one line per
// file. The lock is taken for one activity file at a time, so the program
// can save a record while a long import runs.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/activity.h"
#include "import/input.h"
#include "import/options.h"
#include "import/report.h"
#include "import/sources.h"
#include "import/trainingfile.h"

namespace zk::importer {

class ImportRun {
 public:
  // stop becomes non-zero when the user asks the run to end (a signal): the
  // file being read is finished, the rest left out.
  ImportRun(const Options& options, const volatile std::sig_atomic_t& stop);

  // The exit status: 0, or 1 when a file could not be read or the training
  // file could not be written.
  int execute(const std::vector<Source>& sources);

 private:
  // A ride of the file being read that is to be appended.
  struct Ride {
    std::size_t part;  // its place in the file's line
    std::vector<std::string> fields;
    const Activity* activity;
  };

  // How far the appending of one activity file's rides got.
  enum class Stage { opening, writing, syncing };

  bool open(Report& report);
  void importSource(const Source& source, Report& report);
  // The part of the file's line for an activity that is no ride to append;
  // empty when it is one (its fields then in fields).
  std::string screen(const Activity& a, const Source& source, std::vector<std::string>& fields);
  // Appends the rides of one file (or shows them, on a probe) and fills in
  // their parts of the line.
  void store(const std::vector<Ride>& rides, std::vector<std::string>& parts);
  void append(const std::vector<Ride>& rides, std::vector<std::string>& parts);
  // Ends the run after a failure of the training file at that stage.
  void giveUp(Stage stage, int number, const std::vector<Ride>& rides, std::vector<std::string>& parts,
              std::size_t done);
  std::string notWritten() const;
  // The part of a ride already in the file, counted as such.
  std::string duplicate(const Ride& ride);
  // The part of a ride appended (or, on a probe, one that would be),
  // counted and known from now on.
  std::string taken(const Ride& ride);

  const Options& options_;
  const volatile std::sig_atomic_t& stop_;
  const std::int64_t now_;
  std::optional<TrainingFile> file_;
  std::optional<FileStamp> seen_;     // the training file as this run last read or wrote it
  std::optional<AppendedFile> left_;  // the training file as this run's last appender left it
  KnownRecords known_;
  Counts counts_;
  std::vector<std::string> probed_;   // the records a probe shows under the file's line
  std::optional<std::string> fatal_;  // why the training file cannot take more records
  InputBuffer buffer_;                // an activity file's bytes, its memory kept from one file to the next
};

// A German text for a run-time error number of the training file: the
// program's text of the error said of a file, in UTF-8.
std::string trainingFileError(int number);

}  // namespace zk::importer
