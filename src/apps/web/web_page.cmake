# The web page: tintdeck.js and tintdeck.wasm beside the page's own files, in
# TINTDECK_WEB_OUT. Everything the page needs is in these files, the sample
# library included: nothing is fetched from elsewhere.
set(TINTDECK_WEB_OUT ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is put together")
set(tintdeck_page_files index.html tintdeck_page.js)
set(tintdeck_host_glue ${PROJECT_SOURCE_DIR}/src/hosts/web/host_glue.js)
set(tintdeck_sample ${PROJECT_SOURCE_DIR}/samples/COLORS.INC)

add_executable(tintdeck_web tintdeck_web.cpp)
target_link_libraries(tintdeck_web PRIVATE tintdeck_web_host tintdeck_command_line tintdeck_program)
set_target_properties(tintdeck_web PROPERTIES
  OUTPUT_NAME tintdeck
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TINTDECK_WEB_OUT}
  LINK_DEPENDS "${tintdeck_host_glue};${tintdeck_sample}")
target_link_options(tintdeck_web PRIVATE
  -fexceptions
  # The program waits in the middle of its work; Asyncify puts its stack aside.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,UTF8ToString,stringToUTF8
  -sEXPORTED_FUNCTIONS=_tintdeck_run,_tintdeck_key_names,_tintdeck_key_codes,_tintdeck_key_down,_tintdeck_request_end,_tintdeck_waiting_for_key,_tintdeck_key_waits,_tintdeck_present,_tintdeck_frame_info,_tintdeck_audio_start,_tintdeck_audio_fill,_tintdeck_audio_idle,_tintdeck_outcome_reason,_tintdeck_outcome_failure,_tintdeck_failure_text
  "SHELL:--pre-js ${tintdeck_host_glue}"
  "SHELL:--embed-file ${tintdeck_sample}@/usr/share/tintdeck/COLORS.INC")

# The program runner is the host's, beside its glue; the rest is the page's own.
set(tintdeck_host_page_files tintdeck_runner.js)
foreach(file IN LISTS tintdeck_page_files tintdeck_host_page_files)
  if(file IN_LIST tintdeck_host_page_files)
    set(source ${PROJECT_SOURCE_DIR}/src/hosts/web/${file})
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/web/${file})
  endif()
  add_custom_command(
    OUTPUT ${TINTDECK_WEB_OUT}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TINTDECK_WEB_OUT}/${file}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND tintdeck_page_outputs ${TINTDECK_WEB_OUT}/${file})
endforeach()
add_custom_target(tintdeck_web_page ALL DEPENDS ${tintdeck_page_outputs})
