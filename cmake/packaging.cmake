# Installation in the freedesktop places. The Debian package (debian/) builds
# with these rules and adds the copyright file and the changelog itself.
include(GNUInstallDirs)

# Directories as Debian's policy wants them, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS tintdeck tintdeck-record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages go compressed, as Debian's policy wants them.
function(tintdeck_gzip source compressed)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND sh -c "gzip -9nc '${source}' > '${compressed}'"
    DEPENDS ${source}
    VERBATIM)
endfunction()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
set(man_pages)
foreach(page tintdeck.1 tintdeck-record.1)
  tintdeck_gzip(${PROJECT_SOURCE_DIR}/docs/${page} ${PROJECT_BINARY_DIR}/man/${page}.gz)
  list(APPEND man_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(tintdeck_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES samples/COLORS.INC samples/EDGES.INC DESTINATION ${CMAKE_INSTALL_DATADIR}/tintdeck)

# The desktop entry starts the program found on PATH in the folder of the
# sample libraries: a file handed over (%f) is a full name, and without one the
# program opens COLORS.INC of its current folder, the sample library. That
# folder is where the files are installed, which is only known when they are
# (the package installs under /usr, `cmake --install --prefix` elsewhere).
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(CODE "
  set(TINTDECK_SAMPLE_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/tintdeck\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tintdeck.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/tintdeck.desktop.in\" \"\${entry}\" @ONLY)")

# The type of POV-Ray's scene files, which the desktop entry names; the
# shared-mime-info and desktop-file-utils triggers bring both into their caches.
install(FILES packaging/tintdeck-povray.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME tintdeck.xml)

# The icon at every size of the hicolor theme, drawn by the code that gives the
# window its icon.
add_executable(tintdeck-make-icon tools/make_icon.cpp)
target_link_libraries(tintdeck-make-icon PRIVATE tintdeck_app_icon PNG::PNG)
set(icon_theme ${PROJECT_BINARY_DIR}/icons)
set(icon_files)
# The sizes of kIconSizes in hosts/icon/app_icon.hpp.
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_files ${icon_theme}/${size}x${size}/apps/tintdeck.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND tintdeck-make-icon ${icon_theme}
  DEPENDS tintdeck-make-icon
  COMMENT "Drawing the icon at every size"
  VERBATIM)
add_custom_target(tintdeck_icon ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_theme}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The project's version is the changelog's newest entry, which also gives the
# AppStream release and its date, so the three cannot disagree.
file(STRINGS debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tintdeck \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog begins with '${changelog_head}'; its first "
                      "entry must be for version ${PROJECT_VERSION}, the project's version.")
endif()
file(STRINGS debian/changelog changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 changelog_trailer)
if(NOT changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: no date in '${changelog_trailer}'")
endif()
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} release_month)
math(EXPR release_month "${release_month} + 1")
set(release_day ${CMAKE_MATCH_1})
foreach(part release_month release_day)
  if(${part} MATCHES "^[0-9]$")
    set(${part} 0${${part}})
  endif()
endforeach()

# The AppStream metadata software centres list the program by: its id in
# reverse-DNS form, after the maintainer's domain.
set(TINTDECK_COMPONENT_ID org.example.tintdeck)
set(TINTDECK_RELEASE_VERSION ${PROJECT_VERSION})
set(TINTDECK_RELEASE_DATE ${release_year}-${release_month}-${release_day})
configure_file(packaging/tintdeck.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/metainfo/${TINTDECK_COMPONENT_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/metainfo/${TINTDECK_COMPONENT_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Completion for bash, where bash-completion looks for each program's: one
# script serves both.
set(completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES packaging/bash-completion DESTINATION ${completions} RENAME tintdeck)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${completions}/tintdeck-record\")
  message(STATUS \"Installing: \${link}\")
  file(CREATE_LINK tintdeck \"\${link}\" SYMBOLIC)")
