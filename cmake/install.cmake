# A desktop install: the program, its data, the menu entry, the AppStream
# metadata, the icon and the manual page, each in its XDG place.
include(GNUInstallDirs)

# The program finds the shipped data beside the installed program
# (share/flumberdash); run from the build tree it falls back on the build's
# fresh record and on data/ here. A package turns that off: the tree it was
# built from is gone.
option(FLUMB_SOURCE_DATA "Let the program fall back on the source tree's data/" ON)
if(FLUMB_SOURCE_DATA)
  get_filename_component(fresh_record_dir ${FLUMB_FRESH_RECORD} DIRECTORY)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/game_directory.cpp
    TARGET_DIRECTORY flumb_platform
    PROPERTIES COMPILE_DEFINITIONS
      "FLUMB_SOURCE_DATA_DIR=\"${CMAKE_SOURCE_DIR}/data\";FLUMB_FRESH_RECORD_DIR=\"${fresh_record_dir}\"")
endif()

# The desktop knows the game by its reverse-DNS id: the menu entry, the
# AppStream file and the icon all carry it.
set(FLUMB_APP_ID io.github.flumberdash.Flumberdash)
install(FILES data/${FLUMB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${FLUMB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 64 128 256)
  install(FILES data/icons/${size}x${size}/flumberdash.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${FLUMB_APP_ID}.png)
endforeach()
install(FILES docs/flumberdash.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Takes it all away again: cmake --build build --target uninstall
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the files listed in install_manifest.txt")
