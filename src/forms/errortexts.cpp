/*
 * Maps run-time error numbers to German texts by a linear search of a constant table; a number the
 * table lacks gives an empty text.
 */
#include "forms/errortexts.h"

#include "platform/cp437.h"

namespace zk {

namespace {

struct ErrorText {
  int number;
  std::string_view text;
};

// Numbers need not be in order or contiguous; the search stops at the first entry whose number
// matches.
constexpr ErrorText errorTexts[] = {
    {2, "Falscher Datentype bei READ !"},
    {4, "Keine entsprechenden Daten  !"},
    {5, "Illegaler Funktionsaufruf !"},
    {6, "Überlauf - Wert zu groß"_cp},
    {9, "Zu viele Einträge"_cp},
    {11, "Division durch Null"},
    {13, "Unpassender Datentyp"},
    {15, "Zeichenkette zu lang"},
    {25, "Drucker nicht bereit"},
    {27, "Kein Papier im Drucker"},
    {53, "Datei nicht gefunden"},
    {57, "Geräte-Peripherie-Fehler"_cp},
    {61, "Platte voll"},
    {62, "Datei unvollständig"_cp},
    {64, "Unzulässiger Dateiname"_cp},
    {67, "Verzeichnis ist voll"},
    {70, "Diskette schreibgeschützt"_cp},
    {71, "Keine Diskette eingelegt"},
    {72, "Diskette defekt"},
    {75, "Programm nicht ausführbar"_cp},
    {76, "Pfad nicht existent"},
    {77, "Datei gerade in Benutzung"},
    {78, "Daten hinter dem Dateiende"},
    {79, "Datei endet mitten im Datensatz"},
};

}  // namespace

std::string_view errorText(int number) {
  for (const auto& e : errorTexts) {
    if (e.number == number) return e.text;
  }
  // An empty view for an unknown number, so callers can test for empty().
  return {};
}

}  // namespace zk
