#include "import/activity.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "import/xml.h"

namespace zk::importer {

namespace {

bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  s.remove_prefix(s.size() - tail.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != tail[i]) return false;
  }
  return true;
}

bool isGzip(std::string_view b) {
  return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0x1F && static_cast<unsigned char>(b[1]) == 0x8B;
}

// ".FIT" at offset 8 marks a FIT file whatever its name.
bool isFit(std::string_view b) { return b.size() >= 12 && b.substr(8, 4) == ".FIT"; }

std::string readError(int code) {
  switch (code) {
    case ENOENT: return "Datei nicht gefunden";
    case EACCES:
    case EPERM: return "keine Leseberechtigung";
    case EISDIR: return "ist ein Ordner";
    default: return "Datei nicht lesbar";
  }
}

}  // namespace

Format formatOf(std::string_view filename) {
  if (endsWithNoCase(filename, ".gz")) filename.remove_suffix(3);
  if (endsWithNoCase(filename, ".fit")) return Format::fit;
  if (endsWithNoCase(filename, ".gpx")) return Format::gpx;
  if (endsWithNoCase(filename, ".tcx")) return Format::tcx;
  return Format::unknown;
}

Decoded decode(std::string_view bytes, Format hint) {
  if (bytes.empty()) return {{}, "leere Datei"};
  std::string unpacked;
  if (isGzip(bytes)) {
    std::string error;
    if (!gunzip(bytes, maxFileSize, unpacked, error)) return {{}, error};
    if (unpacked.empty()) return {{}, "leere Datei"};
    bytes = unpacked;
  }
  if (isFit(bytes) || hint == Format::fit) return decodeFit(bytes);
  return decodeXml(bytes, hint);
}

Decoded readActivities(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return {{}, readError(EISDIR)};
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, readError(errno)};
  in.seekg(0, std::ios::end);
  auto size = static_cast<std::streamoff>(in.tellg());
  if (size < 0) return {{}, readError(0)};
  if (static_cast<std::size_t>(size) > maxFileSize) return {{}, "Datei größer als 512 MB"};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return {{}, readError(0)};
  return decode(bytes, formatOf(path.filename().string()));
}

bool imported(const Activity& activity, bool allsports) { return allsports || activity.sport == Sport::cycling; }

}  // namespace zk::importer
