// The tour input form: one record after the other, each appended to the save
// file on request.
#include <array>

#include "datafile/datafile.h"
#include "forms/dataform.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/keys.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"
#include "tours/tourform.h"
#include "tours/tours.h"

namespace zk {

void tourinput(Kit& kit, int16_t& savenamed, std::string& savefile) {
  showStatus(kit, texts::editstatus);
  for (;;) {
    int field = 1;
    std::vector<std::string> rec(tourfield::count);
    bool finished = false;
    tourform::draw(kit, "");
    while (!finished) {
      finished = formPass(kit, field, tourform::fields, rec) == chr::esc;
      // A file that stayed busy leaves the tour in the form.
      if (!offerToSave(kit, finished, savenamed, savefile, ".tou",
                       [&] { saverecord(kit.host.disk(), savefile, rec); })) {
        finished = false;
      }
    }
    if (askendinput(kit) == 1) break;
  }
  showStatus(kit, texts::mainstatus);
}

}  // namespace zk
