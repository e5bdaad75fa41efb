# Fails when a source includes a file of a layer above its own (a
# header-only piece counts: the include alone ties the layers together).
# Every include, quoted or in angle brackets, is resolved to the file it
# names as the compiler would find it: beside the including file, then from
# the tree's root and the test helpers' folders. So "../batch/sweep.h" from
# model/ is the batch layer's file, whatever the spelling. An include that
# resolves to no file of the tree (the system's, Qt's, a generated one) is
# not the tree's business.
# Run as: cmake -DSOURCE_DIR=<tree> -P tools/check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# Each folder may include from the folders listed for it, and from itself.
set(allowed_base        base)
set(allowed_raster      base raster)
set(allowed_model       base raster model)
set(allowed_files       base raster model files)
set(allowed_session     base raster model files session)
set(allowed_paint       base raster paint)
set(allowed_image_files base raster model files paint image_files)
set(allowed_batch       base raster model files session paint image_files batch)
set(allowed_ui          base raster model files session paint image_files ui tools/icon)
set(allowed_web         base raster model files session web)
set(allowed_app         base raster model files session paint image_files batch ui tools/icon app)
set(allowed_tools       base raster model files paint tools)
set(allowed_tools/icon  base raster model files paint tools/icon)
# The library tests include what their library may, and the shared helpers.
set(test_helpers tests/support tests/reference)
set(allowed_tests/base        ${allowed_base} tests/support)
set(allowed_tests/raster      ${allowed_raster} tests/support)
set(allowed_tests/model       ${allowed_model} ${test_helpers})
set(allowed_tests/files       ${allowed_files} tests/support)
set(allowed_tests/session     ${allowed_session} ${test_helpers})
set(allowed_tests/paint       ${allowed_paint} tests/support)
set(allowed_tests/image_files ${allowed_image_files} tests/support)
set(allowed_tests/batch       ${allowed_batch} tests/support)
set(allowed_tests/reference   ${allowed_model})
set(allowed_tests/support     ${allowed_model})
set(allowed_fuzz              ${allowed_session} web)
# The window's tests check it against the command line and the page's C
# functions; the install tests see the icon; the page's tests its C
# functions; the benchmarks measure every layer.
set(allowed_tests/ui          ${allowed_ui} batch web ${test_helpers})
set(allowed_tests/install     ${allowed_ui} tests/support)
set(allowed_tests/smoke)
set(allowed_web/tests         ${allowed_web} tests/support tests/reference)
set(allowed_bench             ${allowed_app} ${test_helpers})

# Longer folders first: a file belongs to the deepest folder listed.
set(layers tests/base tests/raster tests/model tests/files tests/session tests/paint tests/image_files tests/batch
    tests/reference tests/support tests/ui tests/install tests/smoke web/tests tools/icon
    base raster model files session paint image_files batch ui web app tools fuzz bench)
# Where the build looks for an include besides the including file's folder.
set(include_roots ${SOURCE_DIR} ${SOURCE_DIR}/tests/support ${SOURCE_DIR}/tests/reference
    ${SOURCE_DIR}/tests/ui)

# Sets `out` to the layer folder of a path relative to the tree, or "".
function(layer_of relative out)
  foreach(layer IN LISTS layers)
    if(relative MATCHES "^${layer}/")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(failures 0)
set(checked 0)
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${layer})
    continue()
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h
       ${SOURCE_DIR}/${layer}/*.hpp ${SOURCE_DIR}/${layer}/*.cc)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative_source ${SOURCE_DIR} ${source})
    layer_of(${relative_source} own)
    if(NOT own STREQUAL layer)
      continue() # a deeper folder's file, checked as that folder's
    endif()
    get_filename_component(source_folder ${source} DIRECTORY)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
      set(candidates ${include_roots})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"")
        list(PREPEND candidates ${source_folder})
      endif()
      set(resolved "")
      foreach(root IN LISTS candidates)
        get_filename_component(candidate ${header} ABSOLUTE BASE_DIR ${root})
        if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
          set(resolved ${candidate})
          break()
        endif()
      endforeach()
      if(NOT resolved)
        continue()
      endif()
      math(EXPR checked "${checked} + 1")
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${resolved})
      if(relative MATCHES "^\\.\\./")
        message("${relative_source}: includes \"${header}\", a file outside the tree")
        math(EXPR failures "${failures} + 1")
        continue()
      endif()
      layer_of(${relative} target)
      if(target STREQUAL own OR target IN_LIST allowed_${own})
        continue()
      endif()
      if(NOT target)
        set(target "its top folder")
      endif()
      string(REPLACE ";" ", " may "${allowed_${own}}")
      message("${relative_source}: includes \"${header}\" (${relative}, in ${target}), above its layer "
              "(${own} may include: ${may})")
      math(EXPR failures "${failures} + 1")
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) from a layer above")
endif()
message(STATUS "Every one of ${checked} includes of the tree's own files stays within its layer or below")
