#include "platform/disk.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <cerrno>
#include <system_error>

#include "platform/errors.h"

namespace fs = std::filesystem;

namespace zk {

int errorForErrno(int e, bool pathPart) {
  switch (e) {
    case ENOENT: return pathPart ? err::pathNotFound : err::fileNotFound;
    case ENOTDIR: return err::pathNotFound;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: return err::permissionDenied;
    case ENAMETOOLONG: case EINVAL: case EILSEQ: return err::badFileName;
    case EMFILE: case ENFILE: return err::tooManyFiles;
    case ENOSPC: case EDQUOT: return 61;  // disk full
    case EISDIR: return 75;               // path/file access error
    case ENXIO: case ENODEV: case ENOMEDIUM: return err::diskNotReady;
    case EIO: return err::deviceIo;
    default: return err::deviceIo;
  }
}

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upper(a) == upper(b);
}

std::string trimRight(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Splits a DOS path at "\" (and "/", which DOS accepts too).
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Finds an entry of dir named name, exactly or else without regard to case.
std::optional<fs::path> findEntry(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  fs::path exact = dir / std::string(name);
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (iequal(it->path().filename().string(), name)) return it->path();
  }
  return std::nullopt;
}

bool validDosChar(unsigned char c) {
  if (c < 32 || c == 127) return false;
  static constexpr std::string_view bad = "\"*?<>|+=,;[]:\\/";
  return bad.find(static_cast<char>(c)) == std::string_view::npos;
}

// Name and extension of an 8.3 name, or nothing when it does not fit.
bool split83(std::string_view name, std::string& base, std::string& ext) {
  if (name.empty() || name == "." || name == "..") return false;
  auto dot = name.find('.');
  base = std::string(name.substr(0, dot));
  ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string::npos) return false;
  for (unsigned char c : base + ext) {
    if (!validDosChar(c) || c == ' ' || c >= 128) return false;
  }
  return true;
}

// One field of a DOS mask against a name field: "?" any one character (or
// none at the end), "*" the rest of the field.
bool matchField(std::string_view mask, std::string_view name) {
  std::size_t i = 0;
  for (; i < mask.size(); ++i) {
    if (mask[i] == '*') return true;
    if (mask[i] == '?') continue;
    if (i >= name.size() || std::toupper(static_cast<unsigned char>(mask[i])) != name[i]) return false;
  }
  return i >= name.size();
}

}  // namespace

Disk::Disk(const fs::path& start, std::string_view drives) {
  roots_['C'] = "/";
  // "D=/data;E=/mnt/stick"
  std::size_t pos = 0;
  std::string spec(drives);
  while (pos < spec.size()) {
    auto semi = spec.find(';', pos);
    std::string item = spec.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    pos = semi == std::string::npos ? spec.size() : semi + 1;
    if (item.size() >= 3 && item[1] == '=' && std::isalpha(static_cast<unsigned char>(item[0]))) {
      std::error_code ec;
      fs::path p = fs::weakly_canonical(item.substr(2), ec);
      if (!ec && fs::is_directory(p, ec)) roots_[static_cast<char>(std::toupper(item[0]))] = p;
    }
  }
  for (const auto& [letter, root] : roots_) cwd_[letter] = "\\";

  // The drive whose root is the longest prefix of the start directory.
  std::error_code ec;
  fs::path s = fs::weakly_canonical(start, ec);
  std::size_t best = 0;
  for (const auto& [letter, root] : roots_) {
    auto r = root.string();
    auto str = s.string();
    bool prefix = r == "/" || str == r || (str.rfind(r + "/", 0) == 0);
    if (prefix && r.size() >= best) {
      best = r.size();
      drive_ = letter;
    }
  }
  fs::path rel = s.lexically_relative(roots_[drive_]);
  std::string dos;
  for (const auto& part : rel) {
    auto p = part.string();
    if (p.empty() || p == ".") continue;
    dos += "\\" + upper(p);
  }
  cwd_[drive_] = dos.empty() ? "\\" : dos;
}

fs::path Disk::driveRoot(char letter) const {
  auto it = roots_.find(letter);
  if (it == roots_.end()) raise(err::pathNotFound);
  return it->second;
}

std::string Disk::curdrive() const { return std::string(1, drive_) + ":"; }

std::string Disk::curdir() const { return cwd_.at(drive_); }

void Disk::chdrive(std::string_view drive) {
  if (drive.empty()) return;
  char c = drive[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (c < 'A' || c > 'Z') return;
  if (roots_.count(c)) drive_ = c;
}

namespace {
// Walks DOS components from a host directory, matching names without regard
// to case; ".." never leaves the drive root.
std::optional<fs::path> walk(const fs::path& root, const std::vector<std::string>& parts,
                             std::vector<std::string>& dosParts) {
  fs::path cur = root;
  std::vector<fs::path> stack{root};
  for (const auto& part : parts) {
    std::string p = trimRight(part);
    if (p == "." || p.empty()) continue;
    if (p == "..") {
      if (stack.size() > 1) {
        stack.pop_back();
        dosParts.pop_back();
      }
      continue;
    }
    auto found = findEntry(stack.back(), p);
    std::error_code ec;
    if (!found || !fs::is_directory(*found, ec)) return std::nullopt;
    stack.push_back(*found);
    dosParts.push_back(upper(p));
  }
  return stack.back();
}
}  // namespace

void Disk::chdir(std::string_view dospath) {
  std::string path = trimRight(dospath);
  char letter = drive_;
  if (path.size() >= 2 && path[1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path = path.substr(2);
    if (!roots_.count(letter)) raise(err::pathNotFound);
  }
  if (path.empty()) return;
  std::vector<std::string> parts;
  if (path[0] != '\\' && path[0] != '/') parts = components(cwd_.at(letter));
  for (auto& c : components(path)) parts.push_back(c);
  std::vector<std::string> dosParts;
  if (!walk(driveRoot(letter), parts, dosParts)) raise(err::pathNotFound);
  std::string dos;
  for (const auto& p : dosParts) dos += "\\" + p;
  cwd_[letter] = dos.empty() ? "\\" : dos;
}

fs::path Disk::hostCwd() const {
  std::vector<std::string> dosParts;
  auto p = walk(driveRoot(drive_), components(cwd_.at(drive_)), dosParts);
  if (!p) raise(err::pathNotFound);
  return *p;
}

uint64_t Disk::freeBytes() const {
  struct statvfs st {};
  if (::statvfs(hostCwd().c_str(), &st) != 0) raise(errorForErrno(errno, true));
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

std::vector<std::string> Disk::search(std::string_view mask) const {
  std::string m = upper(trimRight(mask));
  auto dot = m.find('.');
  std::string mbase = m.substr(0, dot);
  std::string mext = dot == std::string::npos ? std::string() : m.substr(dot + 1);
  std::vector<std::string> out;
  std::error_code ec;
  fs::path dir = hostCwd();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (!it->is_regular_file(sec)) continue;
    std::string name = it->path().filename().string();
    if (name[0] == '.') continue;  // hidden
    std::string base, ext;
    if (!split83(name, base, ext)) continue;
    base = upper(base);
    ext = upper(ext);
    if (matchField(mbase, base) && matchField(mext, ext)) out.push_back(ext.empty() ? base : base + "." + ext);
  }
  if (ec) raise(errorForErrno(ec.value(), true));
  std::sort(out.begin(), out.end());
  return out;
}

fs::path Disk::resolve(std::string_view dosname) const {
  std::string name = trimRight(dosname);
  char letter = drive_;
  if (name.size() >= 2 && name[1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    name = name.substr(2);
    if (!roots_.count(letter)) raise(err::pathNotFound);
  }
  auto parts = components(name);
  if (parts.empty()) raise(err::badFileName);
  std::string file = parts.back();
  parts.pop_back();
  // Blanks padding the name part do not belong to the name.
  auto dot = file.find('.');
  std::string base = trimRight(file.substr(0, dot));
  std::string ext = dot == std::string::npos ? std::string() : trimRight(file.substr(dot + 1));
  file = ext.empty() ? base : base + "." + ext;
  if (base.empty()) raise(err::badFileName);
  for (unsigned char c : file) {
    if (!validDosChar(c) && c != '.') raise(err::badFileName);
  }
  std::vector<std::string> dirParts;
  bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  if (!absolute) dirParts = components(cwd_.at(letter));
  for (auto& p : parts) dirParts.push_back(p);
  std::vector<std::string> dosParts;
  auto dir = walk(driveRoot(letter), dirParts, dosParts);
  if (!dir) raise(err::pathNotFound);
  if (auto found = findEntry(*dir, file)) return *found;
  return *dir / file;
}

}  // namespace zk
