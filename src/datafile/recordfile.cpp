#include "datafile/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "datafile/search.h"
#include "platform/atomic_file.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zk {

namespace {

// Bytes read at once when records are read again or copied.
constexpr off_t chunk = 1 << 20;
// Records read between two calls of `between`.
constexpr std::size_t readsPerCall = 4096;

std::string readRange(int fd, off_t from, off_t to) {
  std::string bytes(static_cast<std::size_t>(std::max<off_t>(to - from, 0)), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = readAt(fd, bytes.data() + done, bytes.size() - done, from + static_cast<off_t>(done));
    if (got < 0) raiseError(err::deviceIo);
    // The file is shorter than when it was read.
    if (got == 0) raiseError(err::inputPastEnd);
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

UniqueFd openForReading(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) raiseError(errorForErrno(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) raiseError(errorForErrno(errno));
  if (!S_ISREG(st.st_mode)) raiseError(S_ISDIR(st.st_mode) ? err::fileNotFound : err::deviceIo);
  return fd;
}

FileStamp stampOfFd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) raiseError(errorForErrno(errno));
  return stampOf(st);
}

// Copies the bytes from `from` to `to` of fd into the new version.
void copyRange(int fd, off_t from, off_t to, AtomicFile& out) {
  for (off_t at = from; at < to; at += chunk) out.write(readRange(fd, at, std::min(to, at + chunk)));
}

std::vector<std::string> fieldsOf(std::string_view bytes, int n) {
  InFile in(bytes);
  return readrecord(in, n);
}

}  // namespace

std::size_t fieldsLength(std::string_view bytes, int n) {
  InFile in(bytes);
  RecordReader reader(in);
  if (n > 1) reader.read(n - 1);
  while (in.peek() == ' ') in.get();
  const auto at = static_cast<std::size_t>(in.offset());
  if (in.peek() == '"') {
    const std::size_t close = bytes.find('"', at + 1);
    return close == std::string_view::npos ? bytes.size() : close + 1;
  }
  // Unquoted, the field runs to the comma, CR (with its LF) or the end;
  // line feeds and tabs at its end are dropped, not part of it.
  std::size_t end = bytes.size();
  if (end >= at + 2 && bytes.substr(end - 2) == "\r\n") {
    end -= 2;
  } else if (end > at && (bytes[end - 1] == '\r' || bytes[end - 1] == ',')) {
    end -= 1;
  }
  while (end > at && (bytes[end - 1] == '\n' || bytes[end - 1] == '\t')) --end;
  return end;
}

std::optional<LockedFile> lockStillThere(const std::filesystem::path& path) {
  LockedFile locked = lockNamed(path);
  if (!locked.created) return locked;
  // The file went just now: the lock made an empty one (where a link
  // points to, the link staying), which goes again.
  std::error_code ec;
  const auto made = std::filesystem::canonical(path, ec);
  if (!ec) ::unlink(made.c_str());
  return std::nullopt;
}

std::string backupName(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  const bool small = std::any_of(ext.begin(), ext.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
                     std::none_of(ext.begin(), ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const std::string bak = small ? ".bak" : ".BAK";
  // A file named like a backup keeps its whole name, so that it never
  // becomes its own backup.
  if (sameNoCase(ext, ".bak")) return file.filename().string() + bak;
  return file.stem().string() + bak;
}

RecordFile::RecordFile(std::filesystem::path hostPath, int fieldsPerRecord, std::function<void()> between)
    : path_(std::move(hostPath)), fields_(fieldsPerRecord), between_(std::move(between)) {
  reread();
}

void RecordFile::reread() {
  // A writer that appends while the file is read would leave the places
  // and the file's stamp at odds: read once more then. The stamp is the one
  // from before the read, so a later rewrite refuses rather than trusting a
  // read that never settled.
  for (int round = 0; round < 3; ++round) {
    fd_ = openForReading(path_);
    stamp_ = stampOfFd(fd_.get());
    starts_.clear();
    InFile f(fd_.get());
    RecordReader reader(f);
    off_t start = 0;
    while (!reader.atEnd()) {
      reader.read(fields_);
      starts_.push_back(start);
      start = f.offset();
      if (between_ && starts_.size() % readsPerCall == 0) between_();
    }
    starts_.push_back(start);
    if (stampOfFd(fd_.get()) == stamp_) return;
  }
}

std::string RecordFile::bytesOf(int fd, std::size_t i) const { return readRange(fd, starts_[i], starts_[i + 1]); }

StoredRecord RecordFile::record(std::size_t i) const {
  if (i >= size()) raiseError(err::subscript);
  StoredRecord r{i, bytesOf(fd_.get(), i), {}};
  r.fields = fieldsOf(r.bytes, fields_);
  return r;
}

void RecordFile::forEach(std::size_t first, std::size_t count, const Visit& visit) const {
  const std::size_t last = std::min(size(), first + std::min(count, size()));
  for (std::size_t i = first; i < last;) {
    // As many records as fit into one read, at least one.
    std::size_t j = i + 1;
    while (j < last && starts_[j + 1] - starts_[i] <= chunk) ++j;
    const std::string bytes = readRange(fd_.get(), starts_[i], starts_[j]);
    for (std::size_t k = i; k < j; ++k) {
      const auto from = static_cast<std::size_t>(starts_[k] - starts_[i]);
      InFile in(std::string_view(bytes).substr(from, static_cast<std::size_t>(starts_[k + 1] - starts_[k])));
      RecordReader reader(in);
      if (!visit(k, reader.read(fields_))) return;
    }
    if (between_) between_();
    i = j;
  }
}

std::optional<std::size_t> RecordFile::find(std::size_t after, std::string_view term) const {
  const SearchPart raised(searchUpper(trimRight(term)));
  if (raised.text.empty() || size() == 0) return std::nullopt;
  std::optional<std::size_t> found;
  const auto look = [&](std::size_t i, std::span<const std::string_view> fields) {
    if (fieldsHold(fields, raised)) found = i;
    return !found;
  };
  const std::size_t from = after + 1 < size() ? after + 1 : 0;
  forEach(from, size() - from, look);
  if (!found && from > 0) forEach(0, from, look);
  return found;
}

RecordFile::Outcome RecordFile::replace(const StoredRecord& old, const std::vector<std::string>& fields) {
  // A record of another width would shift every later field.
  if (fields.size() != static_cast<std::size_t>(fields_)) raiseError(err::illegalCall);
  return rewrite(old, &fields);
}

RecordFile::Outcome RecordFile::remove(const StoredRecord& old) { return rewrite(old, nullptr); }

bool RecordFile::unchanged(int fd, const StoredRecord& old) const {
  if (stampOfFd(fd) != stamp_ || old.index >= size()) return false;
  return bytesOf(fd, old.index) == old.bytes;
}

RecordFile::Outcome RecordFile::rewrite(const StoredRecord& old, const std::vector<std::string>* fields) {
  Outcome outcome = Outcome::changedMeanwhile;
  // A file removed since it was read is not made again by the lock.
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) raiseError(errorForErrno(errno));
  {
    const std::optional<LockedFile> locked = lockStillThere(path_);
    if (locked && unchanged(locked->fd.get(), old)) {
      writeVersion(old, fields);
      outcome = Outcome::done;
    }
  }  // the lock goes only once the new version has the name
  reread();
  return outcome;
}

void RecordFile::writeChanged(const StoredRecord& old, const std::vector<std::string>* fields, AtomicFile& out) const {
  const int fd = fd_.get();
  const std::size_t k = old.index;
  const bool last = k + 1 == size();
  const std::string ending = old.bytes.substr(fieldsLength(old.bytes, fields_));
  off_t cut = starts_[k];
  std::string middle;
  if (fields) {
    middle = encodeRecord(*fields);
    if (last) {
      // The last record keeps how the file ended: with its line end or none.
      middle.resize(middle.size() - 2);
      middle += ending;
    }
  } else if (last && k > 0) {
    // The record before becomes the last one and ends as the file did.
    cut = starts_[k - 1] + static_cast<off_t>(fieldsLength(bytesOf(fd, k - 1), fields_));
    middle = ending;
  }
  copyRange(fd, 0, cut, out);
  out.write(middle);
  copyRange(fd, starts_[k + 1], stamp_.size, out);
}

std::size_t RecordFile::alikeBefore(const StoredRecord& old) const {
  std::size_t alike = 0;
  forEach(0, old.index, [&](std::size_t, std::span<const std::string_view> f) {
    if (std::equal(f.begin(), f.end(), old.fields.begin(), old.fields.end())) ++alike;
    return true;
  });
  return alike;
}

// The rewrite under the data file's lock (fd_ is the file that holds it,
// found unchanged), with its companion's steps around it.
void RecordFile::writeVersion(const StoredRecord& old, const std::vector<std::string>* fields) {
  struct Released {
    Companion* companion;
    ~Released() {
      if (companion) companion->release();
    }
  } released{companion_};
  if (companion_) {
    companion_->lock();
    companion_->record(old.fields, fields, alikeBefore(old));
  }
  std::filesystem::path target, backup;
  try {
    AtomicFile out(path_);
    writeChanged(old, fields, out);
    if (companion_) companion_->prepare();
    target = out.target();
    backup = target.parent_path() / backupName(target);
    out.commit(backupName(target));
  } catch (const std::system_error& e) {
    raiseError(errorForErrno(e.code().value()));
  }
  if (!companion_) return;
  try {
    companion_->commit();
  } catch (...) {
    // The companion kept its old version: so does the data file, from the
    // backup just made.
    ::rename(backup.c_str(), target.c_str());
    throw;
  }
}

}  // namespace zk
