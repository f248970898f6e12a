# Writes the page OUTPUT as SOURCE is served: without its style's comments,
# the blanks that begin its lines, and in its style the blanks beside the
# punctuation, none of which the browser reads.
#   cmake -DSOURCE=index.html -DOUTPUT=out/index.html -P compact_page.cmake
file(READ ${SOURCE} text)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
string(REGEX REPLACE "\n[ ]+" "\n" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
string(FIND "${text}" "<style>" from)
string(FIND "${text}" "</style>" to)
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${text}" ${from} ${length} style)
string(SUBSTRING "${text}" 0 ${from} before)
string(SUBSTRING "${text}" ${to} -1 after)
string(REGEX REPLACE "[ \n]*([{};,])[ \n]*" "\\1" style "${style}")
string(REGEX REPLACE ":[ \n]+" ":" style "${style}")
file(WRITE ${OUTPUT} "${before}${style}${after}")
