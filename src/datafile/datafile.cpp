#include "datafile/datafile.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace zk {

namespace {

constexpr int ctrlZ = 26;
// The longest text a string can hold.
constexpr std::size_t maxField = 32767;

void addchar(std::string& field, int c) {
  if (field.size() >= maxField) raise(err::stringTooLong);
  field.push_back(static_cast<char>(c));
}

// A CR ends a line; one LF directly after it belongs to that line end.
void takecrlf(InFile& f) {
  f.get();
  if (f.peek() == '\n') f.get();
}

}  // namespace

std::string readfield(InFile& f) {
  while (f.peek() == ' ') f.get();
  int c = f.peek();
  if (c < 0 || c == ctrlZ) raise(err::inputPastEnd);

  std::string field;
  if (c == '"') {
    f.get();
    while ((c = f.get()) >= 0 && c != '"') addchar(field, c);
    if (c < 0) return field;
    // What may stand between the closing quote and the next field.
    for (;;) {
      c = f.peek();
      if (c == ' ' || c == '\t' || c == '\n') {
        f.get();
      } else if (c == ',') {
        f.get();
        break;
      } else if (c == '\r') {
        takecrlf(f);
        break;
      } else {
        break;
      }
    }
    return field;
  }

  while ((c = f.peek()) >= 0 && c != ',' && c != '\r' && c != ctrlZ) {
    f.get();
    if (c != '\n' && c != '\t') addchar(field, c);
  }
  if (c == ',') {
    f.get();
  } else if (c == '\r') {
    takecrlf(f);
  }
  return field;
}

bool atend(InFile& f) {
  int c = f.peek();
  if (c < 0 || c == ctrlZ) return true;
  if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  // Blank lines and blanks behind the last record, as files edited by hand
  // often have, are the end too; before a further record they are read as
  // they always were.
  c = f.peekPast(" \t\r\n");
  return c < 0 || c == ctrlZ;
}

std::vector<std::string> readrecord(InFile& f, int n) {
  std::vector<std::string> fields;
  fields.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) fields.push_back(readfield(f));
  return fields;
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
