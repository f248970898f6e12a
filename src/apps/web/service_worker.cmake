# Writes the service worker OUTPUT from TEMPLATE for the page's files FILES (a
# ;-list of names below FOLDER): its cache is named by the build, a digest of
# every file it keeps, so that a new build's files are kept apart from the last's.
#   cmake -DTEMPLATE=service_worker.js.in -DOUTPUT=out.js -DFOLDER=web -DFILES=a;b -P service_worker.cmake
set(digests "")
foreach(name IN LISTS FILES)
  if(name STREQUAL "./")
    set(name index.html)
  endif()
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 TINTDECK_BUILD)
list(JOIN FILES "\", \"" TINTDECK_CACHED_FILES)
set(TINTDECK_CACHED_FILES "\"${TINTDECK_CACHED_FILES}\"")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
