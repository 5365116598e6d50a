// One run of the import: the activity files read one after the other, their
// rides appended to the training file under its lock, one line per file.
#pragma once

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "import/activity.h"
#include "import/options.h"
#include "import/report.h"
#include "import/sources.h"
#include "import/trainingfile.h"
#include "platform/files.h"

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
  bool open(Report& report);
  void importSource(const Source& source, Report& report);
  // The part of the file's line for one activity.
  std::string importActivity(const Activity& a, const Source& source);
  int close(Report& report);

  const Options& options_;
  const volatile std::sig_atomic_t& stop_;
  std::optional<TrainingFile> file_;
  std::optional<RecordAppender> out_;  // none on a probe
  KnownRecords known_;
  Counts counts_;
  std::vector<std::string> probed_;  // the records a probe shows under the file's line
  std::optional<int> writeError_;
};

// A German text for a run-time error number of the training file.
std::string trainingFileError(int number);

}  // namespace zk::importer
