# Benchmarks that need the real window system: the magnifier tick on a real X server, and the
# whole-program measurement that runs the ruler under Xvfb and watches it from outside.
if(VEMTO_BUILD_BENCH AND VEMTO_BUILD_QT)
  find_package(benchmark QUIET)
  find_library(VEMTO_XTST_LIBRARY Xtst)
  if(benchmark_FOUND)
    file(GLOB VEMTO_BENCH_X11_SOURCES CONFIGURE_DEPENDS bench/x11/*.cpp)
    if(VEMTO_BENCH_X11_SOURCES)
      add_executable(vemto_bench_x11 ${VEMTO_BENCH_X11_SOURCES})
      target_link_libraries(vemto_bench_x11 PRIVATE vemto_core vemto_qt benchmark::benchmark X11::X11)
    endif()
  endif()
  add_library(vemto_bench_desktop STATIC bench/whole/desktop.cpp bench/whole/screen_reads.cpp)
  target_link_libraries(vemto_bench_desktop PUBLIC X11::X11)
  if(VEMTO_XTST_LIBRARY)
    # The screen-read count's RECORD extension lives in libXtst.
    target_link_libraries(vemto_bench_desktop PUBLIC ${VEMTO_XTST_LIBRARY})
  endif()
  if(VEMTO_XTST_LIBRARY AND EXISTS ${CMAKE_SOURCE_DIR}/bench/whole/measure.cpp)
    add_executable(vemto_measure bench/whole/measure.cpp)
    target_link_libraries(vemto_measure PRIVATE vemto_core vemto_bench_desktop X11::X11 X11::Xext)
    add_dependencies(vemto_measure Vemto)
    # The ruler under a compositing manager: idle cost and a change's latency.
    add_executable(vemto_composited bench/whole/composited.cpp)
    target_link_libraries(vemto_composited PRIVATE vemto_core vemto_bench_desktop X11::X11)
    add_dependencies(vemto_composited Vemto)
    # The Windows build under Wine, idle: shown over a still screen, and hidden.
    add_executable(vemto_wine_idle bench/wine/wine_idle.cpp)
    target_link_libraries(vemto_wine_idle PRIVATE vemto_bench_desktop X11::X11)
    target_include_directories(vemto_wine_idle PRIVATE bench/whole)
  endif()
  # The toolkit's floor, and the ruler measured beside it (and beside KDE's ruler when installed).
  add_executable(vemto_bare_qt bench/bare/bare_qt_window.cpp)
  target_link_libraries(vemto_bare_qt PRIVATE Qt6::Widgets)
  add_executable(vemto_side_by_side bench/whole/side_by_side.cpp)
  target_link_libraries(vemto_side_by_side PRIVATE vemto_bench_desktop X11::X11)
  add_dependencies(vemto_side_by_side Vemto vemto_bare_qt)
endif()

# The magnifiers on a headless Wayland desktop (mutter, the portal's screen cast), measured from
# outside; it brings the desktop up as the end-to-end tests do, with their harness.
if(VEMTO_BUILD_BENCH AND TARGET e2e_tests AND TARGET vemto_bench_desktop)
  add_executable(vemto_wayland_measure bench/wayland/wayland_measure.cpp tests/e2e/harness.cpp
    tests/e2e/harness_wayland.cpp tests/e2e/harness_monitors.cpp tests/e2e/harness_compositor.cpp
    tests/e2e/harness_panels.cpp tests/e2e/vemto_windows.cpp)
  target_include_directories(vemto_wayland_measure PRIVATE tests/e2e bench/whole)
  target_link_libraries(vemto_wayland_measure PRIVATE vemto_core vemto_png vemto_bench_desktop GTest::gtest
    X11::X11 X11::Xext X11::Xfixes X11::Xrandr)
  target_compile_definitions(vemto_wayland_measure PRIVATE
    VEMTO_EXECUTABLE="$<TARGET_FILE:Vemto>" VEMTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VEMTO_BINARY_DIR="${CMAKE_BINARY_DIR}" VEMTO_CMAKE_COMMAND="${CMAKE_COMMAND}"
    VEMTO_SNI_HOST="$<TARGET_FILE:sni_host>" VEMTO_SCREEN_CAST_BACKEND="$<TARGET_FILE:screen_cast_backend>"
    VEMTO_PORTAL_DIR="${CMAKE_SOURCE_DIR}/tests/e2e/screen_cast_portal")
  add_dependencies(vemto_wayland_measure Vemto sni_host screen_cast_backend)
endif()
