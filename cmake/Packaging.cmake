# What `cmake --install` puts where beyond the programs and help files, and
# the Debian package that `cpack -G DEB` makes of it. Included after all
# targets exist, so that only the commands this tree builds are packaged.

set(ZIRKANO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zirkano)
set(ZIRKANO_COMMANDS zirkano zirkano-helpc zirkano-prn2pdf zirkano-import zirkano-export)
set(ZIRKANO_DEB_RELEASE 1 CACHE STRING "Debian revision of the package")
set(ZIRKANO_MAINTAINER "The Zirkano developers <zirkano@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# The help compiler goes with the program, so that users can compile help
# texts of their own.
if(TARGET zirkano-helpc)
  install(TARGETS zirkano-helpc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

find_program(ZIRKANO_GZIP gzip REQUIRED)
set(ZIRKANO_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)

# Compresses src into ${ZIRKANO_PKG_OUT}/name.gz the way Debian wants it:
# maximal and without a name or time stamp, so the result is reproducible.
function(zirkano_gzip src name out_var)
  set(out ${ZIRKANO_PKG_OUT}/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIRKANO_PKG_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${ZIRKANO_PKG_OUT}/${name}
    COMMAND ${ZIRKANO_GZIP} -9nf ${ZIRKANO_PKG_OUT}/${name}
    DEPENDS ${src}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# A manual page for every command that is built.
set(ZIRKANO_MAN_OUTPUTS)
foreach(cmd ${ZIRKANO_COMMANDS})
  if(TARGET ${cmd})
    zirkano_gzip(${CMAKE_SOURCE_DIR}/man/${cmd}.1 ${cmd}.1 page)
    list(APPEND ZIRKANO_MAN_OUTPUTS ${page})
  endif()
endforeach()
install(FILES ${ZIRKANO_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in ${ZIRKANO_PKG_OUT}/changelog.Debian.src @ONLY)
zirkano_gzip(${ZIRKANO_PKG_OUT}/changelog.Debian.src changelog.Debian changelog)

add_custom_target(packagefiles ALL DEPENDS ${ZIRKANO_MAN_OUTPUTS} ${changelog})

# The user's README (what the program does, how to start it, where the
# sample data is; the build instructions stay with the sources). The licence
# goes in as Debian's machine-readable copyright file, which points to the
# GPL text every Debian system has.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/README ${changelog} DESTINATION ${ZIRKANO_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/copyright DESTINATION ${ZIRKANO_DOCDIR})

# A desktop menu entry that opens the program in a terminal, and the
# AppStream metadata that software centres show.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zirkano.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zirkano.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.example.zirkano.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

file(GLOB ZIRKANO_DEMO_FILES ${CMAKE_SOURCE_DIR}/demo/*.tra ${CMAKE_SOURCE_DIR}/demo/*.trd
     ${CMAKE_SOURCE_DIR}/demo/*.tou ${CMAKE_SOURCE_DIR}/demo/*.lst)
install(FILES ${ZIRKANO_DEMO_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/zirkano/demo)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zirkano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zirkano developers")
set(CPACK_PACKAGE_CONTACT "${ZIRKANO_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZIRKANO_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZIRKANO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from dpkg-shlibdeps; the PDF renderer loads its font at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "keyboard-only text-mode program for cyclists
Zirkano is a German-language program for the terminal, operated entirely
from the keyboard through a menu bar, pull-down menus and forms. It computes
the gear development and the speed at a given cadence for every chainring
and sprocket of a bicycle, keeps a training log with an evaluation per
rider, searches a database of bike tours by country, region, route, place,
sight or length, and prints tour checklists. Context help, a manual and tips
are built in as hypertext.
.
Reports go to a spool file, to PDF files or to a print queue. The package
also holds zirkano-prn2pdf, which turns a spool file into a PDF, and the
help compiler zirkano-helpc.")
if(TARGET zirkano-import)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
zirkano-import adds rides recorded by bike computers, watches and apps
(FIT, GPX and TCX files) to the training log.")
endif()

include(CPack)
