/*
 * Keys training records and turns detail lines into values and back. recordKey hashes a record's
 * first six fields with FieldsHash, and keyText and readKey carry that hash as 16 hex digits in a
 * line's first field. detailFields writes the remaining fields and detailsOf reads them back.
 * forEachDetail reads a details file through RecordReader, hands each line's views to the caller,
 * and stops quietly at a line cut short.
 */
#include "datafile/details.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "datafile/datafile.h"
#include "platform/errors.h"

namespace zk {

namespace {

// 64 bits are 16 hex digits; keyText writes exactly that many and readKey accepts no other length.
constexpr int keyDigits = 16;

// A whole field as a number, with blanks around it allowed: "  12.5 " gives 12.5, while "", "12x"
// and "inf" give nothing, because from_chars must use every byte and the value must be finite.
std::optional<double> number(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

void FieldsHash::add(std::string_view field) {
  auto mix = [this](unsigned char b) {
    h_ ^= b;
    h_ *= 1099511628211ull;
  };
  // Four length bytes, low byte first, go ahead of the bytes, so "ab","c" and "a","bc" hash apart.
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>((field.size() >> shift) & 0xFF));
  for (char c : field) mix(static_cast<unsigned char>(c));
}

std::uint64_t recordKey(std::span<const std::string_view> record) {
  FieldsHash h;
  // A record with more than six fields is keyed by its first six only; a shorter one by all it
  // has.
  for (std::string_view f : record.first(std::min<std::size_t>(record.size(), details::recordFields))) h.add(f);
  return h.value();
}

std::uint64_t recordKey(std::span<const std::string> record) {
  FieldsHash h;
  for (const std::string& f : record.first(std::min<std::size_t>(record.size(), details::recordFields))) h.add(f);
  return h.value();
}

std::string keyText(std::uint64_t key) {
  char buf[keyDigits + 1];
  // Zero padding makes every key fill the 16 digits that readKey demands.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(key));
  return buf;
}

std::optional<std::uint64_t> readKey(std::string_view text) {
  if (text.size() != keyDigits) return std::nullopt;
  std::uint64_t key = 0;
  // Base 16 takes digits of either case but no 0x prefix, and 16 digits always fit in 64 bits.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), key, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return key;
}

std::string companionName(std::string_view trainingName) {
  std::string name(trainingName);
  // A last character that is not a lower-case letter, a digit for one, becomes upper-case D; an
  // empty name stays empty.
  if (!name.empty()) {
    char& last = name.back();
    last = last >= 'a' && last <= 'z' ? 'd' : 'D';
  }
  return name;
}

std::string detailNumber(const std::optional<double>& value, int decimals) {
  // NaN and infinities are written as an empty field, since number would not read them back.
  if (!value || !std::isfinite(*value)) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, *value);
  std::string s = buf;
  // With 3 decimals, 12.5 prints as 12.500 and trims to 12.5, and -0.0001 prints as -0.000, trims
  // to -0 and becomes 0; with 0 decimals, 42 has no point to trim.
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::vector<std::string> detailFields(std::uint64_t key, const RideDetails& d) {
  return {keyText(key),
          d.start,
          detailNumber(d.elapsed, 3),
          detailNumber(d.moving, 3),
          detailNumber(d.ascent, 0),
          detailNumber(d.descent, 0),
          detailNumber(d.hrAvg, 0),
          detailNumber(d.hrMax, 0),
          detailNumber(d.powerAvg, 0),
          detailNumber(d.powerMax, 0),
          detailNumber(d.maxSpeed, 2),
          d.file};
}

RideDetails detailsOf(std::span<const std::string_view> line) {
  RideDetails d;
  // line must hold at least details::count views, as the index is not checked.
  auto at = [&line](details::Field f) { return line[static_cast<std::size_t>(f)]; };
  d.start = std::string(at(details::start));
  d.elapsed = number(at(details::elapsed));
  d.moving = number(at(details::moving));
  d.ascent = number(at(details::ascent));
  d.descent = number(at(details::descent));
  d.hrAvg = number(at(details::hrAvg));
  d.hrMax = number(at(details::hrMax));
  d.powerAvg = number(at(details::powerAvg));
  d.powerMax = number(at(details::powerMax));
  d.maxSpeed = number(at(details::maxSpeed));
  d.file = std::string(at(details::file));
  return d;
}

bool forEachDetail(InFile& file, const std::function<void(std::span<const std::string_view>)>& line) {
  RecordReader in(file);
  try {
    while (!in.atEnd()) line(in.read(details::count));
  } catch (const RuntimeError& e) {
    // Only input past end means a line cut short: the lines before it have gone to `line`, and the
    // result is false. Any other error, one from `line` too, passes on.
    if (e.number != err::inputPastEnd) throw;
    return false;
  }
  return true;
}

}  // namespace zk
