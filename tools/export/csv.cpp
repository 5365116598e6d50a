/*
 * Turns raw fields of a data file into UTF-8 CSV values and lines, and buffers those lines for a
 * stdio stream. text, number and date each take one field, drop its padding spaces and return a
 * value; line joins values with commas and quotes where needed. Output collects lines in pending_
 * and writes them once 64 KiB have built up. flush must be called at the end so the remainder
 * reaches the stream, and failed_ stays set once any write or fflush has failed.
 */
#include "export/csv.h"

#include "datafile/dates.h"
#include "platform/cp437.h"

namespace zk::csv {

namespace {

// Output::add writes once pending_ reaches 65536 bytes.
constexpr std::size_t chunk = std::size_t{64} * 1024;

// Only spaces are stripped, not tabs, and an all-blank field gives an empty view. For "  12.5 ",
// first is 2 and the last non-blank is 5, so the length is 4 and the result is "12.5".
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point or comma among them, a sign before.
bool plainNumber(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  std::size_t digits = 0, separators = 0;
  for (char c : s) {
    if (digit(c)) {
      ++digits;
    } else if (c == '.' || c == ',') {
      ++separators;
    } else {
      return false;
    }
  }
  // A lone sign or a lone "." has no digit and fails, and so does an empty string.
  return digits > 0 && separators <= 1;
}

}  // namespace

// The padding spaces are lost first; each remaining byte then becomes its UTF-8 sequence through
// the glyph table indexed by its unsigned value, so the output may be longer than the field.
std::string text(std::string_view field) {
  std::string out;
  for (char c : trimmed(field)) {
    // A line end or a tab inside a quoted field is the text's own; the
    // other control bytes are the pictures the program shows for them.
    if (c == '\t' || c == '\r' || c == '\n') {
      out += c;
    } else {
      cp437::appendUtf8(out, cp437::glyphs[static_cast<unsigned char>(c)]);
    }
  }
  return out;
}

std::string number(std::string_view field) {
  const std::string_view t = trimmed(field);
  // Anything else, such as "12 km", goes through text, which does its own trimming.
  if (!plainNumber(t)) return text(field);
  std::string out(t);
  for (char& c : out) {
    // Only the separator changes and a sign stays, so "-12,5" becomes "-12.5".
    if (c == ',') c = '.';
  }
  return out;
}

std::string date(std::string_view field) {
  if (const auto d = readDate(field)) return isoDate(*d);
  return text(field);
}

std::string line(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& f = fields[i];
    // Only a comma, a quote, CR or LF forces quotes; a tab or a leading space does not.
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      // Each quote is doubled inside the quotes: a"b becomes "a""b".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  // An empty vector still gives a line holding only CR LF.
  return out + "\r\n";
}

void Output::add(const std::vector<std::string>& fields) {
  pending_ += line(fields);
  if (pending_.size() >= chunk) flush();
}

bool Output::flush() {
  // After a short write pending_ is cleared anyway, so those bytes are dropped, not retried.
  // fflush runs even when nothing was pending.
  if (!pending_.empty() && std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size()) failed_ = true;
  pending_.clear();
  if (std::fflush(out_) != 0) failed_ = true;
  // failed_ is never reset, so a failure during an earlier add still makes the final flush return
  // false.
  return !failed_;
}

}  // namespace zk::csv
