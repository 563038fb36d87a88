# A Debian package of the installed game (`cmake --build BUILD --target package`
# or `cpack -G DEB` in the build folder): everything `cmake --install` puts in
# place, under /usr, with the copyright notice and changelog Debian asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphfall)
set(CPACK_PACKAGE_VENDOR Quorvix)
set(CPACK_PACKAGE_CONTACT "Quorvix <games@quorvix.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade word game with letter bees")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A queen bee hides a word under a row of honeycomb cells, circled by a\n"
  "ring of 26 letter bees. Shoot the bee of a letter to guess it before the\n"
  "clock or the tries run out; Attack Mode sends diving bees after every\n"
  "wrong guess. Played with the mouse or a game controller.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvix.io/glyphfall")

# Debian's documentation files, the changelog and the manual page compressed.
set(doc share/doc/${CPACK_PACKAGE_NAME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/copyright DESTINATION ${doc})
foreach(page deb/changelog deb/glyphfall.6)
  get_filename_component(name ${page} NAME)
  set(gz ${CMAKE_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gz} COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${page} > ${gz}
                     DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${page} VERBATIM)
  list(APPEND compressed_docs ${gz})
endforeach()
add_custom_target(glyphfall_package_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc})
install(FILES ${CMAKE_BINARY_DIR}/glyphfall.6.gz DESTINATION share/man/man6)

include(CPack)
