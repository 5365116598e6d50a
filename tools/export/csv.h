// CSV as RFC 4180 writes it, for spreadsheets and scripts: UTF-8, fields
// separated by commas, quoted where they hold a comma, a double quote or a
// line end, each line ended by CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zk::csv {

// A field of a data file as the CSV holds it: its code page 437 text in
// UTF-8, without the blanks that pad it to its mask.
std::string text(std::string_view field);
// A number with a decimal point: "  12.5" and "12,5" are 12.5; anything
// that is no number stays as typed.
std::string number(std::string_view field);
// A date as ISO 8601 (yyyy-mm-dd) when the program can read it
// ("5.4.26" is 2026-04-05); anything else as typed.
std::string date(std::string_view field);

// One line of fields, quoted where they need it.
std::string line(const std::vector<std::string>& fields);

// Lines gathered and written in large pieces to a stream.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) {}
  void add(const std::vector<std::string>& fields);
  // Writes what is left; false when the stream would not take every byte.
  bool flush();
  bool failed() const { return failed_; }

 private:
  std::FILE* out_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace zk::csv
