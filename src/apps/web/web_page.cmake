# The web page: tintdeck.js and tintdeck.wasm beside the page's own files, in
# TINTDECK_WEB_OUT. Everything the page needs is in these files, the sample
# library included: nothing is fetched from elsewhere.
set(TINTDECK_WEB_OUT ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is put together")
set(tintdeck_page_files index.html manifest.webmanifest)
# The page's own scripts, in the order they run, served as one: tintdeck_page.js.
set(tintdeck_page_scripts page_files.js page_words.js page_touch.js page_controls.js page_save.js
    tintdeck_page.js)
# The icon files a native build drew (its icons folder): the page's icons are
# the window's and the desktop's.
set(TINTDECK_ICONS "" CACHE PATH "The icons folder of a native build")
# (Launchers take the 256 down to the sizes between; the 32 is the tab's.)
set(tintdeck_icon_sizes 32 256)
set(tintdeck_host_glue ${PROJECT_SOURCE_DIR}/src/hosts/web/host_glue.js)
set(tintdeck_sample ${PROJECT_SOURCE_DIR}/samples/COLORS.INC)
# Asyncify's list of what never waits, without the comments that say why.
set(tintdeck_never_waits_source ${CMAKE_CURRENT_SOURCE_DIR}/web/asyncify_never_waits.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tintdeck_never_waits_source})
file(STRINGS ${tintdeck_never_waits_source} tintdeck_never_waits_lines REGEX "^[^#]")
list(JOIN tintdeck_never_waits_lines "\n" tintdeck_never_waits_text)
set(tintdeck_never_waits ${CMAKE_CURRENT_BINARY_DIR}/asyncify_never_waits.txt)
file(WRITE ${tintdeck_never_waits} "${tintdeck_never_waits_text}\n")

add_executable(tintdeck_web tintdeck_web.cpp)
target_link_libraries(tintdeck_web PRIVATE tintdeck_web_host tintdeck_command_line tintdeck_program)
set_target_properties(tintdeck_web PROPERTIES
  OUTPUT_NAME tintdeck
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TINTDECK_WEB_OUT}
  LINK_DEPENDS "${tintdeck_host_glue};${tintdeck_sample};${tintdeck_never_waits}")
target_link_options(tintdeck_web PRIVATE
  -fexceptions
  -Oz
  -flto
  # The program waits in the middle of its work; Asyncify puts its stack aside.
  # It runs in a Worker of the page's, whose script tintdeck.js is.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  # Code that is never on the stack when it waits is left as it is: the page
  # is that much smaller (web/asyncify_never_waits.txt says what and why).
  -sASYNCIFY_REMOVE=@${tintdeck_never_waits}
  -sENVIRONMENT=worker
  -sALLOW_MEMORY_GROWTH
  -sMALLOC=emmalloc
  -sTEXTDECODER=2
  # The module's 64-bit numbers cross to JavaScript as they are, without the
  # code that splits them in two; the glue reads of Module only what the
  # host's glue sets (and the embedded file's setting up, preRun).
  -sWASM_BIGINT
  -sINCOMING_MODULE_JS_API=print,printErr,stdin,onRuntimeInitialized,preRun
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,UTF8ToString,stringToUTF8
  -sEXPORTED_FUNCTIONS=_tintdeck_run,_tintdeck_key_names,_tintdeck_key_codes,_tintdeck_key_down,_tintdeck_request_end,_tintdeck_waiting_for_key,_tintdeck_key_waits,_tintdeck_present,_tintdeck_frame_info,_tintdeck_audio_start,_tintdeck_audio_fill,_tintdeck_audio_idle,_tintdeck_selection,_tintdeck_outcome_reason,_tintdeck_outcome_failure,_tintdeck_outcome_colours,_tintdeck_failure_text,_tintdeck_sheet_pages,_tintdeck_palette_file
  "SHELL:--pre-js ${tintdeck_host_glue}"
  "SHELL:--embed-file ${tintdeck_sample}@/usr/share/tintdeck/COLORS.INC")
# With Asyncify's own checks the module stops the program when it waits with
# code on its stack that was left as it was (make web-checked, whose page the
# web checks run on too): a wrong line in the list cannot go unseen on any
# path those checks take.
option(TINTDECK_WEB_ASYNCIFY_CHECKS "Check at each wait that every function on the stack was rewritten" OFF)
if(TINTDECK_WEB_ASYNCIFY_CHECKS)
  target_link_options(tintdeck_web PRIVATE -sASSERTIONS=1)
endif()

# The module once more through binaryen's size passes, which find more to
# fold once Asyncify's rewriting has been optimised, functions of up to six
# instructions put in place of their calls; then its data as one segment
# (tools/web/join_data.mjs): 3.7 KB less as served.
find_program(TINTDECK_WASM_OPT wasm-opt REQUIRED)
find_program(TINTDECK_NODE node REQUIRED)
add_custom_command(TARGET tintdeck_web POST_BUILD
  COMMAND ${TINTDECK_WASM_OPT} -Oz --converge --always-inline-max-function-size 6 --mvp-features
          ${TINTDECK_WEB_OUT}/tintdeck.wasm
          -o ${TINTDECK_WEB_OUT}/tintdeck.wasm
  COMMAND ${TINTDECK_NODE} ${PROJECT_SOURCE_DIR}/tools/web/join_data.mjs ${TINTDECK_WEB_OUT}/tintdeck.wasm
  VERBATIM)

# Each script is served as tools/web/minify.mjs writes it, with Debian's
# terser, which node finds in Debian's folder of node modules.
set(TINTDECK_NODE_MODULES /usr/share/nodejs CACHE PATH "Where node finds terser")
set(tintdeck_minify ${CMAKE_COMMAND} -E env NODE_PATH=${TINTDECK_NODE_MODULES} ${TINTDECK_NODE}
    ${PROJECT_SOURCE_DIR}/tools/web/minify.mjs)
# The program's module and its glue are the Worker's script alone.
add_custom_command(TARGET tintdeck_web POST_BUILD
  COMMAND ${tintdeck_minify} ${TINTDECK_WEB_OUT}/tintdeck.js ${TINTDECK_WEB_OUT}/tintdeck.js --whole
  VERBATIM)

# The program runner is the host's, beside its glue; the rest is the page's own.
set(tintdeck_host_page_files tintdeck_runner.js tintdeck_audio.js)
foreach(file IN LISTS tintdeck_page_files tintdeck_host_page_files)
  if(file IN_LIST tintdeck_host_page_files)
    set(source ${PROJECT_SOURCE_DIR}/src/hosts/web/${file})
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/web/${file})
  endif()
  if(file MATCHES "\\.js$")
    set(make_file ${tintdeck_minify} ${source} ${TINTDECK_WEB_OUT}/${file})
  elseif(file MATCHES "\\.html$")
    set(make_file ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${TINTDECK_WEB_OUT}/${file}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/web/compact_page.cmake)
  else()
    set(make_file ${CMAKE_COMMAND} -E copy ${source} ${TINTDECK_WEB_OUT}/${file})
  endif()
  add_custom_command(
    OUTPUT ${TINTDECK_WEB_OUT}/${file}
    COMMAND ${make_file}
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/tools/web/minify.mjs ${CMAKE_CURRENT_SOURCE_DIR}/web/compact_page.cmake
    VERBATIM)
  list(APPEND tintdeck_page_outputs ${TINTDECK_WEB_OUT}/${file})
endforeach()
list(TRANSFORM tintdeck_page_scripts PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/web/ OUTPUT_VARIABLE tintdeck_script_sources)
set(tintdeck_joined ${CMAKE_CURRENT_BINARY_DIR}/tintdeck_page.js)
add_custom_command(
  OUTPUT ${TINTDECK_WEB_OUT}/tintdeck_page.js
  COMMAND ${CMAKE_COMMAND} "-DSOURCES=${tintdeck_script_sources}" -DOUTPUT=${tintdeck_joined}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/web/join_scripts.cmake
  COMMAND ${tintdeck_minify} ${tintdeck_joined} ${TINTDECK_WEB_OUT}/tintdeck_page.js
  DEPENDS ${tintdeck_script_sources} ${CMAKE_CURRENT_SOURCE_DIR}/web/join_scripts.cmake
          ${PROJECT_SOURCE_DIR}/tools/web/minify.mjs
  VERBATIM)
list(APPEND tintdeck_page_outputs ${TINTDECK_WEB_OUT}/tintdeck_page.js)
if(NOT TINTDECK_ICONS)
  message(FATAL_ERROR "TINTDECK_ICONS names the icons folder of a native build (make web sets it)")
endif()
foreach(size IN LISTS tintdeck_icon_sizes)
  set(icon ${TINTDECK_WEB_OUT}/icons/tintdeck-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${TINTDECK_ICONS}/${size}x${size}/apps/tintdeck.png ${icon}
    DEPENDS ${TINTDECK_ICONS}/${size}x${size}/apps/tintdeck.png
    VERBATIM)
  list(APPEND tintdeck_page_outputs ${icon})
endforeach()

# The service worker keeps every file of the page for use without the network,
# under the name of the build, made from the files once they are built.
set(tintdeck_cached "./" tintdeck.js tintdeck.wasm)
foreach(output IN LISTS tintdeck_page_outputs)
  file(RELATIVE_PATH name ${TINTDECK_WEB_OUT} ${output})
  # index.html is the page "./" itself: kept once.
  if(NOT name STREQUAL "index.html")
    list(APPEND tintdeck_cached ${name})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${TINTDECK_WEB_OUT}/service_worker.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.js.in
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/service_worker.js -DFOLDER=${TINTDECK_WEB_OUT}
          "-DFILES=${tintdeck_cached}" -P ${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.cmake
  COMMAND ${tintdeck_minify} ${CMAKE_CURRENT_BINARY_DIR}/service_worker.js
          ${TINTDECK_WEB_OUT}/service_worker.js
  DEPENDS tintdeck_web ${tintdeck_page_outputs} ${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.js.in
          ${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.cmake ${PROJECT_SOURCE_DIR}/tools/web/minify.mjs
  VERBATIM)

add_custom_target(tintdeck_web_page ALL
  DEPENDS ${tintdeck_page_outputs} ${TINTDECK_WEB_OUT}/service_worker.js)

# Each file's brotli and gzip forms beside it, as a static host sends them.
add_custom_command(
  OUTPUT ${TINTDECK_WEB_OUT}/tintdeck.wasm.br
  COMMAND ${TINTDECK_NODE} ${PROJECT_SOURCE_DIR}/tools/web/precompress.mjs ${TINTDECK_WEB_OUT}
  DEPENDS tintdeck_web tintdeck_web_page ${TINTDECK_WEB_OUT}/tintdeck.wasm ${tintdeck_page_outputs}
          ${PROJECT_SOURCE_DIR}/tools/web/precompress.mjs
          ${TINTDECK_WEB_OUT}/service_worker.js
  VERBATIM)
add_custom_target(tintdeck_web_compressed ALL DEPENDS ${TINTDECK_WEB_OUT}/tintdeck.wasm.br)
