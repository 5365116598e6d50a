/*
 * Sums up a recording sample by sample: distance and moving time run between neighbouring samples
 * of one segment, and figures() turns the sums into Measured values.
 */
#include "import/track.h"

#include <algorithm>

#include "import/activity.h"

namespace zk::importer {

namespace {

// The distance between two samples: the device's count, else the great
// circle between their positions; none without either.
double between(const Sample& a, const Sample& b) {
  // Clamped at 0, so a device counter that goes backwards adds nothing.
  if (known(a.distance) && known(b.distance)) return std::max(0.0, b.distance - a.distance);
  if (known(a.lat) && known(a.lon) && known(b.lat) && known(b.lon)) return greatCircle(a.lat, a.lon, b.lat, b.lon);
  return Sample::none;
}

}  // namespace

void TrackStats::add(const Sample& s) {
  ++samples_;
  if (known(s.time)) {
    // The first sample that has a time sets first_.
    if (timed_++ == 0) first_ = s.time;
    last_ = s.time;
  }
  if (hasPrev_) {
    const double d = between(prev_, s);
    if (known(d)) distance_ += d;
    // A missing time on either side makes dt not a number, so the comparison fails and the gap is
    // skipped.
    if (const double dt = s.time - prev_.time; dt > 0) {
      // For example, 10 m in 5 s is 2 m/s, above movingSpeed (about 0.28 m/s), so 5 s count as
      // moving.
      const double speed = known(d) ? d / dt : s.speed;
      movingKnown_ = movingKnown_ || known(speed);
      if (speed > movingSpeed) moving_ += dt;
    }
  }
  if (known(s.elevation)) climb_.add(s.elevation);
  if (s.heartRate > 0) hr_.add(s.heartRate);
  // A missing power is not a number and fails this test.
  if (s.power >= 0) power_.add(s.power);
  prev_ = s;
  hasPrev_ = true;
}

Measured TrackStats::figures() const {
  Measured m;
  m.elapsed = elapsed();
  if (movingKnown_) m.moving = moving_;
  m.ascent = ascent();
  m.descent = descent();
  m.highest = highest();
  m.hrAvg = heartRateAvg();
  m.hrMax = heartRateMax();
  m.powerAvg = powerAvg();
  m.powerMax = powerMax();
  return m;
}

std::optional<double> TrackStats::elapsed() const {
  if (timed_ < 2) return std::nullopt;
  return last_ - first_;
}

}  // namespace zk::importer
