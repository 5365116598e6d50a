// The data-file syntax shared by training, tour and checklist files: fields
// that are double-quoted texts or unquoted texts ending at a comma or CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/files.h"

namespace zk {

// Reads one field; error 62 (input past end) when nothing is left.
std::string readfield(InFile& f);
// True when no character is left or the next one is Ctrl-Z, also when only
// blanks, tabs and line ends stand before that. Takes nothing.
bool atend(InFile& f);
// Reads the next n fields (6 for training, 15 for tours).
std::vector<std::string> readrecord(InFile& f, int n);
// Appends a record behind the last record of the named file (created if
// missing), whole or not at all, so that readrecord gives back every field
// unchanged; see RecordAppender.
void saverecord(const Disk& disk, std::string_view filename, const std::vector<std::string>& fields);
// The bytes saverecord writes for one record.
std::string encodeRecord(const std::vector<std::string>& fields);
// Numeric value of a field: "  12.5" is 12.5, "12,5" is 12, blanks 0.
float fieldvalue(std::string_view text);
// The rider rule: the first 24 characters equal, case ignored.
bool namematch(std::string_view wanted, std::string_view stored);

}  // namespace zk
