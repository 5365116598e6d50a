#include <zlib.h>

#include <climits>

#include "import/activity.h"

namespace zk::importer {

namespace {

struct Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

bool fail(std::string& error, const char* reason) {
  error = reason;
  return false;
}

}  // namespace

bool gunzip(std::string_view packed, std::size_t limit, std::string& out, std::string& error) {
  out.clear();
  if (packed.size() > UINT_MAX) return fail(error, "Datei größer als 512 MB");
  Stream s;
  // 16 + the largest window: gzip framing only.
  if (inflateInit2(&s.z, 16 + MAX_WBITS) != Z_OK) return fail(error, "gzip-Daten nicht lesbar");
  s.open = true;
  s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  s.z.avail_in = static_cast<uInt>(packed.size());
  char chunk[65536];
  for (;;) {
    s.z.next_out = reinterpret_cast<Bytef*>(chunk);
    s.z.avail_out = sizeof chunk;
    int rc = inflate(&s.z, Z_NO_FLUSH);
    std::size_t got = sizeof chunk - s.z.avail_out;
    if (out.size() + got > limit) return fail(error, "entpackt größer als 512 MB");
    out.append(chunk, got);
    if (rc == Z_STREAM_END) {
      // Another gzip member may follow, as concatenated .gz files give.
      if (s.z.avail_in >= 2 && s.z.next_in[0] == 0x1F && s.z.next_in[1] == 0x8B) {
        inflateReset(&s.z);
        continue;
      }
      return true;
    }
    // With fresh room for output, no progress means the input ran out.
    if (rc == Z_BUF_ERROR) return fail(error, "gzip-Daten unvollständig");
    if (rc != Z_OK) return fail(error, "gzip-Daten beschädigt");
  }
}

}  // namespace zk::importer
