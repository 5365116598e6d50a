# The program's layers. Each folder under src/ is a library of its own that
# sees (and links) only itself and the layers named below it: its include
# root is a folder of links to exactly those folders, so an #include that
# points up does not compile.
#
#   platform <- screenkit <- datafile, forms <- gear, files, training, tours
#            <- shell <- main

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
