# Packs the site into one archive for a web host: every file of SITE under the
# folder NAME/, in name order, owned by root, compressed without a time stamp.
#   cmake -DSITE=DIR -DNAME=flumberdash-web-X.Y.Z -DARCHIVE=FILE.tar.gz -P make_release.cmake
find_program(TAR tar REQUIRED)
find_program(GZIP gzip REQUIRED)
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
set(files "")
foreach(name ${names})
  if(NOT IS_DIRECTORY ${SITE}/${name})
    list(APPEND files ${name})
  endif()
endforeach()
list(SORT files)
execute_process(
  COMMAND ${TAR} -c -C ${SITE} --owner=0 --group=0 --numeric-owner --transform "s,^,${NAME}/,"
    ${files}
  COMMAND ${GZIP} -n -9
  OUTPUT_FILE ${ARCHIVE}.part
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${ARCHIVE}.part)
  message(FATAL_ERROR "could not pack ${SITE} into ${ARCHIVE}")
endif()
file(RENAME ${ARCHIVE}.part ${ARCHIVE})
message(STATUS "The page's release: ${ARCHIVE}")
