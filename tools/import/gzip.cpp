/*
 * Unpacks gzip data piece by piece inside the Input chain. GunzipInput pulls packed bytes from
 * another Input into a fixed buffer, feeds them to zlib's inflate and hands out the unpacked
 * bytes. When one member ends, it checks whether another member follows and goes on with it.
 * gunzip applies this to bytes held in memory and collects everything into one string under a size
 * limit.
 */
#include <climits>
#include <cstring>

#include "import/activity.h"
#include "import/input.h"

namespace zk::importer {

bool isGzip(std::string_view b) {
  // Only the two signature bytes are checked, so fewer than two bytes never count as gzip.
  return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0x1F && static_cast<unsigned char>(b[1]) == 0x8B;
}

// If zlib cannot be set up, open_ stays false and every read fails with its own reason.
GunzipInput::GunzipInput(Input& packed) : packed_(packed) {
  // 16 + the largest window: gzip framing only.
  open_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
}

GunzipInput::~GunzipInput() {
  // inflateEnd runs only after a successful inflateInit2.
  if (open_) inflateEnd(&z_);
}

bool GunzipInput::refill() {
  // Bytes left over from an earlier read are used first, so refill never overwrites input that
  // inflate has not yet taken.
  if (z_.avail_in > 0) return true;
  if (atEnd_) return false;
  const long got = packed_.read(in_.data(), in_.size());
  if (got < 0) {
    fail(packed_.error());
    return false;
  }
  // A read of 0 marks the end, so later calls return false without asking packed_ again.
  atEnd_ = got == 0;
  z_.next_in = reinterpret_cast<Bytef*>(in_.data());
  z_.avail_in = static_cast<uInt>(got);
  return got > 0;
}

bool GunzipInput::nextMember() {
  // Another member starts with the gzip signature; anything else after the
  // last member is left alone, as gzip itself does.
  if (z_.avail_in == 1 && !atEnd_) {
    // A single remaining byte cannot show the two-byte signature, so it is moved to the front and
    // the next bytes are read behind it: 0x1F at the end of one read and 0x8B at the start of the
    // next still make a new member.
    in_[0] = static_cast<char>(*z_.next_in);
    const long got = packed_.read(in_.data() + 1, in_.size() - 1);
    if (got < 0) {
      fail(packed_.error());
      return false;
    }
    atEnd_ = got == 0;
    z_.next_in = reinterpret_cast<Bytef*>(in_.data());
    z_.avail_in = static_cast<uInt>(got + 1);
  }
  if (z_.avail_in == 0 && !refill()) return false;
  if (!isGzip({reinterpret_cast<const char*>(z_.next_in), z_.avail_in})) return false;
  // This starts the next member with the same gzip framing.
  inflateReset(&z_);
  return true;
}

long GunzipInput::read(char* buf, std::size_t size) {
  if (!open_) return fail("gzip-Daten nicht lesbar");
  if (!error().empty()) return -1;
  // avail_out is a uInt, so a larger request is served only in part.
  size = std::min<std::size_t>(size, UINT_MAX);
  z_.next_out = reinterpret_cast<Bytef*>(buf);
  z_.avail_out = static_cast<uInt>(size);
  // The loop ends only once a byte has come out or the data are finished. Without that, a
  // Z_BUF_ERROR round or a member end with no output would return 0, which means the end of the
  // input.
  while (!finished_ && z_.avail_out == size) {
    if (z_.avail_in == 0 && !refill()) {
      if (!error().empty()) return -1;
      return fail("gzip-Daten unvollständig");
    }
    const int rc = inflate(&z_, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      // If no signature follows, the bytes after the last member are ignored.
      finished_ = !nextMember();
      if (!error().empty()) return -1;
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      return fail("gzip-Daten beschädigt");
    }
  }
  return static_cast<long>(size - z_.avail_out);
}

bool gunzip(std::string_view packed, std::size_t limit, std::string& out, std::string& error) {
  MemoryInput in(packed);
  GunzipInput unpacked(in);
  InputBuffer buffer;
  if (!readAll(unpacked, limit, "entpackt größer als 512 MB", buffer, error)) return false;
  out = buffer.bytes();
  return true;
}

}  // namespace zk::importer
