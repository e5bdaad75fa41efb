#pragma once
// tessivo-batch --check-lesson FILE: a lesson file checked for a teacher
// before a class gets it.

#include <iosfwd>
#include <string>

namespace tessivo::batch {

// Reads the file and parses it as a lesson. Sound: a short summary (title,
// steps, questions) on `out`, exit status 0. Not: each problem as
// "FILE:LINE: message" on `err`, exit status 2 (also for a file that cannot
// be read).
int CheckLessonFile(const std::string& fileName, std::ostream& out, std::ostream& err);

} // namespace tessivo::batch
