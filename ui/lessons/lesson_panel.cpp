/*
 * A separate window that leads a student through a lesson one step at a time. A lesson comes from
 * the built-in list or from a file, is parsed by ParseLesson, and is joined with its kept progress
 * in ShowLesson. ShowStep then rebuilds the step's question controls, Check records each answer's
 * verdict in progress_, and Keep writes the progress both to the kept_ map and to the settings
 * file. The model is reached only through two callbacks: source_ gives the current parameters and
 * setUp_ applies a step's. Every button and combo handler runs through RunGuarded.
 */
#include "ui/lessons/lesson_panel.h"

#include "files/atomic_file.h"
#include "files/parameter_file.h"
#include "ui/access/announcer.h"
#include "ui/lessons/lesson_keeping.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/event_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace tessivo::ui {

namespace {

using session::Lesson;
using session::LessonOutcome;
using session::LessonProgress;
using session::LessonQuestion;
using session::LessonQuestionKind;
using session::LessonStep;
using session::LessonVerdict;

const QString kCaption = QStringLiteral("Lessons - Tessivo");
const QString kLessonFileFilter =
    QStringLiteral("Lesson file (*.lesson)|*.lesson|Text file (*.txt)|*.txt|All files (*)|*|");
// Pairs of caption and pattern, each ended by '|'; the text file is the second pair.
const QString kReportFileFilter = QStringLiteral("HTML page (*.html)|*.html|Text file (*.txt)|*.txt|");
// Files larger than a lesson may be are still read, so that the lesson's own
// check can say what is wrong with them.
constexpr std::size_t kLessonReadLimit = std::size_t(16) << 20;

QString Words(const std::string& text)
{
    return QString::fromStdString(text);
}

// Each string is one paragraph, and paragraphs are separated by a blank line; an empty list gives
// an empty text.
QString Paragraphs(const std::vector<std::string>& paragraphs)
{
    QStringList all;
    for (const std::string& paragraph : paragraphs)
        all << Words(paragraph);
    return all.join(QStringLiteral("\n\n"));
}

QPlainTextEdit* ReadingBox(QWidget* parent, const QString& name, const QString& accessibleName)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(true);
    // Read with the keyboard as with the mouse: a screen reader's user moves
    // through it line by line.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab leaves the box instead of staying in it, so a keyboard user passes on to the next
    // control.
    box->setTabChangesFocus(true);
    return box;
}

QPushButton* Button(QWidget* parent, const char* caption, const char* name, const char* accessibleName)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromUtf8(accessibleName));
    // Not auto-default, so a button that takes focus does not become the one that Enter presses.
    button->setAutoDefault(false);
    return button;
}

// The feedback of an answer kept from an earlier run: the teacher's words
// for its verdict (a number's value is not kept; the report has it).
QString KeptVerdictWords(const LessonQuestion& question, const session::LessonAnswer& answer)
{
    // A choice is checked again from its kept option, and a written answer gets the keeping
    // verdict again. Only a number's outcome and expected value come from the kept answer: the
    // right or wrong feedback is picked by that outcome, and any other outcome gets none.
    LessonVerdict verdict;
    switch (question.kind) {
    case LessonQuestionKind::Choice:
        verdict = session::CheckChoiceAnswer(question, answer.option);
        break;
    case LessonQuestionKind::Text:
        verdict = session::KeepTextAnswer(question);
        break;
    case LessonQuestionKind::Number:
        verdict.outcome = answer.outcome;
        verdict.expected = answer.expected;
        verdict.feedback = answer.outcome == LessonOutcome::Right   ? question.right
                           : answer.outcome == LessonOutcome::Wrong ? question.wrong
                                                                    : std::string();
        break;
    }
    return Words(session::LessonVerdictWords(verdict));
}

// A lesson opened from a file is kept under its file's name.
std::string FileLessonId(const QString& fileName)
{
    // The complete base name keeps all but the last suffix, so "/tmp/rf.v2.lesson" gives
    // "file-rf.v2". Files with the same base name in different folders get the same id, and so the
    // same kept progress.
    return "file-" + QFileInfo(fileName).completeBaseName().toStdString();
}

} // namespace

LessonPanel::LessonPanel(ParameterSource source, ParameterSetUp setUp, std::string settingsFileName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , source_(std::move(source))
    , setUp_(std::move(setUp))
    , settingsFileName_(std::move(settingsFileName))
{
    setObjectName(QStringLiteral("LessonPanel"));
    setWindowTitle(kCaption);
    // Closing the panel does not count toward quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The controls must exist before ShowLastLesson fills them and selects a combo entry.
    BuildControls();

    RunGuarded([this] { ShowLastLesson(); });
    resize(620, 760);
}

void LessonPanel::ShowLastLesson()
{
    LastLesson last;
    try {
        // An empty LastLesson, with no id and no file, leads to the first built-in lesson below.
        last = ReadLastLesson(settingsFileName_);
    } catch (const std::exception&) {
        // A settings file that cannot be read was reported at start-up.
    }
    // A teacher's file comes back as it is now; one that is gone or no
    // longer sound is passed over without a word, and the first lesson
    // shows instead.
    if (!last.file.empty()) {
        // The kept name is in the system's 8-bit spelling; decodeName turns it back into the text
        // used for the combo entry.
        const QString name = QFile::decodeName(QByteArray::fromStdString(last.file));
        std::optional<std::string> text;
        try {
            text = ReadWholeFile(last.file, kLessonReadLimit);
        } catch (const std::exception&) {
            text.reset(); // as if it were gone
        }
        // The stored id is a settings key, so the file's id goes through LessonKey before the
        // comparison. A file whose id differs, or whose text does not parse, falls through to the
        // built-in list.
        if (text && LessonKey(FileLessonId(name)) == last.id && session::ParseLesson(*text).lesson) {
            ShowLessonText(*text, FileLessonId(name), name);
            return;
        }
    }
    const auto& lessons = session::BuiltInLessons();
    int index = 0;
    // The combo entries follow the order of BuiltInLessons, so the matching index serves both;
    // with no match, the first lesson, index 0, is shown.
    for (size_t i = 0; i < lessons.size(); ++i)
        if (LessonKey(lessons[i].id) == last.id)
            index = int(i);
    if (!lessons.empty())
        ChooseBuiltIn(index);
}

LessonPanel::~LessonPanel() = default;

void LessonPanel::BuildControls()
{
    auto* lessonCaption = new QLabel(QStringLiteral("&Lesson:"), this);
    LessonCombo = new QComboBox(this);
    LessonCombo->setObjectName(QStringLiteral("LessonCombo"));
    LessonCombo->setAccessibleName(QStringLiteral("Lesson"));
    // The built-in lessons fill these entries in list order, so a combo index below their count is
    // also an index into BuiltInLessons; a file's entry is added after them.
    for (const session::BuiltInLesson& lesson : session::BuiltInLessons())
        LessonCombo->addItem(Words(lesson.title));
    lessonCaption->setBuddy(LessonCombo);
    OpenFileButton = Button(this, "&Open lesson file...", "OpenFileButton", "Open lesson file");

    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setTextFormat(Qt::PlainText);
    TitleLabel->setWordWrap(true);
    // Larger than the text by a proportion, so it follows the system's size.
    QFont title = font();
    title.setBold(true);
    // pointSizeF is -1 for a font sized in pixels, and such a font is left as it is; a 10-point
    // font becomes 13 points.
    if (title.pointSizeF() > 0)
        title.setPointSizeF(title.pointSizeF() * 1.3);
    TitleLabel->setFont(title);

    auto* introductionCaption = new QLabel(QStringLiteral("&Introduction:"), this);
    IntroductionText = ReadingBox(this, QStringLiteral("IntroductionText"), QStringLiteral("Introduction"));
    // At most six lines tall, so the step below keeps most of the window.
    IntroductionText->setMaximumHeight(IntroductionText->fontMetrics().lineSpacing() * 6);
    introductionCaption->setBuddy(IntroductionText);

    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    DoneLabel = new QLabel(this);
    DoneLabel->setObjectName(QStringLiteral("DoneLabel"));

    // The step scrolls as a whole: a step with many questions, or a large
    // text on a projector, stays reachable in a window of any size.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("StepArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* stepWidget = new QWidget(scroll);
    auto* step = new QVBoxLayout(stepWidget);
    step->setContentsMargins(0, 0, 0, 0);
    StepTitleLabel = new QLabel(stepWidget);
    StepTitleLabel->setObjectName(QStringLiteral("StepTitleLabel"));
    StepTitleLabel->setTextFormat(Qt::PlainText);
    StepTitleLabel->setWordWrap(true);
    QFont bold = font();
    bold.setBold(true);
    StepTitleLabel->setFont(bold);
    auto* stepCaption = new QLabel(QStringLiteral("Step te&xt:"), stepWidget);
    StepText = ReadingBox(stepWidget, QStringLiteral("StepText"), QStringLiteral("Step text"));
    StepText->setMinimumHeight(StepText->fontMetrics().lineSpacing() * 5);
    stepCaption->setBuddy(StepText);
    TaskLabel = new QLabel(stepWidget);
    TaskLabel->setObjectName(QStringLiteral("TaskLabel"));
    TaskLabel->setTextFormat(Qt::PlainText);
    TaskLabel->setWordWrap(true);
    TaskLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetUpButton = Button(stepWidget, "&Set up this step", "SetUpButton", "Set up this step");
    questionArea_ = new QWidget(stepWidget);
    questionLayout_ = new QVBoxLayout(questionArea_);
    questionLayout_->setContentsMargins(0, 0, 0, 0);
    step->addWidget(StepTitleLabel);
    step->addWidget(stepCaption);
    // A stretch factor of 2 against the final stretch of 1 sends most of any extra height to the
    // step text.
    step->addWidget(StepText, 2);
    step->addWidget(TaskLabel);
    auto* setUpRow = new QHBoxLayout;
    setUpRow->addWidget(SetUpButton);
    setUpRow->addStretch(1);
    step->addLayout(setUpRow);
    step->addWidget(questionArea_);
    step->addStretch(1);
    scroll->setWidget(stepWidget);

    BackButton = Button(this, "&Back", "BackButton", "Previous step");
    NextButton = Button(this, "&Next", "NextButton", "Next step");
    StartAgainButton = Button(this, "Start a&gain", "StartAgainButton", "Start the lesson again");
    SaveReportButton = Button(this, "Save &report...", "SaveReportButton", "Save report");

    Announcement = new Announcer(this);
    // The panel's own size: the announcer's line follows the system's text.
    Announcement->setFont(QFont());
    Announcement->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(lessonCaption);
    top->addWidget(LessonCombo, 1);
    top->addWidget(OpenFileButton);
    auto* progress = new QHBoxLayout;
    progress->addWidget(ProgressLabel);
    progress->addStretch(1);
    progress->addWidget(DoneLabel);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BackButton);
    bottom->addWidget(NextButton);
    bottom->addStretch(1);
    bottom->addWidget(StartAgainButton);
    bottom->addWidget(SaveReportButton);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(TitleLabel);
    all->addWidget(introductionCaption);
    all->addWidget(IntroductionText);
    all->addLayout(progress);
    all->addWidget(scroll, 1);
    all->addLayout(bottom);
    all->addWidget(Announcement);

    auto guarded = [this](QPushButton* button, void (LessonPanel::*run)()) {
        // Each click runs the given member through RunGuarded.
        connect(button, &QPushButton::clicked, this, [this, run] { RunGuarded([this, run] { (this->*run)(); }); });
    };
    guarded(OpenFileButton, &LessonPanel::OpenLessonFile);
    guarded(SetUpButton, &LessonPanel::SetUpStep);
    guarded(StartAgainButton, &LessonPanel::StartAgain);
    guarded(SaveReportButton, &LessonPanel::SaveReport);
    // Step() is read when the button is clicked; GoToStep ignores a target before the first step
    // or after the last.
    connect(BackButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { GoToStep(Step() - 1); }); });
    connect(NextButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { GoToStep(Step() + 1); }); });
    // activated fires only on the user's choice, so the setCurrentIndex calls in ChooseBuiltIn and
    // ShowLessonText do not lead back here.
    connect(LessonCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { RunGuarded([this, index] { ChooseEntry(index); }); });
}

void LessonPanel::ChooseEntry(int index)
{
    // The file's entry shows its kept text again under its kept id; the empty file name leaves the
    // entry's text and the kept path unchanged.
    if (index >= 0 && index == fileEntry_)
        ShowLessonText(fileText_, fileId_, QString());
    else
        ChooseBuiltIn(index);
}

void LessonPanel::ChooseBuiltIn(int index)
{
    const auto& lessons = session::BuiltInLessons();
    // An index outside the built-in list, including the file's entry that follows it, is ignored.
    if (index < 0 || size_t(index) >= lessons.size())
        return;
    const session::BuiltInLesson& chosen = lessons[size_t(index)];
    session::LessonParse parse = session::ParseLesson(chosen.text);
    if (!parse.lesson)
        return; // the build checks every built-in lesson
    // Selecting the entry here matters when the call comes from ShowLastLesson rather than from
    // the combo.
    LessonCombo->setCurrentIndex(index);
    ShowLesson(std::move(*parse.lesson), chosen.id);
    // With no file name, KeepLastLesson clears any file kept for an earlier lesson.
    KeepLastLesson(settingsFileName_, chosen.id);
}

void LessonPanel::OpenLessonFile()
{
    // With nullptr as the shared dialog, the panel always uses its own open dialog, which is made
    // on first use and then kept.
    FileDialog& dialog = Dialog(nullptr, ownOpenDialog_, false);
    dialog.Filter = kLessonFileFilter;
    if (!dialog.Execute())
        return;
    const QString name = dialog.FileName;
    std::optional<std::string> content;
    try {
        // The name reaches the file system in its 8-bit spelling. An empty result means there is
        // no such file, and a thrown error is shown with its text.
        content = ReadWholeFile(QFile::encodeName(name).toStdString(), kLessonReadLimit);
    } catch (const std::exception& error) {
        CurrentDialogs().ShowMessage(QStringLiteral("The lesson file cannot be read: %1").arg(Words(error.what())));
        return;
    }
    if (!content) {
        CurrentDialogs().ShowMessage(QStringLiteral("There is no lesson file %1.").arg(name));
        return;
    }
    ShowLessonText(*content, FileLessonId(name), name);
}

bool LessonPanel::ShowLessonText(const std::string& text, const std::string& id, const QString& fileName)
{
    session::LessonParse parse = session::ParseLesson(text);
    // A lesson that does not parse is reported both in a message box and by the announcer, and the
    // current lesson stays as it was.
    if (!parse.lesson) {
        const QString message = QStringLiteral("This lesson file has problems and was not opened:\n\n")
                                + Words(session::LessonProblemsText(parse.problems));
        CurrentDialogs().ShowMessage(message);
        Announcement->Say(message);
        return false;
    }
    // Opening a file names the entry "title (file name)", for example "Receptive fields
    // (rf.lesson)"; choosing the entry again keeps its existing text.
    const QString entry =
        fileName.isEmpty() ? LessonCombo->itemText(fileEntry_)
                           : QStringLiteral("%1 (%2)").arg(Words(parse.lesson->title), QFileInfo(fileName).fileName());
    // There is at most one file entry: a later file takes the place of the earlier one.
    if (fileEntry_ < 0) {
        LessonCombo->addItem(entry);
        fileEntry_ = LessonCombo->count() - 1;
    } else {
        LessonCombo->setItemText(fileEntry_, entry);
    }
    LessonCombo->setCurrentIndex(fileEntry_);
    fileText_ = text;
    fileId_ = id;
    // Kept whole, so that the next start finds it from any working folder.
    if (!fileName.isEmpty())
        fileName_ = QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString();
    ShowLesson(std::move(*parse.lesson), id);
    // When the entry is chosen again from the combo, fileName_ still holds the last opened file,
    // so the kept last lesson keeps its path.
    KeepLastLesson(settingsFileName_, id, fileName_);
    return true;
}

void LessonPanel::ShowLesson(Lesson lesson, const std::string& id)
{
    std::string kept;
    // Progress kept during this run comes first, so switching lessons keeps the answers even when
    // the settings file cannot be read; the settings file is read only for a lesson not yet shown
    // in this run.
    if (const auto found = kept_.find(id); found != kept_.end()) {
        kept = found->second;
    } else {
        try {
            kept = ReadKeptProgress(settingsFileName_, id);
        } catch (const std::exception&) {
            // Unreadable settings: the lesson starts afresh.
        }
    }
    LessonProgress progress = LessonProgress::FromText(kept);
    // A progress whose lesson id differs from this one is replaced by a fresh progress that
    // carries this id.
    if (progress.lessonId != id) {
        progress = LessonProgress();
        progress.lessonId = id;
    }
    session::FitProgress(progress, lesson);
    lesson_ = std::move(lesson);
    progress_ = std::move(progress);
    // The fitted progress is stored back at once, so the map holds what is shown.
    kept_[id] = progress_.ToText();

    TitleLabel->setText(Words(lesson_->title));
    IntroductionText->setPlainText(Paragraphs(lesson_->introduction));
    IntroductionText->setVisible(!lesson_->introduction.empty());
    Announcement->Lead(QStringLiteral("Lesson: %1.").arg(Words(lesson_->title)));
    ShowStep();
    ShowDone();
}

void LessonPanel::ShowStep()
{
    // The previous step's question boxes are deleted first, even when no lesson is loaded.
    for (LessonQuestionControls& question : questions_)
        delete question.box;
    questions_.clear();
    if (!lesson_)
        return;
    const int count = int(lesson_->steps.size());
    const int index = progress_.step;
    const LessonStep& step = lesson_->steps[size_t(index)];

    // The step is shown one-based: index 0 of 5 steps reads "Step 1 of 5".
    ProgressLabel->setText(QStringLiteral("Step %1 of %2").arg(index + 1).arg(count));
    StepTitleLabel->setText(Words(step.title));
    StepText->setPlainText(Paragraphs(step.text));
    TaskLabel->setText(step.task.empty() ? QString() : QStringLiteral("Task: %1").arg(Words(step.task)));
    TaskLabel->setVisible(!step.task.empty());
    SetUpButton->setEnabled(!step.settings.empty());
    SetUpButton->setAccessibleDescription(Words(session::LessonSetUpWords(step)));
    SetUpButton->setToolTip(SetUpButton->accessibleDescription());
    BackButton->setEnabled(index > 0);
    // Back is off on the first step and Next on the last.
    NextButton->setEnabled(index + 1 < count);

    for (int i = 0; i < int(step.questions.size()); ++i) {
        LessonQuestionControls controls = MakeQuestionControls(
            step, i, questionArea_, questionLayout_, [this, i] { RunGuarded([this, i] { Check(i); }); },
            [this, i] { RunGuarded([this, i] { ShowHint(i); }); });
        // An answer kept for this question refills its controls; the verdict line appears only
        // when that answer was actually given.
        if (const session::LessonAnswer* answer = progress_.AnswerTo(index, i)) {
            controls.Show(answer->typed, answer->option);
            if (answer->outcome != LessonOutcome::Unanswered) {
                controls.verdict->setText(KeptVerdictWords(step.questions[size_t(i)], *answer));
                controls.verdict->show();
            }
        }
        questions_.push_back(controls);
    }
    // The tab order follows the reading order: the step's controls, then
    // the questions, then the buttons that move on.
    QWidget* previous = SetUpButton;
    for (const LessonQuestionControls& q : questions_) {
        const std::vector<QWidget*> order = [&q] {
            std::vector<QWidget*> widgets;
            if (q.number)
                widgets.push_back(q.number);
            for (QWidget* option : q.options)
                widgets.push_back(option);
            if (q.text)
                widgets.push_back(q.text);
            widgets.push_back(q.check);
            if (q.hint)
                widgets.push_back(q.hint);
            return widgets;
        }();
        for (QWidget* widget : order) {
            setTabOrder(previous, widget);
            previous = widget;
        }
    }
    setTabOrder(previous, BackButton);

    Announcement->Say(Words(session::LessonStepWords(*lesson_, index)));
}

void LessonPanel::ShowDone()
{
    if (!lesson_)
        return;
    DoneLabel->setText(QStringLiteral("%1 of %2 questions done").arg(progress_.Done()).arg(lesson_->QuestionCount()));
}

void LessonPanel::GoToStep(int step)
{
    // Moves only to a different step inside the lesson; any other target returns before anything
    // is saved.
    if (!lesson_ || step < 0 || step >= int(lesson_->steps.size()) || step == progress_.step)
        return;
    progress_.step = step;
    ShowStep();
    // The buttons that led here may be gone (the last step has no Next):
    // the keyboard stays in the row.
    if (!focusWidget() || !focusWidget()->isEnabled())
        (NextButton->isEnabled() ? NextButton : BackButton)->setFocus(Qt::OtherFocusReason);
    // The step is part of the kept progress, so a move saves it.
    Keep();
}

void LessonPanel::SetUpStep()
{
    if (!lesson_)
        return;
    const LessonStep& step = lesson_->steps[size_t(progress_.step)];
    if (step.settings.empty())
        return;
    // The step's settings are applied to the model's current parameters from source_, and setUp_
    // receives the result.
    setUp_(session::LessonStepParameters(step, source_()));
    Announcement->Say(QStringLiteral("Step set up. %1").arg(Words(session::LessonSetUpWords(step))));
}

void LessonPanel::Check(int question)
{
    if (!lesson_ || question < 0 || size_t(question) >= questions_.size())
        return;
    const int step = progress_.step;
    const LessonQuestion& asked = lesson_->steps[size_t(step)].questions[size_t(question)];
    const LessonQuestionControls& controls = questions_[size_t(question)];
    const std::string typed = controls.Typed().toStdString();
    const int option = controls.Option();
    const ModelParameters now = source_();
    LessonVerdict verdict;
    switch (asked.kind) {
    case LessonQuestionKind::Number: {
        const std::optional<double> answer = session::ReadLessonNumber(typed);
        // Input that the check cannot use is answered on the verdict line, and nothing is recorded
        // or saved.
        if (!answer) {
            ShowVerdict(question, QStringLiteral("Please type a number, such as 12 or 0.5."));
            return;
        }
        // The experiment and the tuning curves behind some checks take a
        // moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            verdict = session::CheckNumberAnswer(asked, *answer, now);
        } catch (...) {
            // The wait cursor is restored before the error is passed on, so it does not stay on
            // screen.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        break;
    }
    case LessonQuestionKind::Choice:
        if (option < 0) {
            ShowVerdict(question, QStringLiteral("Please choose one of the answers."));
            return;
        }
        verdict = session::CheckChoiceAnswer(asked, option);
        break;
    case LessonQuestionKind::Text:
        // Only a blank text is refused; the untrimmed text is what gets recorded.
        if (controls.Typed().trimmed().isEmpty()) {
            ShowVerdict(question, QStringLiteral("Please write an answer first."));
            return;
        }
        verdict = session::KeepTextAnswer(asked);
        break;
    }
    // The verdict is recorded with the parameters in force at the time of checking, then the done
    // count and the settings are updated.
    progress_.Record(step, question, typed, option, verdict, now);
    ShowVerdict(question, Words(session::LessonVerdictWords(verdict)));
    ShowDone();
    Keep();
}

void LessonPanel::ShowVerdict(int question, const QString& words)
{
    // Callers pass an index already checked against questions_.
    QLabel* line = questions_[size_t(question)].verdict;
    line->setText(words);
    line->show();
    Announcement->Say(words);
}

void LessonPanel::ShowHint(int question)
{
    if (!lesson_ || question < 0 || size_t(question) >= questions_.size())
        return;
    const LessonQuestion& asked = lesson_->steps[size_t(progress_.step)].questions[size_t(question)];
    const QString words = QStringLiteral("Hint: %1").arg(Words(asked.hint));
    QLabel* line = questions_[size_t(question)].hintLine;
    line->setText(words);
    line->show();
    Announcement->Say(words);
}

void LessonPanel::StartAgain()
{
    if (!lesson_)
        return;
    const std::string id = progress_.lessonId;
    // Only the lesson id survives; every answer and the step position return to those of a fresh
    // progress.
    progress_ = LessonProgress();
    progress_.lessonId = id;
    Announcement->Lead(QStringLiteral("Started again: every answer is cleared."));
    ShowStep();
    ShowDone();
    Keep();
}

void LessonPanel::SaveReport()
{
    if (!lesson_)
        return;
    FileDialog& dialog = Dialog(SaveDialog, ownSaveDialog_, true);
    dialog.Filter = kReportFileFilter;
    if (!dialog.Execute())
        return;
    // FilterIndex 2 is the text pair of kReportFileFilter; any other index writes HTML.
    const bool text = dialog.FilterIndex == 2;
    const std::string content =
        text ? session::LessonReportText(*lesson_, progress_) : session::LessonReportHtml(*lesson_, progress_);
    const std::string name =
        ReplaceExtension(QFile::encodeName(dialog.FileName).toStdString(), text ? ".txt" : ".html");
    WriteFileAtomically(name, content);
    Announcement->Say(QStringLiteral("Report saved as %1.").arg(QFileInfo(QFile::decodeName(name.c_str())).fileName()));
}

void LessonPanel::Keep()
{
    const std::string text = progress_.ToText();
    // The in-memory copy is updated before the settings write, so it still holds the progress if
    // KeepProgress raises FileError.
    kept_[progress_.lessonId] = text;
    KeepProgress(settingsFileName_, progress_.lessonId, text);
}

FileDialog& LessonPanel::Dialog(FileDialog* shared, std::unique_ptr<FileDialog>& own, bool save)
{
    // A shared dialog, when one is given, is used as it is; otherwise the panel's own dialog is
    // created on first use with the asked kind and reused afterwards.
    if (shared)
        return *shared;
    if (!own)
        own = std::make_unique<FileDialog>(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, QString());
    return *own;
}

void LessonPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape closes, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LessonPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus goes to the lesson combo on the first show that the program asks for; a show from the
    // window system, such as a restore, leaves focus alone.
    if (firstShow_ && !event->spontaneous()) {
        firstShow_ = false;
        LessonCombo->setFocus(Qt::OtherFocusReason);
    }
}

void LessonPanel::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The close is always accepted, and OnClosed, when set, is told after it.
    event->accept();
    if (OnClosed)
        OnClosed();
}

} // namespace tessivo::ui
