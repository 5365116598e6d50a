#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/errors.h"

namespace zk {

InFile::InFile(const Disk& disk, std::string_view dosname) {
  auto path = disk.resolve(dosname);
  // Not blocking: a named pipe without a writer must not hang the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) raise(errorForErrno(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    raise(dir ? err::fileNotFound : err::deviceIo);  // only plain files hold data
  }
  f_ = ::fdopen(fd, "rb");
  if (!f_) {
    int e = errno;
    ::close(fd);
    raise(errorForErrno(e));
  }
}

InFile::~InFile() {
  if (f_) std::fclose(f_);
}

bool InFile::fill() {
  if (pos_ < len_) return true;
  len_ = std::fread(buf_, 1, sizeof buf_, f_);
  pos_ = 0;
  if (len_ == 0 && std::ferror(f_)) raise(err::deviceIo);
  return len_ > 0;
}

int InFile::peek() { return fill() ? static_cast<unsigned char>(buf_[pos_]) : -1; }

int InFile::get() { return fill() ? static_cast<unsigned char>(buf_[pos_++]) : -1; }

namespace {

// Writes all bytes or reports the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void appendFile(const Disk& disk, std::string_view dosname, std::string_view bytes) {
  auto path = disk.resolve(dosname);
  // Not blocking: a named pipe without a reader must not hang the program.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) raise(errorForErrno(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    raise(dir ? err::permissionDenied : err::deviceIo);
  }
  int e = writeAll(fd, bytes);
  if (e == 0 && ::fsync(fd) != 0 && errno != EINVAL) e = errno;
  if (e != 0) {
    // Nothing half-written stays behind.
    if (::ftruncate(fd, st.st_size) != 0) { /* the error below is what counts */ }
    ::close(fd);
    raise(errorForErrno(e));
  }
  if (::close(fd) != 0) raise(errorForErrno(errno));
}

void replaceFile(const Disk& disk, std::string_view dosname, std::string_view bytes) {
  auto path = disk.resolve(dosname);
  auto tmp = path;
  tmp.replace_filename("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  // The new file keeps the access rights of the one it replaces.
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) raise(err::permissionDenied);
    mode = old.st_mode & 07777;
    // A write-protected file stays as it is.
    if (::access(path.c_str(), W_OK) != 0) raise(errorForErrno(errno));
  }
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) raise(errorForErrno(errno));
  int e = writeAll(fd, bytes);
  if (e == 0 && ::fchmod(fd, mode) != 0) e = errno;
  if (e == 0 && ::fsync(fd) != 0 && errno != EINVAL) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    raise(errorForErrno(e));
  }
}

}  // namespace zk
