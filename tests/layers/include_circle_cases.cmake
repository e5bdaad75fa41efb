# The circle check on small trees of its own: a header and its source are
# one unit, so two units whose sources include each other's headers are
# caught, as is a longer ring; a chain, a header that includes its own
# source's neighbours, and an include of nothing in the tree pass.
# Run as: cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -P include_circle_cases.cmake
cmake_minimum_required(VERSION 3.25)

# Each case: its files as path=include,include (an include beside the file
# or from the tree's root), then whether the check passes.
set(cases
  "ui/a.h= ui/a.cpp=ui/a.h,ui/b.h ui/b.h= ui/b.cpp=ui/b.h,ui/a.h|fail"
  "ui/a.h=ui/b.h ui/b.h= ui/b.cpp=ui/b.h,ui/a.h|fail"
  "ui/x/a.h= ui/x/a.cpp=../y/b.h ui/y/b.h= ui/y/b.cpp=c.h ui/y/c.h= ui/y/c.cpp=ui/x/a.h|fail"
  "ui/a.h= ui/a.cpp=ui/a.h,ui/b.h ui/b.h= ui/b.cpp=ui/b.h,ui/c.h ui/c.h= ui/c.cpp=ui/c.h|pass"
  "ui/a.h= ui/a_part.cpp=ui/a.h,ui/b.h ui/b.h= ui/b.cpp=ui/b.h,ui/a.h|pass"
  "model/m.h=m.h ui/a.cpp=model/m.h,ui/missing.h,vector|pass")

set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 files)
  list(GET parts 1 expected)
  set(tree ${WORK_DIR}/tree)
  file(REMOVE_RECURSE ${WORK_DIR})
  string(REPLACE " " ";" files "${files}")
  foreach(file_entry IN LISTS files)
    string(REGEX REPLACE "=.*" "" file "${file_entry}")
    string(REGEX REPLACE "^[^=]*=" "" includes "${file_entry}")
    string(REPLACE "," ";" includes "${includes}")
    set(text "#pragma once\n")
    foreach(include IN LISTS includes)
      string(APPEND text "#include \"${include}\"\n")
    endforeach()
    file(WRITE ${tree}/${file} "${text}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/tools/check_include_circles.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL expected)
    message("${entry}: expected ${expected}, got ${got}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the circle check went wrong")
endif()
message(STATUS "The circle check caught every circle and let the rest through")
