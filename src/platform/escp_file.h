// Where a printed document goes: a file replaced whole or a device written
// directly, or a new file that appears complete under a name not taken yet.
// Both are written piece by piece, so no document is ever held whole.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zk::escp {

// Holds back the signals that would end the process while a temporary file
// exists, so none is ever left behind; they act once it is renamed or
// removed. A write past the file-size limit becomes EFBIG instead of ending
// the process.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  // One of them is waiting: the work is to be broken off.
  bool pending() const;
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t set_{};
  sigset_t old_{};
};

// The output named out, open for writing. A plain file (or a new one) is
// written as a hidden temporary file beside it and renamed into place by
// commit(), so it is either replaced whole (keeping its mode) or left as it
// was; a link is followed to its file. Anything else (a device, a FIFO)
// takes the bytes directly and is never removed. Every failure throws
// std::system_error with the errno of the failing step; a signal that asks
// the process to end breaks the writing off (EINTR), and acts once the
// temporary file is gone.
class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& out);
  // Without commit(): the temporary file is removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view data);
  void commit();

 private:
  void openTemporary(const struct stat* replaced);
  void openInPlace();
  SignalsHeld held_;
  std::filesystem::path target_, temp_;
  int fd_ = -1;
};

// A new file in dir, filled piece by piece as a hidden temporary file (its
// name from hint) and put in place under a name that must not exist yet.
// Signals are held only while it is written to or put in place: a program
// that handles them itself goes on waiting for keys meanwhile.
class NewFile {
 public:
  NewFile(const std::filesystem::path& dir, const std::string& hint);
  // Without place(): the temporary file is removed.
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  void write(std::string_view data);
  // Writes it through to the disk (once) and gives it the name: false when
  // the name is taken.
  bool place(const std::string& name);

 private:
  void sync();
  std::filesystem::path dir_, temp_;
  int fd_ = -1;
};

// Writes data to out as OutputFile does.
void writeFile(const std::filesystem::path& out, std::string_view data);

// Writes data to a file that must not exist yet (EEXIST otherwise); it
// appears complete or not at all.
void writeNewFile(const std::filesystem::path& path, std::string_view data);

}  // namespace zk::escp
