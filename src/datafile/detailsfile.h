// The ride details beside a training file kept in step with its
// correction: a ride's line follows its record when the record is changed
// (the line gets the new record's key) or deleted (the line goes), both
// files or neither.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "datafile/recordfile.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace zk {

//   RideDetailsInStep details(disk.resolve(companionName(name)));
//   trainingFile.keepInStep(&details);
// A training file without its details file, and a ride without a line,
// change nothing here. The details file gets no backup: NAME.BAK is the
// training file's.
class RideDetailsInStep final : public Companion {
 public:
  explicit RideDetailsInStep(std::filesystem::path detailsFile) : path_(std::move(detailsFile)) {}

  void lock() override;
  void record(std::span<const std::string> before, const std::vector<std::string>* after,
              std::size_t alikeBefore) override;
  void prepare() override;
  void commit() override;
  void release() noexcept override;

 private:
  std::filesystem::path path_;
  std::optional<LockedFile> locked_;
  std::optional<RecordFile> lines_;
  std::optional<StoredRecord> line_;                 // the ride's line, when it has one
  std::optional<std::vector<std::string>> rekeyed_;  // its fields after; nothing: it goes
  std::unique_ptr<AtomicFile> out_;
};

// Which of the lines with a record's key belongs to the record that has
// alikeBefore records of the same fields before it: the first record takes
// the line written last, as the statistics and the export match them
// (DetailsByKey). Nothing when the lines run out first.
std::optional<std::size_t> lineOfRecord(std::span<const std::size_t> linesWithKey, std::size_t alikeBefore);

}  // namespace zk
