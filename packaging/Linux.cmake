# The Linux install: the icons where desktops look, the desktop entry, the AppStream metadata, the
# manual page and the Debian package's documents.
foreach(size 48 256)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${VONDREL_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${VONDREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The types of objects list files and plan files, so that a file manager opens them with the
# program.
install(FILES ${VONDREL_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(${VONDREL_APP_ID}.metainfo.xml.in ${VONDREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${VONDREL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and changelogs are installed compressed, without a time stamp, as Debian wants.
configure_file(vondrel.1.in vondrel.1 @ONLY)
configure_file(debian/changelog.in changelog @ONLY)
set(compressed)
foreach(file vondrel.1 changelog)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -k -f ${file}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vondrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The examples the README and the manual page use.
install(FILES ${PROJECT_SOURCE_DIR}/examples/trees.qvl ${PROJECT_SOURCE_DIR}/examples/walls.txt
  ${PROJECT_SOURCE_DIR}/examples/village.json ${PROJECT_SOURCE_DIR}/examples/village-scene.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

add_custom_target(vondrel_data ALL DEPENDS ${pngs} ${compressed})
