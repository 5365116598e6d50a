// The shell's state: everything the program remembers between menu choices.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zk {

struct ShellState {
  int16_t printeron = 0;  // 0 OFF, 1 ON
  int16_t section = 0;    // 1 tips, 2 gear, 3 training, 4 tours
  int16_t trainmode = 0;  // 1 enter, 2 evaluate, 3 statistics, 4 correct
  int16_t tourmode = 0;   // 1 enter, 2 search, 3 blank checklist, 4 checklist, 5 correct
  int16_t quitflag = 0;
  int16_t welcomed = 0;
  std::string ridername;
  // The statistics' period as typed in its box ("01.01.2026-31.12.2026 W").
  std::string statsperiod;
  std::array<std::string, 7> searchcrit{};  // 1 ... 6
  int16_t searchfield = 0;
  std::string savefile;
  int16_t savenamed = 0;
  std::string loadedfile;
  int16_t fileloaded = 0;

  // Extension the save-name dialog used last ("" before its first use).
  std::string saveExt;

  std::string mainmenuon, mainmenuoff, diskmenu, trainmenu, tourmenu, searchmenu;
  std::string mainstatus, editstatus, helpstatus;
};

}  // namespace zk
