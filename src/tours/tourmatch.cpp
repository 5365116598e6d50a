#include "tours/tourmatch.h"

#include <cmath>

#include "datafile/datafile.h"
#include "platform/cp437.h"

namespace zk {

// The search raises ñ as well, but leaves æ as it is.
uint8_t searchcap(uint8_t c) {
  if (c == 0xA4) return 0xA5;  // ñ
  if (c == 0x91) return c;     // æ
  return cp437::capital(c);
}

std::string searchupper(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(searchcap(static_cast<uint8_t>(ch)));
  return out;
}

namespace {

// Both texts already upper-cased.
bool holds(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string_view fieldof(const std::vector<std::string>& rec, int i) {
  return i < static_cast<int>(rec.size()) ? std::string_view(rec[static_cast<std::size_t>(i)]) : std::string_view();
}

std::string joined(const std::vector<std::string>& rec, int a, int b) {
  std::string s = searchupper(fieldof(rec, a));
  s += searchupper(fieldof(rec, b));
  return s;
}

std::string_view dropTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool contains(std::string_view text, std::string_view part) { return holds(searchupper(text), searchupper(part)); }

std::optional<int16_t> roundlength(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = std::round(value);                                                        // halves away from zero ...
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);  // ... but to even
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

TourQuery makequery(int field, std::string_view term) {
  TourQuery q;
  q.field = field;
  term = dropTrailingBlanks(term);
  q.term = searchupper(term);
  if (field == 3) {
    auto slash = term.find('/');
    if (slash != std::string_view::npos) {
      q.haspair = true;
      q.fromplace = searchupper(term.substr(0, slash));
      q.toplace = searchupper(term.substr(slash + 1));
    }
  } else if (field == 6) {
    q.sign = term.empty() ? 0 : term.front();
    q.limit = (q.sign == '<' || q.sign == '>') ? fieldvalue(term.substr(1)) : fieldvalue(term);
  }
  return q;
}

bool tourmatch(const TourQuery& q, const std::vector<std::string>& rec) {
  using namespace tourfield;
  switch (q.field) {
    case 1: return holds(searchupper(fieldof(rec, country)), q.term);
    case 2: return holds(searchupper(fieldof(rec, region)), q.term);
    case 3: {
      if (!q.haspair) return false;
      std::string route = joined(rec, route1, route2);
      return holds(route, q.fromplace) && holds(route, q.toplace);
    }
    case 4: return holds(joined(rec, route1, route2), q.term);
    case 5: return holds(joined(rec, sights1, sights2), q.term);
    case 6: {
      if (q.sign != '<' && q.sign != '>') return false;
      auto len = roundlength(fieldvalue(fieldof(rec, length)));
      if (!len) return false;
      return q.sign == '<' ? *len < q.limit : *len > q.limit;
    }
    default: return false;
  }
}

}  // namespace zk
