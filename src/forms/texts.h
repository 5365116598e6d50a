// The status lines the shell, the forms and the gear screens write on row 25.
#pragma once

#include <string>

#include "platform/cp437.h"

namespace zk::texts {

inline const std::string mainstatus = std::string("    ^F1^-Hilfe") + std::string(40, ' ') + "         ^F10^-Abbruch  ";
inline const std::string editstatus =
    std::string(" F1-Hilfe  F10-PrgAbbruch    Editieren:Cursor-Tasten  ") + " Ende Eingabe: ESC  ";
inline const std::string helpstatus = std::string(" F1-Inhalt  ESC-Verlassen  Up/Dn-Balken  PgUp/PgDn-Blättern"_cp) +
                                      std::string("  ENTER-Ausführen "_cp);

// Status line of the gear screens (after the header form and on the table).
inline const std::string gearstatus =
    std::string(" F1-Hilfe  F10-PrgAbbruch  Schalten:Cursor-Tasten") + " F3/F4-Ritzeln(+1/-1) Ende:ESC";

// Status line of the overview of all gears.
inline const std::string overviewStatus =
    std::string(" F1-Hilfe  F10-PrgAbbruch  Blättern:PgUp/PgDn  Rollen:Cursor-Tasten  Zurück:ESC"_cp);

// Status line of the training statistics.
inline const std::string statsStatus =
    std::string(" F1-Hilfe  F10-PrgAbbruch  Rollen:Cursor/PgUp/PgDn/Pos1/Ende  Zurück:ESC"_cp);

// Status line of the record list of the correction.
inline const std::string correctionStatus =
    std::string(" F1-Hilfe  F10-PrgAbbruch  Korrektur:ENTER  Löschen:Entf  Suchen:F3  Zurück:ESC"_cp);

}  // namespace zk::texts
