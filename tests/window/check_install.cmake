# Installs the build into a scratch prefix and checks that every file is where
# a desktop looks for it, then that the uninstall target takes them all away.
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
    share/applications/io.github.flumberdash.Flumberdash.desktop
    share/metainfo/io.github.flumberdash.Flumberdash.metainfo.xml
    share/icons/hicolor/64x64/apps/io.github.flumberdash.Flumberdash.png
    share/icons/hicolor/256x256/apps/io.github.flumberdash.Flumberdash.png
    share/man/man6/flumberdash.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
# The record installed is a fresh one, whatever was played in data/: level 0 on
# mode 1 as the game writes it (" 0", 13 spaces, "1 ", CR LF).
file(READ ${PREFIX}/share/flumberdash/flumb.yah record HEX)
if(NOT record STREQUAL "20302020202020202020202020202031200d0a")
  message(FATAL_ERROR "the installed flumb.yah is no fresh record (hex ${record})")
endif()
if(WINDOW_MODULE)
  # The installed program finds its window module: with no display to open
  # the window on, it is the module that says so.
  if(NOT EXISTS ${PREFIX}/${WINDOW_MODULE})
    message(FATAL_ERROR "missing after install: ${WINDOW_MODULE}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
      --unset=SDL_VIDEODRIVER --unset=XDG_RUNTIME_DIR ${PREFIX}/bin/flumberdash
    RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET)
  if(NOT error MATCHES "no display")
    message(FATAL_ERROR "the installed program did not reach its window module: ${error}")
  endif()
endif()
# And away again: files only leave empty folders behind (GLOB_RECURSE lists no folders).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target uninstall
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the uninstall target failed: ${status}")
endif()
file(GLOB_RECURSE left RELATIVE ${PREFIX} ${PREFIX}/*)
if(left)
  message(FATAL_ERROR "left after uninstall: ${left}")
endif()
file(REMOVE_RECURSE ${PREFIX})
