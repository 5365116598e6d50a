/*
 * Decides which tours a search finds. makeQuery turns the typed term into a TourQuery once: it
 * upper-cases the term, splits a route pair at its slash and reads a length sign and limit.
 * tourMatch then tests each record against that query. For text criteria it first asks
 * SearchPart::mayBeIn and only then builds a Raised, which joins and upper-cases one or two
 * fields. Criterion 6 compares the rounded length with the limit instead.
 */
#include "tours/tourmatch.h"

#include <array>
#include <cmath>
#include <cstring>

#include "datafile/datafile.h"

namespace zk {

namespace {

// Each byte is looked up as unsigned char, so bytes above 127 index the table in range. The end
// pointer is returned so that a second call can continue right behind the first.
char* upperInto(std::string_view from, char* to) {
  for (char c : from) *to++ = searchCapitals[static_cast<unsigned char>(c)];
  return to;
}

// One or two fields joined and upper-cased: on the stack when they are as
// long as the form makes them, so a record is tested without allocating.
class Raised {
 public:
  // The text goes to local_ up to 256 bytes and to heap_ beyond that. text_ points into whichever
  // buffer was used, which is why copying is deleted: a copy would still point into the original's
  // buffer.
  explicit Raised(std::string_view a, std::string_view b = {}) {
    const std::size_t n = a.size() + b.size();
    char* at = local_;
    if (n > sizeof local_) {
      heap_.resize(n);
      at = heap_.data();
    }
    // The inner call writes a and returns its end, and the outer call writes b directly there. The
    // two fields are joined without a separator, so a part can match across the seam.
    upperInto(b, upperInto(a, at));
    text_ = std::string_view(at, n);
  }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

  // The part, already upper-cased, occurs in the text; an empty one nowhere.
  bool holds(std::string_view part) const { return !part.empty() && text_.find(part) != std::string_view::npos; }

 private:
  char local_[256];
  std::string heap_;
  std::string_view text_;
};

// Only spaces are dropped, not tabs; leading blanks stay.
std::string_view dropTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A term without '<' or '>' finds nothing. A length that does not round into 16 bits also finds
// nothing.
bool lengthMatches(const TourQuery& q, std::string_view length) {
  if (q.sign != '<' && q.sign != '>') return false;
  auto len = roundLength(fieldvalue(length));
  if (!len) return false;
  return q.sign == '<' ? static_cast<float>(*len) < q.limit : static_cast<float>(*len) > q.limit;
}

}  // namespace

// An empty part makes holds false whatever the text.
bool contains(std::string_view text, std::string_view part) { return Raised(text).holds(searchUpper(part)); }

std::optional<int16_t> roundLength(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = std::round(value);                                                        // halves away from zero ...
  // fabs makes the half test work below zero too: for -2.5 the difference is -0.5.
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);  // ... but to even
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

// Only criteria 3 and 6 derive more than the upper-cased term.
TourQuery makeQuery(int field, std::string_view term) {
  TourQuery q;
  q.field = field;
  term = dropTrailingBlanks(term);
  q.term = SearchPart(searchUpper(term));
  if (field == 3) {
    auto slash = term.find('/');
    // Only the first slash splits, so "Ulm / Wien" gives "ULM " and " WIEN", blanks kept. A second
    // slash stays in toplace.
    if (slash != std::string_view::npos) {
      q.hasPair = true;
      q.fromplace = SearchPart(searchUpper(term.substr(0, slash)));
      q.toplace = SearchPart(searchUpper(term.substr(slash + 1)));
    }
  } else if (field == 6) {
    q.sign = term.empty() ? '\0' : term.front();
    // For "<100" this gives sign '<' and limit fieldvalue("100"). With any other first character
    // the whole term is read, though lengthMatches then rejects it.
    q.limit = (q.sign == '<' || q.sign == '>') ? fieldvalue(term.substr(1)) : fieldvalue(term);
  }
  return q;
}

// A field missing from a short record reads as empty instead of going out of range.
bool tourMatch(const TourQuery& q, std::span<const std::string_view> rec) {
  using namespace tourfield;
  auto field = [&](int i) {
    return i < static_cast<int>(rec.size()) ? rec[static_cast<std::size_t>(i)] : std::string_view();
  };
  // The fields joined and raised only for a tour that may match.
  auto holds = [&](const SearchPart& part, int a, int b = -1) {
    const std::string_view first = field(a), second = b < 0 ? std::string_view() : field(b);
    // The order matters. An empty part fails at once, and mayBeIn is checked before any Raised is
    // built, so a record that cannot match is never joined or copied.
    return !part.text.empty() && part.mayBeIn(first, second) && Raised(first, second).holds(part.text);
  };
  switch (q.field) {
    case 1: return holds(q.term, country);
    case 2: return holds(q.term, region);
    case 3: return q.hasPair && holds(q.fromplace, route1, route2) && holds(q.toplace, route1, route2);
    case 4: return holds(q.term, route1, route2);
    case 5: return holds(q.term, sights1, sights2);
    case 6: return lengthMatches(q, field(length));
    default: return false;
  }
}

// The views refer to rec's strings and are used only during this call.
bool tourMatch(const TourQuery& q, const std::vector<std::string>& rec) {
  const std::vector<std::string_view> views(rec.begin(), rec.end());
  return tourMatch(q, views);
}

}  // namespace zk
