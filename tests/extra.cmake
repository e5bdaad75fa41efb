# A short fuzzing run of the INI and decimal readers. The script builds the
# project's fuzz target with clang's libFuzzer; without clang it reports the
# test skipped.
add_test(NAME fuzz_ini_reader
  COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(fuzz_ini_reader PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS "slow;fuzz")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set_property(TEST fuzz_ini_reader APPEND PROPERTY ENVIRONMENT
    "FUZZ_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}")
endif()

# The real program on a virtual X display: it starts, closes when asked the
# way a window manager asks, and writes its settings file. The closer needs
# Xlib; without it the test fails and says what to install.
find_package(X11)
if(X11_FOUND)
  add_executable(wm_close_window ${CMAKE_CURRENT_SOURCE_DIR}/smoke/wm_close_window.cpp)
  target_link_libraries(wm_close_window PRIVATE X11::X11)
  set(TESSIVO_WINDOW_CLOSER $<TARGET_FILE:wm_close_window>)
else()
  set(TESSIVO_WINDOW_CLOSER "")
endif()
add_test(NAME smoke_tessivo
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/smoke/smoke_tessivo.sh $<TARGET_FILE:tessivo> "${TESSIVO_WINDOW_CLOSER}")
set_tests_properties(smoke_tessivo PROPERTIES TIMEOUT 120 LABELS "window;smoke")

# The program as a screen reader meets it, on a virtual display with the
# accessibility bus: the tree, the sentences announced after a PSTH and an
# experiment run or stop, Enter on a track bar, the live window, and (on a
# screen too small for the window) scrolling by keyboard. Needs xvfb, dbus,
# at-spi2-core and python3-pyatspi.
add_test(NAME accessibility_events
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/smoke/accessibility_tree.sh $<TARGET_FILE:tessivo> 1280x1024 1 --checks)
add_test(NAME accessibility_small_screen
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/smoke/accessibility_tree.sh $<TARGET_FILE:tessivo> 800x600 1 --scroll)
# Each call over the accessibility bus waits for the program; on a machine
# busy with other tests the calls add up, so the run gets room to finish.
set_tests_properties(accessibility_events accessibility_small_screen PROPERTIES TIMEOUT 480 LABELS "window;smoke")
