// Builds FIT files for the tests from message descriptions, so that no
// opaque binary fixture is checked in. The check sums are computed bit by
// bit here, independently of the decoder's table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk::importer::fixture {

// Base type bytes as definitions carry them.
constexpr std::uint8_t tEnum = 0x00, tUint8 = 0x02, tSint16 = 0x83, tUint16 = 0x84, tUint32 = 0x86;

// Values that mean "no value" for those types.
constexpr std::uint64_t none8 = 0xFF, none16 = 0xFFFF, none32 = 0xFFFFFFFF;

// FIT times count from 1989-12-31 00:00:00 UTC.
constexpr std::int64_t fitEpoch = 631065600;

struct Field {
  std::uint8_t num, size, base;
};

inline std::uint16_t crc16(std::string_view bytes, std::uint16_t crc = 0) {
  for (char ch : bytes) {
    crc ^= static_cast<unsigned char>(ch);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

class FitWriter {
 public:
  // A definition message; dev lists developer fields as (number, size, index).
  FitWriter& define(int local, std::uint16_t global, std::vector<Field> fields, bool big = false,
                    std::vector<std::array<std::uint8_t, 3>> dev = {}) {
    out_ += static_cast<char>(0x40 | (dev.empty() ? 0 : 0x20) | local);
    out_ += '\0';
    out_ += static_cast<char>(big ? 1 : 0);
    put(global, 2, big);
    out_ += static_cast<char>(fields.size());
    for (const Field& f : fields) out_ += std::string{char(f.num), char(f.size), char(f.base)};
    if (!dev.empty()) {
      out_ += static_cast<char>(dev.size());
      for (const auto& d : dev) out_ += std::string{char(d[0]), char(d[1]), char(d[2])};
    }
    defs_[static_cast<std::size_t>(local)] = {std::move(fields), big};
    return *this;
  }

  // A data message with a normal header: one value per field of the
  // definition, in its order, then the developer fields' bytes.
  FitWriter& data(int local, const std::vector<std::uint64_t>& values, std::string_view devbytes = {}) {
    out_ += static_cast<char>(local);
    return body(local, values, devbytes);
  }

  // A data message with a compressed timestamp header (local types 0-3).
  FitWriter& compressed(int local, int offset, const std::vector<std::uint64_t>& values) {
    out_ += static_cast<char>(0x80 | (local << 5) | offset);
    return body(local, values, {});
  }

  // Bytes as they stand, for records no decoder would accept.
  FitWriter& raw(std::string_view bytes) {
    out_ += bytes;
    return *this;
  }

  const std::string& records() const { return out_; }

 private:
  struct Def {
    std::vector<Field> fields;
    bool big = false;
  };

  void put(std::uint64_t v, int size, bool big) {
    for (int i = 0; i < size; ++i) {
      int shift = 8 * (big ? size - 1 - i : i);
      out_ += static_cast<char>((v >> shift) & 0xFF);
    }
  }

  FitWriter& body(int local, const std::vector<std::uint64_t>& values, std::string_view devbytes) {
    const Def& d = defs_[static_cast<std::size_t>(local)];
    for (std::size_t i = 0; i < d.fields.size(); ++i) put(i < values.size() ? values[i] : 0, d.fields[i].size, d.big);
    out_ += devbytes;
    return *this;
  }

  std::string out_;
  std::array<Def, 16> defs_{};
};

// The fields of a session message as a bike computer writes them:
// timestamp, start time, sport, timer time (ms), distance (cm), enhanced
// average speed (mm/s), average cadence.
inline const std::vector<Field> sessionFields = {{253, 4, tUint32}, {2, 4, tUint32},   {5, 1, tEnum},  {8, 4, tUint32},
                                                 {9, 4, tUint32},   {124, 4, tUint32}, {18, 1, tUint8}};

struct FileOptions {
  int headersize = 14;
  bool headercrc = true;
  bool filecrc = true;
};

// A whole FIT file around the records: header, records, file check sum.
inline std::string fitFile(std::string_view records, FileOptions o = {}) {
  std::string f;
  f += static_cast<char>(o.headersize);
  f += static_cast<char>(0x20);              // protocol 2.0
  f += std::string{char(0x08), char(0x08)};  // profile 20.56
  for (int i = 0; i < 4; ++i) f += static_cast<char>((records.size() >> (8 * i)) & 0xFF);
  f += ".FIT";
  if (o.headersize == 14) {
    std::uint16_t c = o.headercrc ? crc16(f) : 0;
    f += std::string{char(c & 0xFF), char(c >> 8)};
  }
  f += records;
  std::uint16_t c = o.filecrc ? crc16(f) : 0;
  f += std::string{char(c & 0xFF), char(c >> 8)};
  return f;
}

}  // namespace zk::importer::fixture
