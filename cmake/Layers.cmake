# The program's layers. Each folder under src/ is a library of its own that
# sees (and links) only itself and the layers named below it: its include
# root is a folder of links to exactly those folders, so an #include that
# points up or sideways does not compile (the test "layers" checks it).
#
#   main        <- picks the terminal host and the printer destination
#   shell       <- start-up, main menu, dispatch, checklists
#   gear files training tours   <- the sections, side by side
#   forms       <- the dialogues the sections share
#   screenkit  datafile  terminal  print   <- side by side on the platform
#   platform
#
# datafile (the data-file format) needs no screen: training, tours, gear
# (the saved bikes), the shell and the importer use it; files does not. terminal (ncursesw)
# and print (the printer destinations) are seen by main() alone; the kit,
# the forms and the sections print through platform's Printer.

# zirkano_view(NAME FOLDER...): an include root that shows only FOLDERs of src/.
function(zirkano_view name)
  set(view ${CMAKE_BINARY_DIR}/views/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# zirkano_layer(FOLDER [BELOW folder...] [LIBS target...] [EXCEPT file...]):
# the library zir<FOLDER> from src/<FOLDER>/*.cpp but the files EXCEPT names.
function(zirkano_layer folder)
  cmake_parse_arguments(L "" "" "BELOW;LIBS;EXCEPT" ${ARGN})
  zirkano_view(${folder} ${folder} ${L_BELOW})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(name ${L_EXCEPT})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${folder}/${name})
  endforeach()
  add_library(zir${folder} STATIC ${sources})
  target_include_directories(zir${folder} PRIVATE ${CMAKE_BINARY_DIR}/views/${folder})
  set(below)
  foreach(b ${L_BELOW})
    list(APPEND below zir${b})
  endforeach()
  target_link_libraries(zir${folder} PUBLIC ${below} ${L_LIBS})
endfunction()

zirkano_layer(platform)
target_compile_definitions(zirplatform PRIVATE ZIRKANO_DATADIR="${ZIRKANO_DATADIR}" ZIRKANO_VERSION="${PROJECT_VERSION}")

zirkano_layer(terminal BELOW platform LIBS PkgConfig::NCURSESW)
# print/ is two libraries in one folder: zirprint, the printer destinations
# the program links, and zirpdf, the PDF renderer, which alone needs cairo.
# The program hands its PDF reports to zirkano-prn2pdf and so never loads
# cairo; zirpdf sees the same include root as zirprint.
zirkano_layer(print BELOW platform EXCEPT escp_pdf.cpp)
target_compile_definitions(zirprint PRIVATE ZIRKANO_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
add_library(zirpdf STATIC ${CMAKE_SOURCE_DIR}/src/print/escp_pdf.cpp)
target_include_directories(zirpdf PRIVATE ${CMAKE_BINARY_DIR}/views/print)
target_link_libraries(zirpdf PUBLIC zirprint PkgConfig::CAIRO)
zirkano_layer(screenkit BELOW platform)
zirkano_layer(datafile BELOW platform)

zirkano_layer(forms BELOW screenkit platform)
zirkano_layer(files BELOW forms screenkit platform)
foreach(section gear training tours)
  zirkano_layer(${section} BELOW datafile forms screenkit platform)
endforeach()
zirkano_layer(shell BELOW gear files training tours datafile forms screenkit platform)

# Every folder: main() sees them all, and so do the tests and benchmarks,
# which link the whole program but main() (zircore).
set(ZIRKANO_LAYERS platform terminal print screenkit datafile forms gear files training tours shell)
zirkano_view(all ${ZIRKANO_LAYERS})
add_library(zircore INTERFACE)
target_include_directories(zircore INTERFACE ${CMAKE_BINARY_DIR}/views/all)
target_link_libraries(zircore INTERFACE zirshell zirterminal zirpdf)
