// The bytes of an activity file, read piece by piece, so that a large track
// never has to be in memory at once: from a file or from memory, unpacked
// from gzip on the way, with a look at the first bytes before the decoder
// takes them.
#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zk::importer {

class Input {
 public:
  virtual ~Input() = default;
  // Up to size bytes into buf: how many, 0 at the end, -1 when the bytes
  // cannot be read (error() tells why, in German).
  virtual long read(char* buf, std::size_t size) = 0;
  const std::string& error() const { return error_; }

 protected:
  long fail(std::string reason) {
    error_ = std::move(reason);
    return -1;
  }

 private:
  std::string error_;
};

class MemoryInput : public Input {
 public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}
  long read(char* buf, std::size_t size) override;

 private:
  std::string_view bytes_;
};

// A plain file; a folder, a device or a pipe is refused when opened.
class FileInput : public Input {
 public:
  explicit FileInput(const std::filesystem::path& path);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  long read(char* buf, std::size_t size) override;

 private:
  int fd_ = -1;
};

// Another input with its first bytes in view: peek() reads ahead, read()
// still gives every byte from the first on.
class HeadInput : public Input {
 public:
  explicit HeadInput(Input& in) : in_(in) {}
  // Up to n bytes from the start (fewer when the input is shorter, or when
  // reading failed: then error() tells why).
  std::string_view peek(std::size_t n);
  long read(char* buf, std::size_t size) override;

 private:
  Input& in_;
  std::string head_;
  std::size_t taken_ = 0;
  bool failed_ = false;
};

// gzip data unpacked (several members one after the other read as one).
class GunzipInput : public Input {
 public:
  explicit GunzipInput(Input& packed);
  ~GunzipInput() override;
  GunzipInput(const GunzipInput&) = delete;
  GunzipInput& operator=(const GunzipInput&) = delete;
  long read(char* buf, std::size_t size) override;

 private:
  // Fills the input buffer when it is empty; false at the end of the data
  // or on a failure (then failed_ holds it).
  bool refill();
  // After the end of a member: true when another one follows.
  bool nextMember();
  Input& packed_;
  z_stream z_{};
  bool open_ = false;
  bool atEnd_ = false;     // the packed bytes are used up
  bool finished_ = false;  // the last member is unpacked
  std::array<char, 65536> in_{};
};

// Reads everything into out; false with a German reason when reading fails
// or there are more than limit bytes (then tooBig is the reason).
bool readAll(Input& in, std::size_t limit, const char* tooBig, std::string& out, std::string& error);

// Whether the bytes start as gzip data do.
bool isGzip(std::string_view head);

}  // namespace zk::importer
