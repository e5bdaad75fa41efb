#include "batch/check_lesson.h"

#include "base/error.h"
#include "files/atomic_file.h"
#include "session/lessons.h"

#include <ostream>

namespace tessivo::batch {

int CheckLessonFile(const std::string& fileName, std::ostream& out, std::ostream& err)
{
    std::string text;
    try {
        // Somewhat larger files are read, so that the lesson's own limit
        // refuses them in the form of every other problem.
        text = ReadExistingFile(fileName, 16 * session::kLessonMaximumBytes);
    } catch (const TessivoError& e) {
        err << "tessivo-batch: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "tessivo-batch: " << fileName << ": " << e.what() << '\n';
        return 2;
    }
    const session::LessonParse parse = session::ParseLesson(text);
    if (!parse.lesson) {
        err << session::LessonProblemsText(parse.problems, fileName);
        return 2;
    }
    out << fileName << ": a sound lesson\n" << session::LessonSummaryText(*parse.lesson);
    return 0;
}

} // namespace tessivo::batch
