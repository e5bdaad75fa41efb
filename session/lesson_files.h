#pragma once
// The built-in lesson files as the build embedded them (a source the build
// writes from the lessons folder): id and bytes, in the order of their file
// names.

#include <cstddef>
#include <vector>

namespace tessivo::session {

struct LessonFile {
    const char* id;
    const char* bytes;
    std::size_t size;
};

const std::vector<LessonFile>& LessonFiles();

} // namespace tessivo::session
