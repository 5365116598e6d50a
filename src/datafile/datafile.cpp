#include "datafile/datafile.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "datafile/appender.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace zk {

namespace {

// The longest text a string can hold.
constexpr std::size_t maxField = 32767;

// The bytes an unquoted field stops at: its ends, and the ones it drops.
constexpr std::array<bool, 256> unquotedStops = [] {
  std::array<bool, 256> stops{};
  for (char c : {',', '\r', ctrlZ, '\n', '\t'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

std::size_t findStop(std::string_view w, std::size_t i) {
  while (i < w.size() && !unquotedStops[static_cast<unsigned char>(w[i])]) ++i;
  return i;
}

bool afterQuote(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::span<const std::string_view> RecordReader::read(int n) {
  const auto count = static_cast<std::size_t>(n > 0 ? n : 0);
  if (views_.size() < count) {
    views_.resize(count);
    own_.resize(count);
  }
  count_ = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (quotedInWindow(k)) continue;
    const std::string_view w = skipBlanks(k);
    if (w.empty() || w[0] == ctrlZ) raiseError(err::inputPastEnd);
    if (w[0] == '"') {
      quoted(k);
    } else {
      unquoted(k);
    }
  }
  count_ = count;
  return {views_.data(), count};
}

// The usual field, as saverecord writes it: a quote right at the start, the
// closing quote and the comma or CR LF behind it all in the window.
bool RecordReader::quotedInWindow(std::size_t k) {
  const std::string_view w = f_.window();
  if (w.empty() || w[0] != '"') return false;
  const std::size_t close = w.find('"', 1);
  if (close == std::string_view::npos || close - 1 > maxField || close + 2 >= w.size()) return false;
  std::size_t end = close + 1;
  if (w[end] == ',') {
    ++end;
  } else if (w[end] == '\r' && w[end + 1] == '\n') {
    end += 2;
  } else {
    return false;
  }
  views_[k] = w.substr(1, close - 1);
  f_.take(end);
  ended(w[close + 1] == ',' ? DataEnd::Last::comma : DataEnd::Last::lineEnd);
  return true;
}

void RecordReader::ended(DataEnd::Last how) {
  lastEnd_ = how;
  lastAfter_ = f_.offset();
}

bool RecordReader::atEnd() {
  if (f_.window().empty()) more(count_);
  return atend(f_);
}

bool RecordReader::more(std::size_t done) {
  for (std::size_t k = 0; k < done; ++k) {
    // A view that is not its own copy points into the buffer.
    if (views_[k].data() != own_[k].data()) {
      own_[k].assign(views_[k]);
      views_[k] = own_[k];
    }
  }
  return f_.more();
}

std::string_view RecordReader::skipBlanks(std::size_t done) {
  for (;;) {
    const std::string_view w = f_.window();
    std::size_t i = 0;
    while (i < w.size() && w[i] == ' ') ++i;
    f_.take(i);
    if (i < w.size()) return w.substr(i);
    if (!more(done)) return {};
  }
}

// Everything up to the next quote, which the window may not hold yet: the
// search goes on where it stopped after each block read.
void RecordReader::quoted(std::size_t k) {
  std::string_view w = f_.window();
  std::size_t close = w.find('"', 1);
  while (close == std::string_view::npos) {
    if (w.size() - 1 > maxField) raiseError(err::stringTooLong);
    const std::size_t searched = w.size();
    const bool added = more(k);
    w = f_.window();
    // The end of the file ends the field too.
    close = added ? w.find('"', searched) : w.size();
  }
  if (close - 1 > maxField) raiseError(err::stringTooLong);
  views_[k] = w.substr(1, close - 1);
  const bool closed = close < w.size();
  f_.take(closed ? close + 1 : close);
  ended(closed ? DataEnd::Last::quote : DataEnd::Last::openQuote);
  endOfField(k + 1, true);
}

void RecordReader::unquoted(std::size_t k) {
  std::string_view w = f_.window();
  std::size_t stop = findStop(w, 0);
  while (stop == w.size()) {
    if (w.size() > maxField) raiseError(err::stringTooLong);
    if (!more(k)) break;
    w = f_.window();
    stop = findStop(w, stop);
  }
  w = f_.window();
  if (stop < w.size() && (w[stop] == '\n' || w[stop] == '\t')) {
    spill(k, stop);
  } else {
    if (stop > maxField) raiseError(err::stringTooLong);
    views_[k] = w.substr(0, stop);
    f_.take(stop);
  }
  ended(DataEnd::Last::unquoted);
  endOfField(k + 1, false);
}

// An unquoted field with bytes to drop: collected piece by piece.
void RecordReader::spill(std::size_t k, std::size_t upTo) {
  if (upTo > maxField) raiseError(err::stringTooLong);
  std::string& field = own_[k];
  field.assign(f_.window().substr(0, upTo));
  f_.take(upTo);
  for (;;) {
    const std::string_view w = f_.window();
    if (w.empty()) {
      if (!more(k)) break;
      continue;
    }
    if (w[0] == '\n' || w[0] == '\t') {
      f_.take(1);
      continue;
    }
    const std::size_t stop = findStop(w, 0);
    if (stop == 0) break;
    if (field.size() + stop > maxField) raiseError(err::stringTooLong);
    field.append(w.substr(0, stop));
    f_.take(stop);
  }
  views_[k] = field;
}

// What follows a field: after a closing quote blanks, tabs and line feeds
// are passed over; then a comma is taken, or a CR with one LF after it.
void RecordReader::endOfField(std::size_t done, bool quotedField) {
  for (;;) {
    const std::string_view w = f_.window();
    std::size_t i = 0;
    if (quotedField) {
      while (i < w.size() && afterQuote(w[i])) ++i;
      f_.take(i);
    }
    if (i == w.size()) {
      if (!more(done)) return;
      continue;
    }
    if (w[i] == ',') {
      f_.take(1);
      ended(DataEnd::Last::comma);
    } else if (w[i] == '\r') {
      f_.take(1);
      takeLineFeed(done);
      ended(DataEnd::Last::lineEnd);
    }
    return;
  }
}

void RecordReader::takeLineFeed(std::size_t done) {
  if (f_.window().empty() && !more(done)) return;
  if (f_.window()[0] == '\n') f_.take(1);
}

DataEnd dataEnd(InFile& f) {
  DataEnd end;
  RecordReader in(f);
  while (!in.atEnd()) {
    in.read(1);
    ++end.fields;
  }
  end.last = in.lastEnd();
  end.after = in.lastAfter();
  // atend stopped before white space and then the mark, or the end.
  while (isEndWhite(f.peek())) f.get();
  if (f.peek() == ctrlZ) end.mark = f.offset();
  return end;
}

std::string readfield(InFile& f) { return std::string(RecordReader(f).read(1)[0]); }

bool atend(InFile& f) {
  int c = f.peek();
  if (c < 0 || c == ctrlZ) return true;
  if (!isEndWhite(c)) return false;
  // White space behind the last record is the end too; before a further
  // record it is read as it always was.
  c = f.peekPast(endWhite);
  return c < 0 || c == ctrlZ;
}

std::vector<std::string> readrecord(InFile& f, int n) {
  RecordReader in(f);
  const auto fields = in.read(n);
  return std::vector<std::string>(fields.begin(), fields.end());
}

std::string encodeRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += '"';
    // A quote would end the field early and shift every later one.
    for (char c : fields[i]) out += (c == '"') ? '\'' : c;
    out += '"';
  }
  out += "\r\n";
  return out;
}

void saverecord(const Disk& disk, std::string_view filename, const std::vector<std::string>& fields) {
  RecordAppender out(disk.resolve(filename));
  out.append(encodeRecord(fields));
  out.finish();
}

float fieldvalue(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;

  // Copy the longest prefix that still forms a number.
  std::string num;
  if (i < n && (text[i] == '+' || text[i] == '-')) num += text[i++];
  bool digits = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    num += text[i++];
    digits = true;
  }
  if (i < n && text[i] == '.') {
    num += text[i++];
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      num += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0.0f;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    std::string expo = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) expo += text[j++];
    bool expdigits = false;
    while (j < n && text[j] >= '0' && text[j] <= '9') {
      expo += text[j++];
      expdigits = true;
    }
    if (expdigits) num += expo;
  }

  double v = std::strtod(num.c_str(), nullptr);
  // A value beyond single precision is held at its largest value.
  constexpr double top = std::numeric_limits<float>::max();
  if (!(v <= top)) v = top;
  if (!(v >= -top)) v = -top;
  return static_cast<float>(v);
}

bool namematch(std::string_view wanted, std::string_view stored) {
  // compare counts positions beyond the end of a shorter text as blanks.
  return compareText(wanted, stored, 1, 24, 1) == -1;
}

}  // namespace zk
