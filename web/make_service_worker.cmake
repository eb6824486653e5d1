# Writes SITE/sw.js from the template: the site's files with (half) the SHA-256 of each
# (the worker keeps only these very files) and a build id made from them, so that
# any change to the site is a new build.
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in [-DTERSER=terser] -P make_service_worker.cmake
# With TERSER, the worker is minified as the page's scripts are.
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(hashes "")
set(quoted "")
foreach(name ${names})
  if(IS_DIRECTORY ${SITE}/${name})
    continue()
  endif()
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  # Half the digest tells one build's file from another's, in less to fetch.
  string(SUBSTRING ${hash} 0 32 hash)
  list(APPEND quoted "\"${name}\": \"${hash}\"")
endforeach()
string(SHA256 build ${hashes})
string(SUBSTRING ${build} 0 16 BUILD_ID)
list(JOIN quoted ", " SITE_FILES)
if(NOT TERSER)
  configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
  return()
endif()
configure_file(${TEMPLATE} ${SITE}/sw.full.js @ONLY)
execute_process(COMMAND ${TERSER} ${SITE}/sw.full.js --compress --mangle -o ${SITE}/sw.js
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${SITE}/sw.full.js)
