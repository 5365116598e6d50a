// The printed gear tables: development and speed for every chainring and
// sprocket, one row per sprocket, one column per chainring.
#include <cmath>
#include <string>

#include "gear/gear.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/printer.h"

namespace zk {

namespace {

// "Ritzel / Kettenblätter", the rule under it, the chainring tooth counts.
void tablehead(PrintStream& out, const GearSet& set) {
  out.tab(10);
  out.text("Ritzel");
  out.tab(30);
  out.text("Kettenblätter"_cp);
  out.newline();
  out.tab(10);
  out.text(std::string(45, '-'));
  out.newline();
  for (int i = 1; i <= set.ringcount; ++i) {
    out.tab(10 + 10 * i);
    out.text(plain(set.ringteeth[static_cast<std::size_t>(i)]));
  }
  out.newline();
  out.newline();
}

}  // namespace

void gearprint(Kit& kit, const GearSet& set) {
  PrintStream out(kit.host.printer());
  // The tooth arrays hold ten of each; more is an index error, not a read past them.
  if (set.ringcount > 10 || set.sprocketcount > 10) raise(err::subscript);
  const auto ring = [&](int i) { return set.ringteeth[static_cast<std::size_t>(i)]; };
  const auto sprocket = [&](int j) { return set.sprocketteeth[static_cast<std::size_t>(j)]; };

  out.lines(2);
  out.boldOn();
  out.tab(20);
  out.text("Entfaltung in m bei einer Kurbelumdrehung");
  out.newline();
  out.tab(19);
  out.text(std::string(41, '-'));
  out.newline();
  out.boldOff();
  out.newline();
  out.newline();

  out.tab(10);
  out.text("Radgröße in Zoll     : "_cp);
  out.text(plain(set.wheelsize));
  out.newline();
  out.tab(10);
  out.text("Anzahl Kettenblätter :  "_cp);
  out.text(plain(set.ringcount));
  out.newline();
  out.tab(10);
  out.text("Anzahl der Ritzel    :  ");
  out.text(plain(set.sprocketcount));
  out.newline();
  out.lines(2);

  tablehead(out, set);
  for (int j = 1; j <= set.sprocketcount; ++j) {
    out.tab(10);
    out.text(plain(sprocket(j)));
    for (int i = 1; i <= set.ringcount; ++i) {
      float d = development(set.wheelsize, ring(i), sprocket(j));
      float rounded = static_cast<float>(std::floor(100.0L * d + 0.5L) / 100);
      out.tab(8 + 10 * i);
      out.text(plain(rounded));
    }
  }
  out.lines(4);

  out.boldOn();
  out.tab(10);
  out.text("Geschwindigkeit bei " + plaintext(set.cadence) + " Umdrehungen/Minute");
  out.newline();
  out.tab(9);
  out.text(std::string(47, '-'));
  out.newline();
  out.boldOff();
  out.newline();
  out.newline();

  tablehead(out, set);
  for (int j = 1; j <= set.sprocketcount; ++j) {
    out.tab(10);
    out.text(plain(sprocket(j)));
    for (int i = 1; i <= set.ringcount; ++i) {
      float v = speed(development(set.wheelsize, ring(i), sprocket(j)), set.cadence);
      out.tab(8 + 10 * i);
      out.text(picture(v, "###.#"));
    }
  }
  out.lines(2);
  out.finish();
}

}  // namespace zk
