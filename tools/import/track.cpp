#include "import/track.h"

#include <algorithm>

#include "import/activity.h"

namespace zk::importer {

namespace {

std::optional<double> larger(const std::optional<double>& a, double b) { return a ? std::max(*a, b) : b; }

// The distance between two samples: the device's count, else the great
// circle between their positions; nothing without either.
std::optional<double> between(const Sample& a, const Sample& b) {
  if (a.distance && b.distance) return std::max(0.0, *b.distance - *a.distance);
  if (a.lat && a.lon && b.lat && b.lon) return greatCircle(*a.lat, *a.lon, *b.lat, *b.lon);
  return std::nullopt;
}

}  // namespace

void TrackStats::add(const Sample& s) {
  ++samples_;
  if (s.time) {
    if (!first_) first_ = s.time;
    last_ = s.time;
    ++timed_;
  }
  if (prev_) {
    const std::optional<double> d = between(*prev_, s);
    if (d) distance_ += *d;
    if (const double dt = prev_->time && s.time ? *s.time - *prev_->time : 0; dt > 0) {
      const std::optional<double> speed = d ? std::optional(*d / dt) : s.speed;
      if (speed && *speed > movingSpeed) moving_ += dt;
    }
  }
  if (s.elevation) climb(*s.elevation);
  if (s.heartRate && *s.heartRate > 0) {
    hrSum_ += *s.heartRate;
    ++hrCount_;
    hrMax_ = larger(hrMax_, *s.heartRate);
  }
  if (s.power && *s.power >= 0) {
    powerSum_ += *s.power;
    ++powerCount_;
    powerMax_ = larger(powerMax_, *s.power);
  }
  prev_ = s;
}

void TrackStats::climb(double elevation) {
  highest_ = larger(highest_, elevation);
  if (!level_) {
    level_ = elevation;
  } else if (elevation - *level_ >= climbHysteresis) {
    ascent_ += elevation - *level_;
    level_ = elevation;
  } else if (*level_ - elevation >= climbHysteresis) {
    descent_ += *level_ - elevation;
    level_ = elevation;
  }
}

std::optional<double> TrackStats::elapsed() const {
  if (timed_ < 2) return std::nullopt;
  return *last_ - *first_;
}

std::optional<double> TrackStats::ascent() const { return highest_ ? std::optional(ascent_) : std::nullopt; }
std::optional<double> TrackStats::descent() const { return highest_ ? std::optional(descent_) : std::nullopt; }

std::optional<double> TrackStats::heartRateAvg() const {
  if (hrCount_ == 0) return std::nullopt;
  return hrSum_ / static_cast<double>(hrCount_);
}

std::optional<double> TrackStats::powerAvg() const {
  if (powerCount_ == 0) return std::nullopt;
  return powerSum_ / static_cast<double>(powerCount_);
}

}  // namespace zk::importer
