// The data-file syntax shared by training, tour and checklist files: fields
// that are double-quoted texts or unquoted texts ending at a comma or CR.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/files.h"

namespace zk {

// The end-of-file mark: the data end at it, whatever stands behind it.
inline constexpr char ctrlZ = 26;
// What may stand between the last record and the end of the data without
// being a field: blank lines and blanks, as files edited by hand often have.
inline constexpr std::string_view endWhite = " \t\r\n";
// Whether c (a byte as InFile gives it, -1 at the end) is of that white space.
inline bool isEndWhite(int c) { return c >= 0 && endWhite.find(static_cast<char>(c)) != std::string_view::npos; }

// Where the fields of a data file end, as the field reader finds them: what
// an appender needs to know to put a record behind them.
struct DataEnd {
  // How the last field ended.
  enum class Last {
    none,       // the file holds no field
    lineEnd,    // at a CR (with the LF after it): a record may follow
    comma,      // at a comma: the next field has begun
    quote,      // at its closing quote, with nothing but white space after it
    unquoted,   // unquoted, at the end of the file or at the end mark
    openQuote,  // inside quotes the file never closes
  };
  Last last = Last::none;
  std::size_t fields = 0;  // fields in the file
  off_t after = 0;         // behind the last field and the comma or line end that ended it
  off_t mark = -1;         // the end mark (Ctrl-Z) the reader stops at; -1 at the plain end
  bool operator==(const DataEnd&) const = default;
};

// Reads records without copying them: each field is a view into the file's
// buffer, or into storage of the reader's own for a field the file holds
// with line feeds or tabs to drop, or that the buffer must move on from.
// The views of a record stay valid until the next record is read, or the
// file is read by other means than atEnd.
//   RecordReader in(f);
//   while (!in.atEnd()) { auto rec = in.read(15); ... }
class RecordReader {
 public:
  explicit RecordReader(InFile& f) : f_(f) {}
  // Reads the next n fields as readfield does, with its errors.
  std::span<const std::string_view> read(int n);
  // atend, keeping the views of the record just read.
  bool atEnd();
  // How the last field read ended, and the file offset behind that end.
  DataEnd::Last lastEnd() const { return lastEnd_; }
  off_t lastAfter() const { return lastAfter_; }

 private:
  void ended(DataEnd::Last how);
  bool quotedInWindow(std::size_t k);
  std::string_view skipBlanks(std::size_t done);
  void quoted(std::size_t k);
  void unquoted(std::size_t k);
  void spill(std::size_t k, std::size_t upTo);
  void endOfField(std::size_t done, bool quotedField);
  void takeLineFeed(std::size_t done);
  // Moves the first `done` fields out of the buffer, then reads further.
  bool more(std::size_t done);

  InFile& f_;
  std::vector<std::string_view> views_;
  std::vector<std::string> own_;
  std::size_t count_ = 0;  // fields of the record just read
  DataEnd::Last lastEnd_ = DataEnd::Last::none;
  off_t lastAfter_ = 0;
};

// Reads the fields of f to its end, as readfield and atend do, and tells
// where they end: what RecordAppender needs to append behind them. f is left
// at the end mark, or at the end of the file.
DataEnd dataEnd(InFile& f);
// Reads one field; error 62 (input past end) when nothing is left.
std::string readfield(InFile& f);
// True when no character is left or the next one is Ctrl-Z, also when only
// blanks, tabs and line ends stand before that. Takes nothing.
bool atend(InFile& f);
// Reads the next n fields (6 for training, 15 for tours).
std::vector<std::string> readrecord(InFile& f, int n);
// Appends a record behind the last record of the named file (created if
// missing), whole or not at all, so that readrecord gives back every field
// unchanged; see RecordAppender, which also refuses files that end inside a
// record (error 79).
void saverecord(const Disk& disk, std::string_view filename, const std::vector<std::string>& fields);
// The bytes saverecord writes for one record.
std::string encodeRecord(const std::vector<std::string>& fields);
// Numeric value of a field: "  12.5" is 12.5, "12,5" is 12, blanks 0.
float fieldvalue(std::string_view text);
// The rider rule: the first 24 characters equal, case ignored.
bool namematch(std::string_view wanted, std::string_view stored);

}  // namespace zk
