# Fails when a source includes a header of a layer above its own (a
# header-only piece counts: the include alone ties the layers together).
# Run as: cmake -DSOURCE_DIR=<tree> -P tools/check_layers.cmake
cmake_minimum_required(VERSION 3.25)
#
# Each folder may include from the folders listed for it; an include without
# a folder is the folder's own (a test's helper, a generated file).
set(allowed_base        base)
set(allowed_raster      base raster)
set(allowed_model       base raster model)
set(allowed_files       base raster model files)
set(allowed_paint       base raster paint)
set(allowed_image_files base raster model files paint image_files)
set(allowed_batch       base raster model files paint image_files batch)
set(allowed_ui          base raster model files paint image_files ui tools)
set(allowed_web         base raster model files web)
set(allowed_app         base raster model files paint image_files batch ui tools app)
set(allowed_tools       base raster model files tools)
# The library tests include what their library may, and their helpers.
set(allowed_tests/base        ${allowed_base})
set(allowed_tests/raster      ${allowed_raster})
set(allowed_tests/model       ${allowed_model})
set(allowed_tests/files       ${allowed_files})
set(allowed_tests/paint       ${allowed_paint})
set(allowed_tests/image_files ${allowed_image_files})
set(allowed_tests/batch       ${allowed_batch})
set(allowed_tests/reference   ${allowed_model})
set(allowed_tests/support     ${allowed_model})
set(allowed_fuzz              ${allowed_files})

set(checked base raster model files paint image_files batch ui web app tools fuzz
    tests/base tests/raster tests/model tests/files tests/paint tests/image_files tests/batch
    tests/reference tests/support)
set(layer_roots base raster model files paint image_files batch ui web app tools)

set(failures 0)
foreach(folder IN LISTS checked)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cc)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" root "${header}")
      if(NOT root IN_LIST layer_roots)
        continue()
      endif()
      if(NOT root IN_LIST allowed_${folder})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        string(REPLACE ";" ", " may "${allowed_${folder}}")
        message("${shown}: includes \"${header}\", above its layer (${folder} may include: ${may})")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) from a layer above")
endif()
message(STATUS "Every include stays within its layer or below")
