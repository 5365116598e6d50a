#include "platform/disk.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace zk {

int errorForErrno(int e, bool pathPart) {
  switch (e) {
    case ENOENT: return pathPart ? err::pathNotFound : err::fileNotFound;
    case ENOTDIR:
    case ELOOP: return err::pathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case EEXIST: return err::permissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return err::badFileName;
    case EMFILE:
    case ENFILE: return err::tooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::diskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE: return err::diskNotReady;
    case EMEDIUMTYPE:
    case EBADMSG:
    case EUCLEAN: return err::diskMedia;
    default: return err::deviceIo;
  }
}

namespace {

// A host name in code page 437, or nothing when one of its characters has no
// byte there (such files do not exist for the program).
std::optional<std::string> hostToDos(std::string_view host) {
  std::string out;
  std::size_t i = 0;
  while (i < host.size()) {
    int b = cp437::fromUnicode(cp437::decodeUtf8(host, i));
    if (b < 0x20 || b == 0x7F) return std::nullopt;
    out += static_cast<char>(b);
  }
  return out;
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

bool validDosChar(unsigned char c) {
  if (c < 32 || c == 127) return false;
  static constexpr std::string_view bad = "\"*?<>|+=,;[]:\\/";
  return bad.find(static_cast<char>(c)) == std::string_view::npos;
}

// Characters that can never stand in a path component, whatever the host
// allows: control codes and the wildcards.
bool usableComponent(std::string_view p) {
  for (unsigned char c : p) {
    if (c < 32 || c == 127 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' || c == ':')
      return false;
  }
  return true;
}

// Finds an entry of dir named name (CP437), exactly or else without regard to
// case.
std::optional<fs::path> findEntry(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  fs::path exact = dir / cp437::toUtf8(name);
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    auto dos = hostToDos(it->path().filename().string());
    if (dos && sameNoCase(*dos, name)) return it->path();
  }
  return std::nullopt;
}

// Name and extension of an 8.3 name, or false when it does not fit.
bool split83(std::string_view name, std::string& base, std::string& ext) {
  if (name.empty() || name[0] == '.') return false;
  auto dot = name.find('.');
  base = std::string(name.substr(0, dot));
  ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
  if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME."
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (unsigned char c : base + ext) {
    if (!validDosChar(c) || c == ' ' || c == '.') return false;  // one dot at most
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
    if (i >= name.size() || mask[i] != name[i]) return false;
  }
  return i >= name.size();
}

// Walks DOS components from a drive root, matching names without regard to
// case; ".." stops at the drive root.
std::optional<fs::path> walk(const fs::path& root, const std::vector<std::string>& parts,
                             std::vector<std::string>& dosParts) {
  std::vector<fs::path> stack{root};
  for (const auto& part : parts) {
    std::string p(trimRight(part));
    if (p == "." || p.empty()) continue;
    if (p == "..") {
      if (stack.size() > 1) {
        stack.pop_back();
        dosParts.pop_back();
      }
      continue;
    }
    if (!usableComponent(p) || p.find_first_not_of('.') == std::string::npos) return std::nullopt;
    auto found = findEntry(stack.back(), p);
    std::error_code ec;
    if (!found || !fs::is_directory(*found, ec)) return std::nullopt;
    stack.push_back(*found);
    dosParts.push_back(upperText(p));
  }
  return stack.back();
}

}  // namespace

Disk::Disk(const std::string& start, std::string_view drives) {
  roots_['C'].assign(1, '/');
  mapDrives(drives);
  for (const auto& [letter, root] : roots_) cwd_[letter].assign(1, '\\');
  startIn(start);
}

std::string Disk::currentDirectory() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string(1, '/');
}

namespace {

// The absolute form of an existing directory with every link resolved, or
// nothing.
std::optional<std::string> realDirectory(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  struct stat st {};
  if (!real || ::stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

// "D=/data;E=/mnt/stick": entries that name no directory are left out.
void Disk::mapDrives(std::string_view drives) {
  std::size_t pos = 0;
  std::string mapping(drives);
  while (pos < mapping.size()) {
    auto semi = mapping.find(';', pos);
    std::string item = mapping.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    pos = semi == std::string::npos ? mapping.size() : semi + 1;
    if (item.size() >= 3 && item[1] == '=') {
      char letter = static_cast<char>(cp437::capital(static_cast<uint8_t>(item[0])));
      if (letter < 'A' || letter > 'Z') continue;
      if (auto dir = realDirectory(item.substr(2))) roots_[letter] = *dir;
    }
  }
}

// The drive whose root is the longest prefix of the start directory becomes
// current, with the start directory as its current directory.
void Disk::startIn(const std::string& start) {
  const std::string s = realDirectory(start).value_or(start);
  std::size_t best = 0;
  bool inside = false;
  for (const auto& [letter, root] : roots_) {
    bool prefix = root == "/" || s == root || s.starts_with(root + "/");
    if (prefix && root.size() >= best) {
      best = root.size();
      drive_ = letter;
      inside = true;
    }
  }
  if (!inside) return;  // outside every drive: start in the root of C:
  std::string dos;
  for (const auto& p : components(std::string_view(s).substr(roots_[drive_] == "/" ? 0 : best))) {
    if (p.empty() || p == "." || p == "..") continue;
    auto name = hostToDos(p);
    dos.append("\\").append(upperText(name ? *name : p));
  }
  if (dos.empty()) return;
  cwd_[drive_] = std::move(dos);
  startSettled_ = false;
}

// A start directory the DOS view cannot name (characters without a DOS form)
// would make every later file operation fail: use the root instead.
void Disk::settleStart() const {
  if (startSettled_) return;
  startSettled_ = true;
  try {
    walkDir(drive_, {}, nullptr);
  } catch (const RuntimeError&) {
    cwd_[drive_].assign(1, '\\');
  }
}

fs::path Disk::driveRoot(char letter) const {
  auto it = roots_.find(letter);
  if (it == roots_.end()) raiseError(err::pathNotFound);
  return fs::path(it->second);
}

std::string Disk::curdrive() const { return std::string(1, drive_) + ":"; }

std::string Disk::curdir() const {
  settleStart();
  return cwd_.at(drive_);
}

void Disk::chdrive(std::string_view drive) {
  if (drive.empty()) return;
  const char c = static_cast<char>(cp437::capital(static_cast<uint8_t>(drive[0])));
  if (c < 'A' || c > 'Z') return;
  if (roots_.count(c)) drive_ = c;
}

char Disk::splitDrive(std::string& path) const {
  char letter = drive_;
  if (path.size() >= 2 && path[1] == ':') {
    letter = static_cast<char>(cp437::capital(static_cast<uint8_t>(path[0])));
    path.erase(0, 2);
    if (!roots_.count(letter)) raiseError(err::pathNotFound);
  }
  return letter;
}

fs::path Disk::walkDir(char letter, std::string_view path, std::string* dosOut) const {
  settleStart();
  std::vector<std::string> parts;
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) parts = components(cwd_.at(letter));
  for (auto& c : components(path)) parts.push_back(c);
  std::vector<std::string> dosParts;
  auto dir = walk(driveRoot(letter), parts, dosParts);
  if (!dir) raiseError(err::pathNotFound);
  if (dosOut) {
    std::string dos;
    for (const auto& p : dosParts) dos += "\\" + p;
    *dosOut = dos.empty() ? "\\" : dos;
  }
  return *dir;
}

void Disk::chdir(std::string_view dosPath) {
  std::string path(trimRight(dosPath));
  char letter = splitDrive(path);
  if (path.empty()) return;
  std::string dos;
  walkDir(letter, path, &dos);
  cwd_[letter] = dos;
}

fs::path Disk::hostCwd() const { return walkDir(drive_, {}, nullptr); }

uint64_t Disk::freeBytes() const {
  struct statvfs st {};
  if (::statvfs(hostCwd().c_str(), &st) != 0) raiseError(errorForErrno(errno, true));
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

std::vector<std::string> Disk::search(std::string_view mask) const {
  std::string m(trimRight(mask));
  // A mask may name a drive and a directory in front of the file pattern.
  char letter = splitDrive(m);
  fs::path dir;
  auto slash = m.find_last_of("\\/");
  if (slash != std::string::npos) {
    dir = walkDir(letter, std::string_view(m).substr(0, slash + 1), nullptr);
    m.erase(0, slash + 1);
  } else {
    dir = walkDir(letter, {}, nullptr);
  }
  m = upperText(m);
  if (m.empty()) m = "*.*";
  auto dot = m.find('.');
  std::string maskBase = m.substr(0, dot).substr(0, 8);
  std::string maskExt = dot == std::string::npos ? std::string() : m.substr(dot + 1).substr(0, 3);

  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) raiseError(errorForErrno(ec.value(), true));
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    std::error_code sec;
    if (!it->is_regular_file(sec)) continue;
    auto name = hostToDos(it->path().filename().string());
    std::string base, ext;
    if (!name || !split83(*name, base, ext)) continue;
    base = upperText(base);
    ext = upperText(ext);
    if (matchField(maskBase, base) && matchField(maskExt, ext))
      out.push_back(ext.empty() ? base : base.append(".").append(ext));
  }
  if (ec) raiseError(errorForErrno(ec.value(), true));
  std::sort(out.begin(), out.end());
  // "tour1.tou" and "TOUR1.TOU" are one name to the program.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

fs::path Disk::resolve(std::string_view dosName) const {
  std::string name(trimRight(dosName));
  char letter = splitDrive(name);
  auto slash = name.find_last_of("\\/");
  std::string dirPart = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  // Blanks padding the name part do not belong to the name.
  auto dot = file.find('.');
  std::string base(trimRight(file.substr(0, dot)));
  std::string ext = dot == std::string::npos ? std::string() : std::string(trimRight(file.substr(dot + 1)));
  file = ext.empty() ? base : base + "." + ext;
  if (base.empty() || base == "." || base == "..") raiseError(err::badFileName);
  for (unsigned char c : file) {
    if (!validDosChar(c) && c != '.') raiseError(err::badFileName);
  }
  fs::path dir = walkDir(letter, dirPart, nullptr);
  if (auto found = findEntry(dir, file)) return *found;
  return dir / cp437::toUtf8(file);
}

}  // namespace zk
