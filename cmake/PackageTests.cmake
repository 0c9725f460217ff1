# The installed program's desktop files and its .deb, checked by the desktop's own validators as
# part of the tests: any finding fails.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
find_program(LINTIAN lintian REQUIRED)

# desktop-file-validate ends well on hints; none is wanted either.
add_test(NAME package_desktop_entry
  COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/packaging/alt.vemto.Vemto.desktop)
set_tests_properties(package_desktop_entry PROPERTIES LABELS package FAIL_REGULAR_EXPRESSION ".")

add_test(NAME package_metainfo
  COMMAND ${APPSTREAMCLI} validate --no-net ${CMAKE_SOURCE_DIR}/packaging/alt.vemto.Vemto.metainfo.xml)
set_tests_properties(package_metainfo PROPERTIES LABELS package)

add_test(NAME package_lintian COMMAND ${CMAKE_SOURCE_DIR}/scripts/lint-package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_lintian PROPERTIES LABELS package TIMEOUT 300 RESOURCE_LOCK package)
