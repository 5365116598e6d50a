// Data files on the DOS view of the disk: a buffered reader that raises the
// run-time error numbers, and writers that never damage what was stored.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace zk {

class InFile {
 public:
  // Opens a file for reading by its DOS name: 53 when it does not exist.
  InFile(const Disk& disk, std::string_view dosname);
  ~InFile();
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  // Next byte without taking it, or -1 at the end of the file.
  int peek();
  // Takes the next byte, or -1 at the end of the file.
  int get();
  bool eof() { return peek() < 0; }

 private:
  bool fill();
  std::FILE* f_ = nullptr;
  char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
};

// Appends bytes at the end of a file, creating it if needed. All or nothing:
// when a write fails part-way the file is cut back to its old length before
// the error is raised.
void appendFile(const Disk& disk, std::string_view dosname, std::string_view bytes);

// Replaces a file by writing a temporary file in the same directory and
// renaming it over the old one, so a failure leaves the old file intact.
void replaceFile(const Disk& disk, std::string_view dosname, std::string_view bytes);

}  // namespace zk
