# The Debian package (tools/package.sh runs cpack): the program with what `cmake --install`
# lays out in app/, plus the software centre's page, the manual page and the package's
# own documents. The version is the project's, so `quorvel --version`, the page's
# release and the package always agree.
include(GNUInstallDirs)

# The day of the project's version, for the page's release and the manual page.
set(QV_RELEASE_DATE 2026-12-25)
# Where the docs/ screenshots are published: a software centre fetches them from there.
set(QV_SCREENSHOTS_URL "https://tavro.games/quorvel/screenshots" CACHE STRING
  "Web folder that holds the screenshots named in the metainfo file")

set(qv_desktop ${PROJECT_SOURCE_DIR}/app/desktop)
set(qv_metainfo ${PROJECT_BINARY_DIR}/games.tavro.quorvel.metainfo.xml)
configure_file(${qv_desktop}/games.tavro.quorvel.metainfo.xml.in ${qv_metainfo} @ONLY)
install(FILES ${qv_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page is written from the built program's --help, then compressed without a
# name or a time in it so the same sources give the same package.
set(qv_help ${PROJECT_BINARY_DIR}/quorvel.help)
set(qv_man ${PROJECT_BINARY_DIR}/quorvel.6)
add_custom_command(OUTPUT ${qv_man}.gz
  COMMAND quorvel --help > ${qv_help}
  COMMAND ${CMAKE_COMMAND} -DHELP=${qv_help} -DTEMPLATE=${qv_desktop}/quorvel.6.in -DOUT=${qv_man}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DQV_RELEASE_DATE=${QV_RELEASE_DATE}
          -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMAND gzip -9nf ${qv_man}
  DEPENDS quorvel ${qv_desktop}/quorvel.6.in ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Writing the manual page from --help")
add_custom_target(quorvel_manpage ALL DEPENDS ${qv_man}.gz)
install(FILES ${qv_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(qv_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${qv_changelog}
  COMMAND gzip -9nc ${qv_desktop}/changelog > ${qv_changelog}
  DEPENDS ${qv_desktop}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(quorvel_changelog ALL DEPENDS ${qv_changelog})
install(FILES ${qv_desktop}/copyright ${qv_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavro Games")
set(CPACK_PACKAGE_CONTACT "Tavro Games <support@tavro.games>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of coloured rings on a board of nine")
# CPack puts the summary on the first line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drag sets of concentric rings onto a board of nine slots in three rows of
three. A colour clears when it fills one slot or lies on a whole row, column
or diagonal; clears in a row build a combo that multiplies the score. Plays
with the mouse or the keyboard, with symbols that tell the colours apart.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, with the versions it needs, read off the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian expects them whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
