# `cpack` in a build folder: a .deb from the Linux build (installs under /usr, its dependencies
# found by dpkg-shlibdeps), a .zip holding Vemto.exe and help/ from the Windows build.
set(CPACK_PACKAGE_NAME vemto)
set(CPACK_PACKAGE_VENDOR "${VEMTO_AUTHOR_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VEMTO_AUTHOR_NAME} <${VEMTO_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VEMTO_AUTHOR_WEB}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "on-screen ruler that measures in pixels and centimetres")
set(CPACK_PACKAGE_DESCRIPTION "A yellow graduated scale lies on the screen in one of four orientations;
a slider slides along it and reads its distance from the zero in pixels or
centimetres. Two magnifiers show the screen beside the zero and beside the
slider's edge, three times enlarged. The interface is in Russian.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Vemto-${PROJECT_VERSION}-windows)
  # The folder in the archive is the program's folder: Vemto.exe with help\ beside it.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The fonts the program draws its texts with; the rest comes from dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
endif()

include(CPack)
