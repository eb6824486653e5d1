# Builds the sheet from the art into a scratch file and fails unless it is
# byte for byte the committed data/flumb.spr.
execute_process(COMMAND ${TOOL} ${ART} ${BUILT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "spritesheet failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${COMMITTED} RESULT_VARIABLE differs)
file(REMOVE ${BUILT})
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "data/flumb.spr is not what data/sprites builds: "
                      "run `cmake --build build --target update_sprites` and commit both")
endif()
