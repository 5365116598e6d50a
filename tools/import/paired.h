// The records of one activity file appended to the training or tour file
// and, beside a training file, the rides' detail lines to its companion:
// the record's file is locked first, then the companion, and the two are
// written both or neither.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "datafile/appender.h"

namespace zk::importer {

// Each file as the last run's appender left it (see RecordAppender::left).
struct KnownEnds {
  std::optional<AppendedFile> records, details;
};

class PairedAppender {
 public:
  // Takes the locks, the companion's only when it is given. ends holds the
  // files as the last run left them. failedDetails, when given, tells
  // after an error whether it came from the companion.
  PairedAppender(const std::filesystem::path& records, const std::filesystem::path* details, KnownEnds& ends,
                 bool* failedDetails = nullptr);
  // Without finish(): both files are put back as they were.
  ~PairedAppender();
  PairedAppender(const PairedAppender&) = delete;
  PairedAppender& operator=(const PairedAppender&) = delete;

  // The record's file as its lock found it.
  const FileStamp& found() const { return records_->found(); }
  // A record and its detail line (none for an empty one). When either
  // cannot be written, both files are put back as they were before the
  // run and the error is raised.
  void append(std::string_view record, std::string_view detail);
  // Syncs both files to the disk, then releases them, the companion first;
  // ends then holds them as they were left. When a sync fails, both are
  // put back as they were before the run and the error is raised.
  void finish();

 private:
  // Runs step; an error puts both files back and is raised again.
  template <class Step>
  void both(bool details, Step step);
  void rollback();

  KnownEnds& ends_;
  bool* failedDetails_;
  std::optional<RecordAppender> records_, details_;
  bool finished_ = false;
};

}  // namespace zk::importer
