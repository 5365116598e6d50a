/*
 * Reads activity files from disk, memory or an Input stream and routes them to the FIT or XML
 * decoders. decode peeks two bytes for a gzip signature and, when found, reads through a
 * GunzipInput instead. decodeUnpacked then peeks 12 bytes to tell FIT (".FIT" at offset 8) from
 * XML. A FIT file is read whole into the caller's InputBuffer; XML is decoded as it streams in.
 */
#include "import/activity.h"

#include <cctype>

#include "import/input.h"
#include "import/xml.h"

namespace zk::importer {

namespace {

bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  s.remove_prefix(s.size() - tail.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only s is lowered, so tail must be given in small letters; "RIDE.FIT" then matches ".fit".
    if (std::tolower(static_cast<unsigned char>(s[i])) != tail[i]) return false;
  }
  return true;
}

// ".FIT" at offset 8 marks a FIT file whatever its name.
bool isFit(std::string_view b) { return b.size() >= 12 && b.substr(8, 4) == ".FIT"; }

// The unpacked bytes: a FIT file is read whole (it is small, and its check
// sum covers all of it), GPX and TCX piece by piece.
Decoded decodeUnpacked(HeadInput& in, Format hint, const char* tooBig, InputBuffer& buffer, Purpose purpose) {
  const std::string_view head = in.peek(12);
  if (!in.error().empty()) return {{}, in.error()};
  if (head.empty()) return {{}, "leere Datei"};
  // A name hint of FIT sends even a file without the signature to the FIT decoder, so the FIT
  // error reports it.
  if (!isFit(head) && hint != Format::fit) return decodeXml(in, hint, Format::unknown, purpose);
  std::string error;
  Decoded d = readAll(in, maxFileSize, tooBig, buffer, error) ? decodeFit(buffer.bytes(), purpose) : Decoded{{}, error};
  // Up to keptBuffer (16 MB) stays allocated for the next file; a larger buffer is freed.
  if (buffer.capacity() > keptBuffer) buffer.release();
  return d;
}

}  // namespace

Decoded noRide(std::string reason) {
  Activity a;
  a.skip = std::move(reason);
  return {{std::move(a)}, {}};
}

Format formatOf(std::string_view filename) {
  // "tour.GPX.gz" becomes "tour.GPX", giving Format::gpx.
  if (endsWithNoCase(filename, ".gz")) filename.remove_suffix(3);
  if (endsWithNoCase(filename, ".fit")) return Format::fit;
  if (endsWithNoCase(filename, ".gpx")) return Format::gpx;
  if (endsWithNoCase(filename, ".tcx")) return Format::tcx;
  return Format::unknown;
}

Decoded decode(Input& raw, Format hint, InputBuffer& buffer, Purpose purpose) {
  HeadInput in(raw);
  const std::string_view head = in.peek(2);
  if (!in.error().empty()) return {{}, in.error()};
  if (head.empty()) return {{}, "leere Datei"};
  // Each path gets its own limit message: the packed size or the unpacked size.
  if (!isGzip(head)) return decodeUnpacked(in, hint, "Datei größer als 512 MB", buffer, purpose);
  GunzipInput gunzipped(in);
  HeadInput unpacked(gunzipped);
  return decodeUnpacked(unpacked, hint, "entpackt größer als 512 MB", buffer, purpose);
}

Decoded decode(std::string_view bytes, Format hint, Purpose purpose) {
  MemoryInput in(bytes);
  InputBuffer buffer;
  return decode(in, hint, buffer, purpose);
}

Decoded readActivities(const std::filesystem::path& path, InputBuffer& buffer, Purpose purpose) {
  FileInput in(path);
  if (!in.isOpen()) return {{}, in.error()};
  return decode(in, formatOf(path.filename().string()), buffer, purpose);
}

Decoded readActivities(const std::filesystem::path& path, Purpose purpose) {
  InputBuffer buffer;
  return readActivities(path, buffer, purpose);
}

bool imported(const Activity& activity, bool allsports) { return allsports || activity.sport == Sport::cycling; }

}  // namespace zk::importer
