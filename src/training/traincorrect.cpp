// Correcting the training file: its rides in a list, each one opened in the
// input form or deleted.
#include <string>

#include "datafile/recordfile.h"
#include "forms/recordlist.h"
#include "platform/text.h"
#include "training/common.h"
#include "training/trainform.h"
#include "training/training.h"

namespace zk {

namespace {

// Date, km, km/h, cadence, name and remark as stored, blanks at their ends
// left out: what the form would show, in 76 columns.
std::string rideLine(std::span<const std::string_view> f) {
  const auto right = [](std::string_view s, std::size_t n) {
    s = trimBlanks(s).substr(0, n);
    return std::string(n - s.size(), ' ') + std::string(s) + "  ";
  };
  const auto left = [](std::string_view s, std::size_t n) {
    std::string t(trimBlanks(s).substr(0, n));
    t.resize(n, ' ');
    return t;
  };
  return left(f[1], 10) + "  " + right(f[2], 5) + right(f[3], 4) + right(f[4], 3) + left(f[0], 20) + "  " +
         left(f[5], 24);
}

}  // namespace

void traincorrect(Kit& kit, std::string& loadedfile) {
  const RecordLook look{
      .frameTitle = trainFrameTitle,
      .heads = "Datum          km  km/h   TF  Name                  Bemerkung",
      .line = rideLine,
      .form = {trainform::fields, [&](std::string_view heading) { trainform::draw(kit, heading); }},
  };
  RecordFile file(kit.host.disk().resolve(loadedfile), trainform::fieldCount, [&] { kit.host.checkQuit(); });
  correctRecords(kit, loadedfile, file, look);
}

}  // namespace zk
