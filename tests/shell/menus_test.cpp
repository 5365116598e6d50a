// The program's menus, built from their tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "shell/state.h"
#include "support/harness.h"

namespace zk {
namespace {

// Every definition as the menu system reads it, byte for byte: the texts'
// blanks set the widths of the pull-downs, the first byte is the selection
// memory.
TEST(ProgramMenus, DefinitionsByteForByte) {
  const ShellState st = test::shellAtStart();
  const std::string bar = std::string("[Info]<L >Lesen Handbuch<D >Druck Handbuch[Auswahl Programmteil]") +
                          "<T >Tips & Tricks rund ums Zirkano <B >Berechnung der Entfaltung      " +
                          "<D >Datei-Trainingsergebnisse      <R >Datei-Radtouren                " +
                          std::string("[Ein/Ausgabegerät]"_cp) + "<F >Fesplatte/Disk <D >Drucker     ON " +
                          std::string("[Ausführen]"_cp) + "[Prg-Ende]";
  EXPECT_EQ(st.mainmenuon, bar);
  std::string off = bar;
  off.replace(off.find("Drucker     ON "), 15, "Drucker    OFF ");
  EXPECT_EQ(st.mainmenuoff, off);
  EXPECT_EQ(st.diskmenu,
            "<I >Disk-Informationen<w >Laufwerkwechsel    <A >Anzeige Dateien    "
            "<l >Datei laden        <s >Datei speichern    ");
  EXPECT_EQ(st.trainmenu, "<E >Eingabe Werte <A >Auswertung    <S >Statistik     <K >Korrektur     ");
  EXPECT_EQ(st.tourmenu,
            "<E >Eingabe Radtour           <S >Suche nach   ...          "
            "<D >Druck Formular Checkliste " +
                std::string("<E >Erstell/Veränd. Checkliste"_cp) + "<K >Korrektur Radtour         ");
  EXPECT_EQ(st.searchmenu, "<L >Land/Staat  <R >Region      <S >Strecke     <O >Ort         " +
                               std::string("<w >Sehenswürd. <k >Länge in km "_cp));
}

}  // namespace
}  // namespace zk
