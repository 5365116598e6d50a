#include "import/trainingfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <system_error>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace zk::importer {

namespace fs = std::filesystem;

namespace {

// A host file name in code page 437; error 64 when a character has no
// place there.
std::string dosName(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    int b = cp437::fromUnicode(cp437::decodeUtf8(utf8, i));
    if (b < 0x20 || b == 0x7F) raiseError(err::badFileName);
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

TrainingFile locateTrainingFile(const fs::path& path) {
  std::error_code ec;
  fs::path folder = fs::absolute(path.has_parent_path() ? path.parent_path() : fs::path("."), ec);
  if (ec || !fs::is_directory(folder, ec)) raiseError(err::pathNotFound);
  TrainingFile t{Disk(folder, "D=" + folder.string()), "D:" + dosName(path.filename().string()), {}};
  t.host = t.disk.resolve(t.dosname);
  // A folder whose name the drive list cannot carry would put the drive
  // elsewhere.
  if (!fs::equivalent(t.host.parent_path(), folder, ec)) raiseError(err::pathNotFound);
  return t;
}

std::optional<FileStamp> stampOf(const fs::path& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return std::nullopt;
  return zk::stampOf(st);
}

void KnownRecords::read(const TrainingFile& file) {
  inFile_.clear();
  added_.clear();
  std::optional<InFile> in;
  try {
    in.emplace(file.disk, file.dosname);
  } catch (const RuntimeError& e) {
    if (e.number == err::fileNotFound) return;
    throw;
  }
  try {
    while (!atend(*in)) inFile_.push_back(key(readrecord(*in, 6)));
  } catch (const RuntimeError& e) {
    if (e.number != err::inputPastEnd) throw;
  }
  std::sort(inFile_.begin(), inFile_.end());
}

bool KnownRecords::contains(const std::vector<std::string>& fields) const {
  const std::uint64_t k = key(fields);
  return std::binary_search(inFile_.begin(), inFile_.end(), k) || std::binary_search(added_.begin(), added_.end(), k);
}

void KnownRecords::add(const std::vector<std::string>& fields) {
  const std::uint64_t k = key(fields);
  added_.insert(std::upper_bound(added_.begin(), added_.end(), k), k);
}

std::uint64_t KnownRecords::key(const std::vector<std::string>& fields) {
  // FNV-1a over each field's length and bytes, so that no two different
  // divisions of the same bytes into fields give the same input.
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](unsigned char b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (std::size_t i = 0; i < fields.size() && i < 5; ++i) {
    const std::string& f = fields[i];
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>((f.size() >> shift) & 0xFF));
    for (char c : f) mix(static_cast<unsigned char>(c));
  }
  return h;
}

}  // namespace zk::importer
