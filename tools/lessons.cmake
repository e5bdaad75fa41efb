# The built-in lessons as a generated source: tessivo_lesson_source(VAR)
# sets VAR to the source that holds every lessons/*.lesson file, made again
# whenever one changes or a file comes or goes (the glob is looked at again
# at each build). Included by the desktop's and the page's build.
get_filename_component(TESSIVO_LESSON_TOOL ${CMAKE_CURRENT_LIST_DIR}/embed_lessons.cmake ABSOLUTE)
get_filename_component(TESSIVO_LESSON_DIR ${CMAKE_CURRENT_LIST_DIR}/../lessons ABSOLUTE)

function(tessivo_lesson_source var)
  file(GLOB lesson_files CONFIGURE_DEPENDS ${TESSIVO_LESSON_DIR}/*.lesson)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/lesson_files.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DLESSONS_DIR=${TESSIVO_LESSON_DIR} -DOUTPUT=${output} -P ${TESSIVO_LESSON_TOOL}
    DEPENDS ${lesson_files} ${TESSIVO_LESSON_TOOL}
    COMMENT "Embedding the built-in lessons")
  set(${var} ${output} PARENT_SCOPE)
endfunction()
