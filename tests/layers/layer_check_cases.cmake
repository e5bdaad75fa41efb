# The include check on small trees of its own: every spelling that reaches a
# layer above is caught, and the allowed ones pass.
# Run as: cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -P layer_check_cases.cmake
cmake_minimum_required(VERSION 3.25)

# Each case: the including file, its include line, whether the check passes.
set(cases
  "model/psth.h|#include \"../batch/sweep.h\"|fail"
  "model/psth.h|#include <batch/sweep.h>|fail"
  "model/psth.h|#include \"batch/sweep.h\"|fail"
  "model/psth.h|#  include \"../model/../batch/sweep.h\"|fail"
  "model/sub/deep.h|#include \"../../ui/window.h\"|fail"
  "files/reader.cpp|#include \"../model/psth.h\"|pass"
  "model/psth.cpp|#include \"psth.h\"|pass"
  "model/psth.cpp|#include <vector>|pass"
  "tests/files/test_reader.cpp|#include \"file_test_support.h\"|pass"
  "tests/files/test_reader.cpp|#include \"../../ui/window.h\"|fail"
  "base/math.h|#include \"../../outside.h\"|fail")

set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  set(tree ${WORK_DIR}/tree)
  file(REMOVE_RECURSE ${WORK_DIR})
  foreach(existing model/psth.h batch/sweep.h ui/window.h tests/support/file_test_support.h)
    file(WRITE ${tree}/${existing} "#pragma once\n")
  endforeach()
  file(WRITE ${WORK_DIR}/outside.h "#pragma once\n")
  file(WRITE ${tree}/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/tools/check_layers.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL expected)
    message("${file} with `${line}`: expected ${expected}, got ${got}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the include check went wrong")
endif()
message(STATUS "The include check caught every include from above and let the rest through")
