# Writes OUTPUT as the scripts of SOURCES (a ;-list) one after another, in
# order: the page's own scripts are served as one file, which compresses
# smaller than its parts and costs one request.
#   cmake -DSOURCES=a.js;b.js -DOUTPUT=joined.js -P join_scripts.cmake
file(WRITE ${OUTPUT} "")
foreach(source IN LISTS SOURCES)
  file(READ ${source} text)
  file(APPEND ${OUTPUT} "${text}\n")
endforeach()
