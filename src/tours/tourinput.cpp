// The tour input form: one record after the other, each appended to the save
// file on request.
#include <array>

#include "datafile/datafile.h"
#include "forms/help.h"
#include "forms/keylists.h"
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
    clearwork(kit);
    drawframe(kit, tourform::title);
    for (const auto& item : tourform::items) {
      if (!item.label.empty()) printAt(kit, item.row, item.col, item.label);
    }

    while (!finished) {
      fieldkeys(kit, exits::helpAbortEsc);
      editfields(kit, field, tourform::fields, rec, 32);
      // A field the cursor never entered still holds its full width, so the
      // record on file looks the same whichever fields were visited.
      for (std::size_t i = 0; i < rec.size(); ++i) {
        const std::size_t width = tourform::fields[i].mask.size();
        if (rec[i].size() < width) rec[i].resize(width, ' ');
      }
      const int key = helpOrAbort(kit, topics::entering);
      if (key == scan::f1) showStatus(kit, texts::editstatus);
      if (key == chr::esc) finished = true;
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
