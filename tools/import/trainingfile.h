// The training or tour file the records go to, the companion of ride
// details beside a training file, and the records already in the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/appender.h"
#include "platform/disk.h"
#include "platform/files.h"

namespace zk::importer {

// The file as the program itself names it: through a drive whose root is
// the file's folder, so that "training.tra" finds an existing TRAINING.TRA
// exactly as the program's own saving would.
struct TrainingFile {
  Disk disk;
  std::string dosname;         // "D:TRAINING.TRA", code page 437
  std::filesystem::path host;  // the file on the host
};

// Error 76 when the folder does not exist or cannot be named that way, 64
// for a file name the program cannot name.
TrainingFile locateTrainingFile(const std::filesystem::path& path);
// The companion of ride details (NAME.TRD) of a training file, in the case
// of the training file as it stands on the disk, or as it was named when
// it does not exist yet.
TrainingFile locateCompanion(const TrainingFile& training);

// What makes two records the same ride or tour: the fields compared, of
// how many a record has. A ride: every field but the remark; a tour: the
// figures of its track (length, when ridden, climbing), which the user
// does not fill in by hand.
struct Identity {
  int fields;
  std::vector<std::size_t> compared;
  bool same(const std::vector<std::string>& a, const std::vector<std::string>& b) const;
};
extern const Identity rideIdentity, tourIdentity;

// The stamp of the file as it is now; nothing when there is none.
std::optional<FileStamp> stampOf(const std::filesystem::path& host);

// The rides of a training file, each kept as a 64-bit hash of the fields
// that make a ride (all but the remark): enough to recognise a ride the
// import would write again at eight bytes a record, however large the
// file is.
class KnownRecords {
 public:
  explicit KnownRecords(const Identity& identity = rideIdentity) : identity_(&identity) {}
  // Reads every record of the file, forgetting what was known before. A
  // missing file holds none; a record cut short at the file's end is none.
  void read(const TrainingFile& file);
  bool contains(const std::vector<std::string>& fields) const;
  // A record appended in this run.
  void add(const std::vector<std::string>& fields);
  std::size_t size() const { return inFile_.size() + added_.size(); }
  const Identity& identity() const { return *identity_; }

  // The hash of the fields that make a record's identity.
  std::uint64_t key(const std::vector<std::string>& fields) const;

 private:
  const Identity* identity_;
  std::vector<std::uint64_t> inFile_;  // sorted
  std::vector<std::uint64_t> added_;   // sorted
};

}  // namespace zk::importer
