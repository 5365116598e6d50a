// Run-time errors and the F10 abort. Every failing platform operation throws a
// RuntimeError with its error number; the shell catches it in one place.
#pragma once

#include <string>
#include <string_view>

namespace zk {

namespace err {
inline constexpr int wrongReadType = 2;
inline constexpr int outOfData = 4;
inline constexpr int illegalCall = 5;
inline constexpr int overflow = 6;
inline constexpr int subscript = 9;
inline constexpr int divisionByZero = 11;
inline constexpr int typeMismatch = 13;
inline constexpr int stringTooLong = 15;
inline constexpr int printerNotReady = 25;
inline constexpr int outOfPaper = 27;
inline constexpr int fileNotFound = 53;
inline constexpr int deviceIo = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badFileName = 64;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMedia = 72;
inline constexpr int notExecutable = 75;
inline constexpr int pathNotFound = 76;
// Another program (or another copy of this one) holds the file's lock.
inline constexpr int fileInUse = 77;
// Bytes other than blanks and line ends after the end-of-file mark: appending
// would hide them, so the file is left alone.
inline constexpr int dataAfterEnd = 78;
// The file ends inside quotes or inside a record: a record appended there
// would be read shifted, so the file is left alone.
inline constexpr int endsInRecord = 79;
}  // namespace err

// The German text of a run-time error number as the error window shows it
// (code page 437; "" for a number without one).
std::string_view errorText(int number);
// The same error said of a file named just before it, with what the
// importer adds to it (code page 437; "" for a number without a text).
std::string fileErrorText(int number);

struct RuntimeError {
  int number;
};

// F10: abandon whatever runs and restart the program from scratch.
struct Abort {};

// The host asked the program to end (SIGTERM, SIGHUP, SIGINT): leave cleanly.
struct Quit {};

[[noreturn]] inline void raiseError(int number) { throw RuntimeError{number}; }

// The F10 abort: abandons whatever runs; the shell restarts from scratch.
[[noreturn]] inline void onabort() { throw Abort{}; }

}  // namespace zk
