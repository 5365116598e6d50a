#include "platform/errors.h"

#include "platform/cp437.h"

namespace zk {

namespace {

// One row per error: what the error window says, in the words it always
// had; for a message that names the file first (the importer's), the words
// that replace those where they would mislead today ("Platte voll" for a
// file-size limit) and the explanation that follows.
struct ErrorText {
  int number;
  std::string_view window;
  std::string_view ofFile = {};  // empty: the window's text
  std::string_view more = {};
};

constexpr ErrorText errorTexts[] = {
    {err::wrongReadType, "Falscher Datentype bei READ !"},
    {err::outOfData, "Keine entsprechenden Daten  !"},
    {err::illegalCall, "Illegaler Funktionsaufruf !"},
    {err::overflow, "Überlauf - Wert zu groß"_cp},
    {err::subscript, "Zu viele Einträge"_cp},
    {err::divisionByZero, "Division durch Null"},
    {err::typeMismatch, "Unpassender Datentyp"},
    {err::stringTooLong, "Zeichenkette zu lang", "Datei beschädigt"_cp, " (Feld länger als 32767 Zeichen)"_cp},
    {err::printerNotReady, "Drucker nicht bereit"},
    {err::outOfPaper, "Kein Papier im Drucker"},
    {err::fileNotFound, "Datei nicht gefunden"},
    {err::deviceIo, "Geräte-Peripherie-Fehler"_cp, "Ein-/Ausgabefehler"},
    {err::diskFull, "Platte voll", "Datenträger voll oder Dateigröße begrenzt"_cp},
    {err::inputPastEnd, "Datei unvollständig"_cp},
    {err::badFileName, "Unzulässiger Dateiname"_cp},
    {err::tooManyFiles, "Verzeichnis ist voll", "zu viele offene Dateien"},
    {err::permissionDenied, "Diskette schreibgeschützt"_cp, "keine Schreibberechtigung"},
    {err::diskNotReady, "Keine Diskette eingelegt", "Datenträger nicht bereit"_cp},
    {err::diskMedia, "Diskette defekt", "Datenträger defekt"_cp},
    {err::notExecutable, "Programm nicht ausführbar"_cp},
    {err::pathNotFound, "Pfad nicht existent", "Ordner nicht gefunden"},
    {err::fileInUse,
     "Datei gerade in Benutzung",
     {},
     " (ein anderes Programm schreibt hinein); bitte später noch einmal versuchen"_cp},
    {err::dataAfterEnd, "Daten hinter dem Dateiende", {}, "-Zeichen (Strg-Z); die Datei bleibt unverändert"_cp},
    {err::endsInRecord,
     "Datei endet mitten im Datensatz",
     {},
     " (letztes Feld oder letzter Satz unvollständig); die Datei bleibt unverändert"_cp},
};

const ErrorText* find(int number) {
  for (const auto& e : errorTexts) {
    if (e.number == number) return &e;
  }
  return nullptr;
}

}  // namespace

std::string_view errorText(int number) {
  const ErrorText* e = find(number);
  return e ? e->window : std::string_view();
}

std::string fileErrorText(int number) {
  const ErrorText* e = find(number);
  if (!e) return {};
  return std::string(e->ofFile.empty() ? e->window : e->ofFile) + std::string(e->more);
}

}  // namespace zk
