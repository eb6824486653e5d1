# Installs the build into a scratch prefix and checks that every file is where
# a desktop looks for it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file
    bin/flumberdash
    share/flumberdash/flumb.spr
    share/flumberdash/flumb.yah
    share/flumberdash/FLUMB.TXT
    share/applications/flumberdash.desktop
    share/metainfo/flumberdash.metainfo.xml
    share/icons/hicolor/64x64/apps/flumberdash.png
    share/icons/hicolor/256x256/apps/flumberdash.png
    share/man/man6/flumberdash.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
