// Reading a lesson file: line by line, every problem noted with its line,
// and a file with any problem refused whole.

#include "session/lesson_text.h"
#include "session/lessons.h"
#include "session/parameter_lookup.h"

#include "base/decimal_text.h"

#include <algorithm>
#include <cmath>

namespace tessivo::session {

namespace {

// Whether the bytes are UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF); `badAt` gets the offset of the first byte that is not.
bool IsUtf8(std::string_view text, std::size_t& badAt)
{
    // Decodes each sequence by its lead byte. Bytes below 0x80 stand alone; C2..DF, E0..EF and
    // F0..F4 announce one, two or three continuation bytes and the smallest code point that length
    // may carry. Any other lead fails at once, including C0, C1 and bare continuation bytes.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int more = 0;
        unsigned int lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lowest = 0x10000;
        } else {
            badAt = i;
            return false;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For example, C3 A9
        // gives 3, then (3 << 6) | 0x29 = 0xE9.
        unsigned int code = c & (0x3Fu >> more);
        for (int k = 1; k <= more; ++k) {
            // A sequence cut off by the end of the text, or broken by a byte that is not a
            // continuation byte, fails at the offset of its lead byte.
            if (i + std::size_t(k) >= n || (s[i + std::size_t(k)] & 0xC0) != 0x80) {
                badAt = i;
                return false;
            }
            code = (code << 6) | (s[i + std::size_t(k)] & 0x3Fu);
        }
        // Catches overlong forms (E0 80 80 decodes to 0, below 0x800), values past 0x10FFFF such
        // as F4 90 80 80, and surrogates such as ED A0 80.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            badAt = i;
            return false;
        }
        i += std::size_t(more) + 1;
    }
    return true;
}

int LineOfOffset(std::string_view text, std::size_t offset)
{
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(std::min(offset, text.size())), '\n'));
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

const char* const kKnownDirectives = "@set, @do, @ask, @check, @option, @option*, @hint, @right, @wrong";

// The parser's state: where it is in the lesson and what it found wrong.
class Parser {
public:
    LessonParse Run(std::string_view text);

private:
    void Line(int number, std::string_view raw);
    void Directive(std::string_view word, std::string_view rest);
    void Set(std::string_view rest);
    void Ask(std::string_view rest);
    void Check(std::string_view rest);
    void Option(std::string_view rest, bool right);
    void Feedback(std::string_view word, std::string_view rest);
    void Prose(std::string_view line);
    void EndParagraph();
    void Finish(int lastLine);
    void Problem(int line, std::string message);
    // Without a line number, a problem is charged to the line being read.
    void Problem(std::string message) { Problem(line_, std::move(message)); }
    LessonStep* Step() { return lesson_.steps.empty() ? nullptr : &lesson_.steps.back(); }
    LessonQuestion* Question()
    {
        LessonStep* step = Step();
        // A question is current only while inQuestion_ holds; a new step or a prose paragraph
        // clears it.
        return step && inQuestion_ && !step->questions.empty() ? &step->questions.back() : nullptr;
    }
    // The current step, or a problem saying the directive needs one.
    LessonStep* StepFor(std::string_view directive);
    LessonQuestion* QuestionFor(std::string_view directive);

    Lesson lesson_;
    std::vector<LessonProblem> problems_;
    // Set once the problem list is full; later problems are dropped, including those Finish finds.
    bool full_ = false;
    int line_ = 0;
    // The line of the "# " heading; 0 means no title has been read yet.
    int titleLine_ = 0;
    // Makes sure only the first prose line before the title is reported.
    bool proseBeforeTitleNoted_ = false;
    bool inQuestion_ = false;
    std::string paragraph_;
    // Questions (by the line of their @ask) whose @check was refused: they
    // are not said to lack one as well.
    std::vector<int> refusedChecks_;
};

void Parser::Problem(int line, std::string message)
{
    if (full_)
        return;
    // The last free slot takes a note instead of this problem, so the list holds at most
    // kLessonMaximumProblems entries; the note carries the line of the problem it displaced.
    if (int(problems_.size()) == kLessonMaximumProblems - 1) {
        problems_.push_back({line, "more problems follow; only the first ones are listed"});
        full_ = true;
        return;
    }
    problems_.push_back({line, std::move(message)});
}

LessonStep* Parser::StepFor(std::string_view directive)
{
    LessonStep* step = Step();
    // When there is no step, the problem is noted and null is returned, so callers only need to
    // return.
    if (!step)
        Problem(std::string(directive) + " before the first step (a line \"## Step title\")");
    return step;
}

LessonQuestion* Parser::QuestionFor(std::string_view directive)
{
    LessonQuestion* question = Question();
    if (!question)
        Problem(std::string(directive) + " outside a question (it follows an @ask line)");
    return question;
}

LessonParse Parser::Run(std::string_view text)
{
    // Binary, non-UTF-8 and oversized texts are refused before any line is read, each with a
    // single problem.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        Problem(LineOfOffset(text, nul), "this is a binary file (it holds a NUL byte), not a lesson's text");
        return {std::nullopt, problems_};
    }
    if (std::size_t bad = 0; !IsUtf8(text, bad)) {
        Problem(LineOfOffset(text, bad), "this is not UTF-8 text (a binary file, or text in another encoding)");
        return {std::nullopt, problems_};
    }
    if (text.size() > kLessonMaximumBytes) {
        Problem(0, "the file is larger than 64 KiB (" + std::to_string(text.size()) + " bytes); a lesson is at most "
                       + std::to_string(kLessonMaximumBytes) + " bytes");
        return {std::nullopt, problems_};
    }
    // A leading UTF-8 byte order mark is dropped; it holds no line end, so line numbering does not
    // change.
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);

    int number = 0;
    std::size_t start = 0;
    // A final line end starts no extra line, so "a\n" is one line; an empty text reads no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // CRLF line ends read like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++number;
        line_ = number;
        // An overlong line is reported and not read at all.
        if (line.size() > kLessonMaximumLineLength)
            Problem("the line is longer than " + std::to_string(kLessonMaximumLineLength) + " bytes");
        else
            Line(number, line);
        start = end + 1;
    }
    // The last paragraph has no blank line after it, so it is closed here before Finish checks the
    // lesson.
    EndParagraph();
    Finish(std::max(number, 1));
    // Any problem refuses the whole lesson; lesson_ is moved out only when the parse found no
    // problem.
    if (!problems_.empty())
        return {std::nullopt, problems_};
    return {std::move(lesson_), {}};
}

void Parser::Line(int number, std::string_view raw)
{
    const std::string_view line = TrimText(raw);
    if (line.empty()) {
        EndParagraph();
        return;
    }
    // Comment lines return before EndParagraph, so prose continues across them as one paragraph.
    if (line.front() == '%')
        return;
    if (line.front() == '#') {
        EndParagraph();
        // level counts the leading # signs; a line of only # signs gets its own length.
        std::size_t level = line.find_first_not_of('#');
        if (level == std::string_view::npos)
            level = line.size();
        const std::string_view heading = TrimText(line.substr(level));
        // The empty heading is checked first, so line[level] below lies inside the line.
        if (level == 1 || level == 2) {
            if (heading.empty()) {
                Problem(level == 1 ? "the title is empty: write \"# Title\""
                                   : "the step has no title: write \"## Step title\"");
                return;
            }
            // "#Title" is refused, and so is "##Step".
            if (line[level] != ' ' && line[level] != '\t') {
                Problem("a heading needs a space after its # signs: \"# Title\" or \"## Step title\"");
                return;
            }
        }
        if (level == 1) {
            // A lesson may have only one title, and only before its first step.
            if (titleLine_ != 0) {
                Problem("a second title (\"# \"); a lesson has one title, and each step starts with \"## \"");
                return;
            }
            if (!lesson_.steps.empty()) {
                Problem("the title comes after a step; a lesson starts with \"# Title\"");
                return;
            }
            titleLine_ = number;
            lesson_.title = std::string(heading);
            return;
        }
        if (level == 2) {
            // A step past kLessonMaximumSteps is refused, so the directives after it attach to the
            // last accepted step.
            if (int(lesson_.steps.size()) == kLessonMaximumSteps) {
                Problem("more than " + std::to_string(kLessonMaximumSteps) + " steps");
                return;
            }
            LessonStep step;
            step.title = std::string(heading);
            step.line = number;
            lesson_.steps.push_back(std::move(step));
            // A new step ends any open question, so @option and feedback lines need a fresh @ask.
            inQuestion_ = false;
            return;
        }
        // Headings of three or more # signs land here.
        Problem("only two kinds of heading are known: \"# Title\" and \"## Step title\"");
        return;
    }
    // An @ not followed by a word character, as in "@ home", is read as prose.
    if (line.front() == '@' && line.size() > 1 && IsWordCharacter(line[1])) {
        EndParagraph();
        std::size_t end = 1;
        // Stars belong to the word, so "@option*" is one directive; other starred words are
        // unknown directives.
        while (end < line.size() && (IsWordCharacter(line[end]) || line[end] == '*'))
            ++end;
        Directive(line.substr(1, end - 1), TrimText(line.substr(end)));
        return;
    }
    Prose(line);
}

void Parser::Prose(std::string_view line)
{
    // Prose before the title is reported once and otherwise dropped.
    if (titleLine_ == 0) {
        if (!proseBeforeTitleNoted_)
            Problem("text before the title; a lesson starts with a line \"# Title\"");
        proseBeforeTitleNoted_ = true;
        return;
    }
    // The lines of a paragraph join with single spaces.
    if (!paragraph_.empty())
        paragraph_ += ' ';
    paragraph_ += std::string(line);
}

void Parser::EndParagraph()
{
    if (paragraph_.empty())
        return;
    // Paragraphs after the title but before any step form the introduction.
    if (LessonStep* step = Step()) {
        step->text.push_back(std::move(paragraph_));
        // Prose after a question belongs to the step, and ends the question.
        inQuestion_ = false;
    } else {
        lesson_.introduction.push_back(std::move(paragraph_));
    }
    // Cleared after the move, because a moved-from string's content is not guaranteed.
    paragraph_.clear();
}

void Parser::Directive(std::string_view word, std::string_view rest)
{
    const std::string name = "@" + std::string(word);
    if (word == "set")
        Set(rest);
    else if (word == "do") {
        // Several @do lines in one step join into one task, separated by spaces.
        if (LessonStep* step = StepFor(name)) {
            if (rest.empty())
                Problem("@do needs the task's text after it");
            else
                step->task += (step->task.empty() ? "" : " ") + std::string(rest);
        }
    } else if (word == "ask")
        Ask(rest);
    else if (word == "check")
        Check(rest);
    else if (word == "option" || word == "option*")
        Option(rest, word == "option*");
    else if (word == "hint" || word == "right" || word == "wrong")
        Feedback(word, rest);
    else
        Problem("unknown directive " + name + " (known: " + kKnownDirectives + ")");
}

void Parser::Set(std::string_view rest)
{
    LessonStep* step = StepFor("@set");
    if (!step)
        return;
    // The first '=' splits the key from the value, so "A = 1=2" gives the value "1=2", which is
    // not a number.
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        Problem("@set takes KEY = VALUE, not \"" + std::string(rest) + "\"");
        return;
    }
    const std::string_view key = TrimText(rest.substr(0, equals));
    const std::string_view valueText = TrimText(rest.substr(equals + 1));
    const Parameter* parameter = FindParameter(key);
    if (!parameter) {
        Problem("unknown parameter \"" + std::string(key) + "\" (a settings key such as RadiusOfStimulus)");
        return;
    }
    // Values the model derives from other parameters cannot be set.
    if (parameter->integerValue == &ModelParameters::StimulusOffBin
        || parameter->value == &ModelParameters::RadiusOfReceptiveField) {
        Problem(std::string(parameter->key)
                + " is computed by the model from the other parameters; a lesson cannot set it");
        return;
    }
    const std::optional<double> value = ReadPlainNumber(valueText);
    if (!value) {
        Problem("\"" + std::string(valueText) + "\" is not a number (decimals are written with a full stop)");
        return;
    }
    // The range is checked before wholeness, so 2.5 for an integer parameter within range is
    // reported as not a whole number.
    if (*value < parameter->minimum || *value > parameter->maximum) {
        Problem(FormatDecimal(*value, '.') + " is out of range for " + parameter->key + " ("
                + LessonRangeText(*parameter) + ")");
        return;
    }
    if (parameter->IsInteger() && *value != std::floor(*value)) {
        Problem(std::string(parameter->key) + " takes whole numbers, not " + FormatDecimal(*value, '.'));
        return;
    }
    // The limit counts @set lines per step.
    if (int(step->settings.size()) == kLessonMaximumSettingsPerStep) {
        Problem("more than " + std::to_string(kLessonMaximumSettingsPerStep) + " @set lines in one step");
        return;
    }
    step->settings.push_back({parameter, *value, line_});
}

void Parser::Ask(std::string_view rest)
{
    LessonStep* step = StepFor("@ask");
    if (!step)
        return;
    const std::size_t colon = rest.find(':');
    // Without a colon the whole rest is taken as the kind, so "@ask number" passes here and then
    // fails on the missing question below.
    const std::string_view kind = colon == std::string_view::npos ? rest : TrimText(rest.substr(0, colon));
    LessonQuestion question;
    if (kind == "number")
        question.kind = LessonQuestionKind::Number;
    else if (kind == "choice")
        question.kind = LessonQuestionKind::Choice;
    else if (kind == "text")
        question.kind = LessonQuestionKind::Text;
    else {
        Problem("@ask takes \"number:\", \"choice:\" or \"text:\" before its question");
        return;
    }
    if (colon == std::string_view::npos || TrimText(rest.substr(colon + 1)).empty()) {
        Problem("@ask " + std::string(kind) + ": needs the question after the colon");
        return;
    }
    if (int(step->questions.size()) == kLessonMaximumQuestionsPerStep) {
        Problem("more than " + std::to_string(kLessonMaximumQuestionsPerStep) + " questions in one step");
        return;
    }
    question.prompt = std::string(TrimText(rest.substr(colon + 1)));
    question.line = line_;
    step->questions.push_back(std::move(question));
    // Following @check, @option and feedback lines attach to this question until a new step or a
    // prose paragraph.
    inQuestion_ = true;
}

void Parser::Check(std::string_view rest)
{
    LessonQuestion* question = QuestionFor("@check");
    if (!question)
        return;
    // A @check on a choice or text question, or a second @check, is refused here without marking
    // the question's check as refused.
    if (question->kind != LessonQuestionKind::Number) {
        Problem("@check belongs to a number question (@ask number:)");
        return;
    }
    if (question->check) {
        Problem("a second @check for the same question");
        return;
    }
    // Any problem below is the problem of this question's check.
    refusedChecks_.push_back(question->line);
    // The separator needs a space on both sides; without it the whole rest becomes the quantity
    // name.
    const std::size_t within = rest.find(" within ");
    const std::string_view name = TrimText(rest.substr(0, within));
    if (name.empty()) {
        Problem("@check takes QUANTITY within TOLERANCE");
        return;
    }
    const LessonQuantity* quantity = FindLessonQuantity(name);
    if (!quantity) {
        Problem("@check names no model quantity: \"" + std::string(name) + "\" (known: " + LessonQuantityNames() + ")");
        return;
    }
    if (within == std::string_view::npos) {
        Problem("@check " + std::string(name) + " needs \"within TOLERANCE\" (a number, or a percentage such as 10%)");
        return;
    }
    // Adding 8 skips the characters of " within ".
    std::string_view toleranceText = TrimText(rest.substr(within + 8));
    LessonCheck check;
    check.quantity = quantity->name;
    // A trailing % makes the tolerance relative, so "within 10%" stores 10 with relative set.
    if (!toleranceText.empty() && toleranceText.back() == '%') {
        check.relative = true;
        toleranceText = TrimText(toleranceText.substr(0, toleranceText.size() - 1));
    }
    const std::optional<double> tolerance = ReadPlainNumber(toleranceText);
    // A tolerance of zero is accepted.
    if (!tolerance || *tolerance < 0) {
        Problem("the tolerance \"" + std::string(toleranceText) + "\" is not a number of 0 or more");
        return;
    }
    check.tolerance = *tolerance;
    question->check = check;
    // The check was accepted, so the mark pushed above comes off and only refused checks stay
    // listed.
    refusedChecks_.pop_back();
}

void Parser::Option(std::string_view rest, bool right)
{
    const char* name = right ? "@option*" : "@option";
    LessonQuestion* question = QuestionFor(name);
    if (!question)
        return;
    if (question->kind != LessonQuestionKind::Choice) {
        Problem(std::string(name) + " belongs to a choice question (@ask choice:)");
        return;
    }
    if (rest.empty()) {
        Problem(std::string(name) + " needs the option's text after it");
        return;
    }
    if (int(question->options.size()) == kLessonMaximumOptions) {
        Problem("more than " + std::to_string(kLessonMaximumOptions) + " options in one question");
        return;
    }
    // The right option's index is the size before the push, so the first option listed is index 0.
    if (right)
        question->rightOptions.push_back(int(question->options.size()));
    question->options.emplace_back(rest);
}

void Parser::Feedback(std::string_view word, std::string_view rest)
{
    const std::string name = "@" + std::string(word);
    LessonQuestion* question = QuestionFor(name);
    if (!question)
        return;
    if (rest.empty()) {
        Problem(name + " needs its text after it");
        return;
    }
    std::string& text = word == "hint" ? question->hint : word == "right" ? question->right : question->wrong;
    // Several lines of the same kind read as one text.
    text += (text.empty() ? "" : " ") + std::string(rest);
}

void Parser::Finish(int lastLine)
{
    if (titleLine_ == 0)
        Problem(1, "no title: a lesson starts with a line \"# Title\"");
    // A missing step is charged to the title's line, or to the last line when there is no title.
    if (lesson_.steps.empty())
        Problem(titleLine_ ? titleLine_ : lastLine, "no step: each step starts with a line \"## Step title\"");
    for (const LessonStep& step : lesson_.steps)
        for (const LessonQuestion& question : step.questions) {
            // A number question that lacks a check is reported, unless its @check line was already
            // refused.
            if (question.kind == LessonQuestionKind::Number && !question.check
                && std::find(refusedChecks_.begin(), refusedChecks_.end(), question.line) == refusedChecks_.end())
                Problem(question.line, "a number question needs a line \"@check QUANTITY within TOLERANCE\"");
            if (question.kind == LessonQuestionKind::Choice) {
                // Only one of the two choice problems is reported: too few options first, then no
                // right option.
                if (int(question.options.size()) < kLessonMinimumOptions)
                    Problem(question.line, "a choice question needs at least 2 options (@option, @option*)");
                else if (question.rightOptions.empty())
                    Problem(question.line, "a choice question needs a right option (@option* TEXT)");
            }
        }
    // The sort is stable, so problems on the same line keep the order in which they were found.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const LessonProblem& a, const LessonProblem& b) { return a.line < b.line; });
}

} // namespace

int Lesson::QuestionCount() const
{
    int count = 0;
    for (const LessonStep& step : steps)
        count += int(step.questions.size());
    return count;
}

LessonParse ParseLesson(std::string_view text)
{
    // Each call uses a fresh Parser, so no state carries over between files.
    return Parser().Run(text);
}

std::string LessonProblemsText(const std::vector<LessonProblem>& problems, std::string_view fileName)
{
    std::string text;
    for (const LessonProblem& problem : problems) {
        if (fileName.empty())
            text += problem.line > 0 ? "line " + std::to_string(problem.line) + ": " : std::string();
        else
            text += std::string(fileName) + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": ";
        text += problem.message + '\n';
    }
    return text;
}

std::string LessonSummaryText(const Lesson& lesson)
{
    // Indexed by the kind's integer value; slots 0, 1 and 2 are printed as number, choice and
    // text.
    int counts[3] = {0, 0, 0};
    for (const LessonStep& step : lesson.steps)
        for (const LessonQuestion& question : step.questions)
            ++counts[int(question.kind)];
    const auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + ' ' + (n == 1 ? one : many);
    };
    // For example: "Title: Light\n3 steps, 1 question (1 number, 0 choice, 0 text)\n".
    return "Title: " + lesson.title + '\n' + plural(int(lesson.steps.size()), "step", "steps") + ", "
           + plural(lesson.QuestionCount(), "question", "questions") + " (" + std::to_string(counts[0]) + " number, "
           + std::to_string(counts[1]) + " choice, " + std::to_string(counts[2]) + " text)\n";
}

} // namespace tessivo::session
