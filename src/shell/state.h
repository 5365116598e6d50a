// The shell's state: everything the program remembers between menu choices.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/sections.h"

namespace zk {

struct ShellState {
  int16_t printeron = 0;  // 0 OFF, 1 ON
  Section section = Section::none;
  TrainMode trainmode = TrainMode::none;
  TourMode tourmode = TourMode::none;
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
