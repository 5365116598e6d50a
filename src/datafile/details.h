// The ride details beside a training file: NAME.TRD holds, for a ride that
// zirkano-import appended to NAME.TRA, what the device measured beyond the
// six fields of the training record, one line in the data-file syntax per
// ride. A line is tied to its record by a key made of the record's six
// fields as they stand, so that the training file keeps its format and a
// line whose record is gone changes nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace zk {

namespace details {
// The fields of a line, in their order.
enum Field : int {
  key,       // the training record's key, 16 hex digits
  start,     // ISO 8601 with the UTC offset: 2023-05-14T10:30:00+02:00
  elapsed,   // seconds from the start to the end
  moving,    // seconds of riding
  ascent,    // metres
  descent,   // metres
  hrAvg,     // heart rate, beats per minute
  hrMax,     //
  powerAvg,  // watts
  powerMax,  //
  maxSpeed,  // km/h
  file,      // the activity file's name
  count
};
// A training record's fields.
inline constexpr int recordFields = 6;
}  // namespace details

// A 64-bit FNV-1a hash over fields, each given as its length (four bytes)
// and its bytes, so that no two divisions of the same bytes into fields
// hash alike.
class FieldsHash {
 public:
  void add(std::string_view field);
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

// The key of a training record: the hash of its six fields, exactly as they
// stand in the file, as 16 lower-case hex digits.
std::uint64_t recordKey(std::span<const std::string_view> record);
std::uint64_t recordKey(std::span<const std::string> record);
std::string keyText(std::uint64_t key);
// The key a line's first field holds; nothing for any other text.
std::optional<std::uint64_t> readKey(std::string_view text);

// The companion of a training file's name: the extension's last letter
// becomes D in the case it had ("LOG.TRA" -> "LOG.TRD", "log.tra" ->
// "log.trd"); everything before it stays.
std::string companionName(std::string_view trainingName);

// What a line says of a ride. Values the device did not record are absent.
struct RideDetails {
  std::string start;
  std::optional<double> elapsed, moving, ascent, descent, hrAvg, hrMax, powerAvg, powerMax, maxSpeed;
  std::string file;  // code page 437, without double quotes
};

// A number as a line holds it: a decimal point, at most `decimals`
// decimals, no trailing zeros; empty for none.
std::string detailNumber(const std::optional<double>& value, int decimals);
// The fields of the line of the record with that key.
std::vector<std::string> detailFields(std::uint64_t key, const RideDetails& d);
// A line read back; a number that cannot be read is absent.
RideDetails detailsOf(std::span<const std::string_view> line);

// Reads the lines of a details file one after the other (views valid during
// the call). A line cut short at the end of the file is none: the lines
// before it count, and the result is false.
bool forEachDetail(InFile& file, const std::function<void(std::span<const std::string_view>)>& line);

// Values of the lines by the key of their record. Each line goes to one
// record: of two records alike, the first takes the line written last.
template <class Value>
class DetailsByKey {
 public:
  void add(std::uint64_t key, Value value) { entries_.push_back({key, std::move(value), false}); }
  // After the last add.
  void sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }
  bool empty() const { return entries_.empty(); }
  // The value for a record, taken: nothing when no line (or none left) has
  // its key.
  const Value* take(std::uint64_t key) {
    auto end = std::upper_bound(entries_.begin(), entries_.end(), key,
                                [](std::uint64_t k, const Entry& e) { return k < e.key; });
    for (auto it = end; it != entries_.begin();) {
      --it;
      if (it->key != key) break;
      if (!it->taken) {
        it->taken = true;
        return &it->value;
      }
    }
    return nullptr;
  }

 private:
  struct Entry {
    std::uint64_t key;
    Value value;
    bool taken;
  };
  std::vector<Entry> entries_;
};

}  // namespace zk
