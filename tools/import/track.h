// What the samples of a recording give (the track points of GPX and TCX,
// the record messages of FIT) where the device's own totals are missing:
// distance, elapsed and moving time, climbing, the highest point, heart
// rate and power.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>

namespace zk::importer {

struct Measured;

// Slower than 1 km/h counts as standing still.
constexpr double movingSpeed = 1.0 / 3.6;
// Elevation changes are counted once they reach this many metres from the
// last point counted, so that the noise of a GPS or barometer does not add
// up to climbing.
constexpr double climbHysteresis = 5;

// One sample. A value it lacks is none (not a number): a ride has tens of
// thousands of samples, and plain numbers keep their handling cheap.
struct Sample {
  static constexpr double none = std::numeric_limits<double>::quiet_NaN();
  double time = none;      // seconds, any epoch
  double lat = none;       // degrees
  double lon = none;       //
  double distance = none;  // metres from the start, as the device counted them
  double speed = none;     // metres per second, as the device measured it
  double elevation = none;
  double heartRate = none;
  double power = none;
};
// Whether a value of a sample is there.
inline bool known(double value) { return value == value; }

// The climbing of a sequence of elevations in any unit (metres, or the
// fifths of a metre FIT counts in): a change counts once it reaches the
// hysteresis from the level last counted.
template <class T>
class Climb {
 public:
  explicit Climb(T hysteresis) : hysteresis_(hysteresis) {}
  void add(T elevation) {
    if (!any_ || elevation > highest_) highest_ = elevation;
    any_ = true;
    if (!level_) {
      level_ = elevation;
    } else if (elevation - *level_ >= hysteresis_) {
      up_ += elevation - *level_;
      level_ = elevation;
    } else if (*level_ - elevation >= hysteresis_) {
      down_ += *level_ - elevation;
      level_ = elevation;
    }
  }
  // The next elevation starts afresh (a new segment of a track).
  void restart() { level_.reset(); }
  // Nothing without elevations.
  std::optional<T> ascent() const { return any_ ? std::optional(up_) : std::nullopt; }
  std::optional<T> descent() const { return any_ ? std::optional(down_) : std::nullopt; }
  std::optional<T> highest() const { return any_ ? std::optional(highest_) : std::nullopt; }

 private:
  T hysteresis_;
  std::optional<T> level_;
  T up_{}, down_{}, highest_{};
  bool any_ = false;
};

// Values added up and counted, the largest kept.
template <class T>
struct Tally {
  T sum{};
  std::size_t count = 0;
  T largest{};
  void add(T v) {
    sum += v;
    if (count++ == 0 || v > largest) largest = v;
  }
  std::optional<double> mean() const {
    return count > 0 ? std::optional(static_cast<double>(sum) / static_cast<double>(count)) : std::nullopt;
  }
  std::optional<T> max() const { return count > 0 ? std::optional(largest) : std::nullopt; }
};

// Sums over the samples of a recording, given in their order. Distance,
// moving time and climbing run between the samples of one segment.
class TrackStats {
 public:
  void add(const Sample& s);
  // The next sample starts a new segment (a GPX track segment).
  void newSegment() {
    hasPrev_ = false;
    climb_.restart();
  }

  std::size_t samples() const { return samples_; }
  double distance() const { return distance_; }
  // From the first sample with a time to the last; nothing without two.
  std::optional<double> elapsed() const;
  // The time between two samples of a segment at more than movingSpeed:
  // their distance (the device's, else the great circle between their
  // positions, else the device's speed at the second) over their time.
  double moving() const { return moving_; }
  // Whether two samples of a segment had a distance or a speed to tell it.
  bool movingKnown() const { return movingKnown_; }
  bool timed() const { return timed_ > 0; }
  std::optional<double> firstTime() const { return given(first_); }
  std::optional<double> lastTime() const { return given(last_); }
  // Nothing without elevations.
  std::optional<double> ascent() const { return climb_.ascent(); }
  std::optional<double> descent() const { return climb_.descent(); }
  std::optional<double> highest() const { return climb_.highest(); }
  // The mean of the samples that have a value (heart rates above 0; every
  // power value, 0 included, as a coasting rider pedals none), and the
  // largest.
  std::optional<double> heartRateAvg() const { return hr_.mean(); }
  std::optional<double> heartRateMax() const { return hr_.max(); }
  std::optional<double> powerAvg() const { return power_.mean(); }
  std::optional<double> powerMax() const { return power_.max(); }
  // All of it as an activity's measured values; what the samples do not
  // tell is absent.
  Measured figures() const;

 private:
  static std::optional<double> given(double v) { return known(v) ? std::optional(v) : std::nullopt; }

  // Plain numbers, none for what is not known yet: add() runs for every
  // sample of a ride.
  Sample prev_;
  bool hasPrev_ = false;
  std::size_t samples_ = 0, timed_ = 0;
  double distance_ = 0, moving_ = 0;
  bool movingKnown_ = false;
  double first_ = Sample::none, last_ = Sample::none;
  Climb<double> climb_{climbHysteresis};
  Tally<double> hr_, power_;
};

}  // namespace zk::importer
