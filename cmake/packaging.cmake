# Installation in the freedesktop places, and the Debian package.
include(GNUInstallDirs)

install(TARGETS tintdeck tintdeck-record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages go compressed, as Debian's policy wants them.
set(man_pages)
foreach(page tintdeck.1 tintdeck-record.1)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/docs/${page}' > '${compressed}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}
    VERBATIM)
  list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(tintdeck_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES samples/COLORS.INC samples/EDGES.INC DESTINATION ${CMAKE_INSTALL_DATADIR}/tintdeck)

configure_file(packaging/tintdeck.desktop.in ${PROJECT_BINARY_DIR}/tintdeck.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tintdeck.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is the sample library's first page, as the recorder saw it.
add_executable(tintdeck-make-icon tools/make_icon.cpp)
target_link_libraries(tintdeck-make-icon PRIVATE tintdeck_virtual_host)
set(icon_run ${PROJECT_BINARY_DIR}/icon-run)
set(icon_png ${PROJECT_BINARY_DIR}/tintdeck.png)
add_custom_command(
  OUTPUT ${icon_png}
  COMMAND tintdeck-record --keys Esc --out ${icon_run} ${PROJECT_SOURCE_DIR}/samples/COLORS.INC
  COMMAND tintdeck-make-icon ${icon_run}/screen-000.png ${icon_png}
  DEPENDS tintdeck-record tintdeck-make-icon ${PROJECT_SOURCE_DIR}/samples/COLORS.INC
  COMMENT "Recording the sample library for the icon"
  VERBATIM)
add_custom_target(tintdeck_icon ALL DEPENDS ${icon_png})
install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintdeck)
set(CPACK_PACKAGE_VENDOR "TINTDECK")
set(CPACK_PACKAGE_CONTACT "TINTDECK developers <tintdeck@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour viewer for POV-Ray colour libraries")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TINTDECK reads a POV-Ray colour library, loads every colour into a slot of a\n 256-colour palette and shows the colours as a grid of swatches to browse with\n the cursor keys, ending with a small animated face and speaker tones: a\n faithful re-creation of a DOS-era viewer.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
