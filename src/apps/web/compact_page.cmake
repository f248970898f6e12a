# Writes the page OUTPUT as SOURCE is served: without its style's comments
# and without the blanks that begin its lines, which the browser reads past.
#   cmake -DSOURCE=index.html -DOUTPUT=out/index.html -P compact_page.cmake
file(READ ${SOURCE} text)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
string(REGEX REPLACE "\n[ ]+" "\n" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
