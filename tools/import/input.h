// The bytes of an activity file, read piece by piece, so that a large track
// never has to be in memory at once: from a file or from memory, unpacked
// from gzip on the way, with a look at the first bytes before the decoder
// takes them.
#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace zk::importer {

class Input {
 public:
  virtual ~Input() = default;
  // Up to size bytes into buf: how many, 0 at the end, -1 when the bytes
  // cannot be read (error() tells why, in German).
  virtual long read(char* buf, std::size_t size) = 0;
  // How many bytes are to come, when that is known (0 otherwise): a guide
  // for the reader's buffer, never a limit.
  virtual std::size_t sizeHint() const { return 0; }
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
  std::size_t sizeHint() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

// A plain file; a folder, a device or a pipe is refused when opened.
class FileInput : public Input {
 public:
  explicit FileInput(const std::filesystem::path& path);
  bool isOpen() const { return static_cast<bool>(fd_); }
  long read(char* buf, std::size_t size) override;
  std::size_t sizeHint() const override { return size_; }

 private:
  UniqueFd fd_;
  std::size_t size_ = 0;  // when it was opened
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
  std::size_t sizeHint() const override { return in_.sizeHint(); }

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

// Memory for all bytes of an input, which it keeps from one input to the
// next. It starts on a cache line: the kernel copies a file several times
// faster into memory aligned so than into memory that is not.
class InputBuffer {
 public:
  std::string_view bytes() const { return {data_.get(), size_}; }
  std::size_t capacity() const { return capacity_; }
  // Gives the memory back.
  void release();

 private:
  friend bool readAll(Input& in, std::size_t limit, const char* tooBig, InputBuffer& out, std::string& error);
  static constexpr std::align_val_t alignment{64};
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, alignment); }
  };
  // Room for at least n bytes; the bytes held stay.
  void reserve(std::size_t n);
  std::unique_ptr<char[], Free> data_;
  std::size_t capacity_ = 0, size_ = 0;
};

// Reads everything into out, in as few calls as it can; false with a
// German reason when reading fails or there are more than limit bytes (then
// tooBig is the reason).
bool readAll(Input& in, std::size_t limit, const char* tooBig, InputBuffer& out, std::string& error);

// Whether the bytes start as gzip data do.
bool isGzip(std::string_view head);

}  // namespace zk::importer
