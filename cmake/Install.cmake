# What `cmake --install` puts where, on Linux (prefix P, /usr for the .deb):
#   P/lib/vemto/Vemto          the program, in a folder of its own ...
#   P/lib/vemto/help/          ... with its help pages beside it, as in the build folder
#   P/bin/vemto                a relative symbolic link to it, so that `vemto` is on PATH
#   P/share/applications/alt.vemto.Vemto.desktop     the menu entry (Exec=vemto)
#   P/share/metainfo/alt.vemto.Vemto.metainfo.xml    the software centres' description
#   P/share/icons/hicolor/<N>x<N>/apps/vemto.png     the icon at every size the theme asks for
#   P/share/man/man1/vemto.1.gz, P/share/doc/vemto/  manual page, copyright and changelog
# The program's folder stays whole, so the program finds its help pages beside itself wherever the
# prefix is; its settings go to the user's own folder when the user cannot write that folder.

set(VEMTO_PROGRAM_DIR lib/vemto)
set(VEMTO_APP_ID alt.vemto.Vemto)

# Installed files get the usual modes whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS Vemto RUNTIME DESTINATION ${VEMTO_PROGRAM_DIR})
install(DIRECTORY help DESTINATION ${VEMTO_PROGRAM_DIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/vemto\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(REMOVE \"\${link}\")
  message(STATUS \"Installing: \${link} -> ../${VEMTO_PROGRAM_DIR}/Vemto\")
  file(CREATE_LINK \"../${VEMTO_PROGRAM_DIR}/Vemto\" \"\${link}\" SYMBOLIC)
")

# The icons, made from the program's own pixel rows at build time.
add_executable(vemto_make_icon_png tools/make_icon_png.cpp src/art/icon.cpp)
target_include_directories(vemto_make_icon_png PRIVATE src)
target_link_libraries(vemto_make_icon_png PRIVATE vemto_png)
set(VEMTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(VEMTO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VEMTO_ICON_FILES)
foreach(size IN LISTS VEMTO_ICON_SIZES)
  list(APPEND VEMTO_ICON_FILES ${VEMTO_ICON_DIR}/${size}x${size}/apps/vemto.png)
endforeach()
add_custom_command(OUTPUT ${VEMTO_ICON_FILES}
  COMMAND vemto_make_icon_png ${VEMTO_ICON_DIR}
  DEPENDS vemto_make_icon_png
  COMMENT "Drawing the desktop icons")
add_custom_target(vemto_icons ALL DEPENDS ${VEMTO_ICON_FILES})
install(DIRECTORY ${VEMTO_ICON_DIR} DESTINATION share/icons
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES packaging/${VEMTO_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/${VEMTO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Manual page and changelog compressed the way Debian wants them: best compression, no name or time.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(source IN ITEMS vemto.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${source}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/${source} > ${CMAKE_BINARY_DIR}/packaging/${source}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source})
endforeach()
add_custom_target(vemto_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/vemto.1.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vemto.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz packaging/copyright DESTINATION share/doc/vemto)

# Lintian's findings that are wanted as they are, each with its reason (read by lintian from here).
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME vemto)
