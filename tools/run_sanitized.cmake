# Builds the libraries below the window, the command-line program and their
# unit tests with AddressSanitizer and UndefinedBehaviorSanitizer in BUILD_DIR
# and runs the unit tests there. The folder is kept, so a second run rebuilds
# only what changed.
# Run as: cmake -DSOURCE_DIR=<tree> -DBUILD_DIR=<folder> [-DCOMPILER=<c++>]
#         [-DLAUNCHER=ccache] -P tools/run_sanitized.cmake
cmake_minimum_required(VERSION 3.25)

set(configure_args -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=Release
    -DTESSIVO_SANITIZE=ON -DTESSIVO_UNIT_TESTS_ONLY=ON)
if(COMPILER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
if(LAUNCHER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} ${configure_args})
include(ProcessorCount)
ProcessorCount(cores)
if(cores LESS 1)
  set(cores 2)
endif()
run(${CMAKE_COMMAND} --build ${BUILD_DIR} -j${cores})

# Leaks count; a report names the sanitizer and stops the test.
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0:strict_string_checks=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
set(ENV{LSAN_OPTIONS} "suppressions=${SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")
set(ENV{QT_QPA_PLATFORM} offscreen)
run(${CMAKE_CTEST_COMMAND} --test-dir ${BUILD_DIR} -L unit --output-on-failure -j${cores})
