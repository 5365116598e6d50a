// Correcting the tour file: its tours in a list, each one opened in the
// input form or deleted.
#include <string>

#include "datafile/recordfile.h"
#include "forms/recordlist.h"
#include "platform/text.h"
#include "tours/tourform.h"
#include "tours/tourmatch.h"
#include "tours/tours.h"

namespace zk {

namespace {

// Length, country, region and the route's first line as stored, blanks at
// their ends left out, in 76 columns.
std::string tourLine(std::span<const std::string_view> f) {
  const auto cut = [](std::string_view s, std::size_t n) {
    std::string t(trimBlanks(s).substr(0, n));
    t.resize(n, ' ');
    return t;
  };
  const std::string_view length = trimBlanks(f[tourfield::length]).substr(0, 5);
  return std::string(5 - length.size(), ' ') + std::string(length) + "  " + cut(f[tourfield::country], 20) + "  " +
         cut(f[tourfield::region], 20) + "  " + cut(f[tourfield::route1], 25);
}

}  // namespace

void tourcorrect(Kit& kit, std::string& loadedfile) {
  const RecordLook look{
      .frameTitle = tourform::title,
      .heads = "   km  Land/Staat            Region                Strecke",
      .line = tourLine,
      .form = {tourform::fields, [&](std::string_view heading) { tourform::draw(kit, heading); }},
  };
  RecordFile file(kit.host.disk().resolve(loadedfile), tourfield::count, [&] { kit.host.checkQuit(); });
  correctRecords(kit, loadedfile, file, look);
}

}  // namespace zk
