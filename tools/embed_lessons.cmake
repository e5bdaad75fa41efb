# Writes the lesson files of a folder into one C++ source, so that both the
# desktop program and the page carry the built-in lessons without a second
# copy of their text in the source tree. Run as a script:
#   cmake -DLESSONS_DIR=<folder> -DOUTPUT=<file.cpp> -P embed_lessons.cmake
# Each file NAME.lesson becomes an entry with the id NAME and its bytes,
# in the order of the file names.
if(NOT LESSONS_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "embed_lessons.cmake needs LESSONS_DIR and OUTPUT")
endif()
file(GLOB lesson_files "${LESSONS_DIR}/*.lesson")
list(SORT lesson_files)

set(body "// Made by tools/embed_lessons.cmake from the lessons folder; not to be edited.\n")
string(APPEND body "#include \"session/lesson_files.h\"\n\nnamespace tessivo::session {\n\nnamespace {\n")
set(entries "")
set(index 0)
foreach(path IN LISTS lesson_files)
  get_filename_component(id "${path}" NAME_WE)
  # The id is a C string and a name front ends keep in settings and links.
  if(NOT id MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "lessons/${id}.lesson: a built-in lesson's file name takes letters, digits, _ and - only")
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND body "const char kLesson${index}[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND entries "    {\"${id}\", kLesson${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\n} // namespace\n\nconst std::vector<LessonFile>& LessonFiles()\n{\n")
string(APPEND body "    static const std::vector<LessonFile> files = {\n${entries}    };\n    return files;\n}\n\n")
string(APPEND body "} // namespace tessivo::session\n")

# Only a changed text is written, so that nothing is built again for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL body)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${body}")
