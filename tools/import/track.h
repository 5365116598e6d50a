// What the samples of a recording give (the track points of GPX and TCX,
// the record messages of FIT) where the device's own totals are missing:
// distance, elapsed and moving time, climbing, the highest point, heart
// rate and power.
#pragma once

#include <cstddef>
#include <optional>

namespace zk::importer {

// Slower than 1 km/h counts as standing still.
constexpr double movingSpeed = 1.0 / 3.6;
// Elevation changes are counted once they reach this many metres from the
// last point counted, so that the noise of a GPS or barometer does not add
// up to climbing.
constexpr double climbHysteresis = 5;

// One sample; what it lacks is absent.
struct Sample {
  std::optional<double> time;      // seconds, any epoch
  std::optional<double> lat, lon;  // degrees
  std::optional<double> distance;  // metres from the start, as the device counted them
  std::optional<double> speed;     // metres per second, as the device measured it
  std::optional<double> elevation;
  std::optional<double> heartRate;
  std::optional<double> power;
};

// Sums over the samples of a recording, given in their order. Distance,
// moving time and climbing run between the samples of one segment.
class TrackStats {
 public:
  void add(const Sample& s);
  // The next sample starts a new segment (a GPX track segment).
  void newSegment() {
    prev_.reset();
    level_.reset();
  }

  std::size_t samples() const { return samples_; }
  double distance() const { return distance_; }
  // From the first sample with a time to the last; nothing without two.
  std::optional<double> elapsed() const;
  // The time between two samples of a segment at more than movingSpeed:
  // their distance (the device's, else the great circle between their
  // positions, else the device's speed at the second) over their time.
  double moving() const { return moving_; }
  bool timed() const { return first_.has_value(); }
  std::optional<double> firstTime() const { return first_; }
  std::optional<double> lastTime() const { return last_; }
  // Nothing without elevations.
  std::optional<double> ascent() const;
  std::optional<double> descent() const;
  std::optional<double> highest() const { return highest_; }
  // The mean of the samples that have a value (heart rates above 0; every
  // power value, 0 included, as a coasting rider pedals none), and the
  // largest.
  std::optional<double> heartRateAvg() const;
  std::optional<double> heartRateMax() const { return hrMax_; }
  std::optional<double> powerAvg() const;
  std::optional<double> powerMax() const { return powerMax_; }

 private:
  void climb(double elevation);

  std::optional<Sample> prev_;
  std::size_t samples_ = 0, timed_ = 0;
  double distance_ = 0, moving_ = 0;
  std::optional<double> first_, last_;
  std::optional<double> level_;  // the elevation last counted in this segment
  double ascent_ = 0, descent_ = 0;
  std::optional<double> highest_;
  double hrSum_ = 0, powerSum_ = 0;
  std::size_t hrCount_ = 0, powerCount_ = 0;
  std::optional<double> hrMax_, powerMax_;
};

}  // namespace zk::importer
