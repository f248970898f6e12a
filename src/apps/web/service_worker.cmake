# Writes the service worker OUTPUT from TEMPLATE for the page's files FILES (a
# ;-list of names below FOLDER): its cache is named by the build, a digest of
# every file it keeps, so that a new build's files are kept apart from the last's;
# each file is named with the first four bytes of its digest, which it is
# checked against when kept.
#   cmake -DTEMPLATE=service_worker.js.in -DOUTPUT=out.js -DFOLDER=web -DFILES=a;b -P service_worker.cmake
set(digests "")
set(named "")
foreach(name IN LISTS FILES)
  set(file ${name})
  if(name STREQUAL "./")
    set(file index.html)
  endif()
  file(SHA256 ${FOLDER}/${file} digest)
  string(APPEND digests "${digest}")
  string(SUBSTRING ${digest} 0 8 head)
  math(EXPR head "0x${head}" OUTPUT_FORMAT DECIMAL)
  list(APPEND named "\"${name}\": ${head}")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 TINTDECK_BUILD)
list(JOIN named ", " TINTDECK_CACHED_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
