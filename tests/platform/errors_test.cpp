// The texts of the run-time errors said of a file (the importer's words).
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/errors.h"

namespace zk {
namespace {

// The importer names the file first, so these words follow a file name; the
// error window keeps its own words (the same row holds both).
TEST(FileErrorText, SaysTheErrorOfTheNamedFile) {
  struct Case {
    int number;
    std::string text;
  };
  const Case cases[] = {
      {err::stringTooLong, "Datei beschädigt (Feld länger als 32767 Zeichen)"},
      {err::fileNotFound, "Datei nicht gefunden"},
      {err::deviceIo, "Ein-/Ausgabefehler"},
      {err::diskFull, "Datenträger voll oder Dateigröße begrenzt"},
      {err::badFileName, "Unzulässiger Dateiname"},
      {err::tooManyFiles, "zu viele offene Dateien"},
      {err::permissionDenied, "keine Schreibberechtigung"},
      {err::diskNotReady, "Datenträger nicht bereit"},
      {err::diskMedia, "Datenträger defekt"},
      {err::pathNotFound, "Ordner nicht gefunden"},
      {err::fileInUse,
       "Datei gerade in Benutzung (ein anderes Programm schreibt hinein); bitte später noch einmal versuchen"},
      {err::dataAfterEnd, "Daten hinter dem Dateiende-Zeichen (Strg-Z); die Datei bleibt unverändert"},
      {err::endsInRecord,
       "Datei endet mitten im Datensatz (letztes Feld oder letzter Satz unvollständig); die Datei bleibt "
       "unverändert"},
      {err::overflow, "Überlauf - Wert zu groß"},  // the window's words
      {1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::toUtf8(fileErrorText(c.number)), c.text) << c.number;
}

}  // namespace
}  // namespace zk
