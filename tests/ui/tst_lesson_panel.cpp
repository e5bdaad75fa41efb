// The lesson panel: opened from the Help menu (Ctrl+Shift+L) beside the main
// window, it walks a lesson step by step; its verdicts are the lesson
// checks' own for the parameters of the moment, "Set up this step" applies
// a step as a loaded file is applied, a broken lesson file is refused by
// line, the work is kept in the settings and comes back, and the report is
// saved through the save dialog.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "base/decimal_text.h"
#include "base/same_bits.h"
#include "session/lessons.h"
#include "ui/access/announcer.h"
#include "ui/lessons/lesson_keeping.h"
#include "ui/lessons/lesson_panel.h"
#include "ui/live/live_response_window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>

using tessivo::ModelParameters;
using tessivo::session::BuiltInLessons;
using tessivo::session::Lesson;
using tessivo::session::LessonOutcome;
using tessivo::session::LessonQuestion;
using tessivo::session::LessonQuestionKind;
using tessivo::session::LessonVerdict;
using tessivo::ui::LessonPanel;

namespace {

// The first stored parameter whose value differs bit for bit, or "".
QString ParameterDifference(const ModelParameters& a, const ModelParameters& b)
{
    for (const tessivo::Parameter& p : tessivo::Parameters()) {
        const bool same = p.value ? tessivo::SameBits(a.*p.value, b.*p.value) : a.*p.integerValue == b.*p.integerValue;
        if (!same)
            return QString::fromLatin1(p.key);
    }
    return {};
}

// What a verdict on screen and in the announcement reads.
QString VerdictWords(const LessonVerdict& verdict)
{
    return QString::fromStdString(tessivo::session::LessonVerdictWords(verdict));
}

// How far a number may lie from the model's value and still be right.
double Allowed(const LessonQuestion& question, double value)
{
    const tessivo::session::LessonCheck& check = *question.check;
    return check.relative ? check.tolerance / 100 * std::fabs(value) : check.tolerance;
}

// The first built-in lesson with a step that sets parameters and asks a
// question, and that step: where the tests that need one work.
struct StepPlace {
    int lesson = -1;
    int step = -1;
};
StepPlace StepWithSettingsAndQuestion()
{
    const auto& lessons = BuiltInLessons();
    for (size_t l = 0; l < lessons.size(); ++l) {
        const auto parse = tessivo::session::ParseLesson(lessons[l].text);
        for (size_t s = 0; parse.lesson && s < parse.lesson->steps.size(); ++s)
            if (!parse.lesson->steps[s].settings.empty() && !parse.lesson->steps[s].questions.empty())
                return {int(l), int(s)};
    }
    return {};
}

} // namespace

class TestLessonPanel : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase();
    void init();
    void cleanup() { fixture_.End(); }

    void opensFromTheHelpMenuAndItsKey();
    void walksEveryBuiltInLesson_data();
    void walksEveryBuiltInLesson();
    void setUpIsALoadOfTheStepsValues_data();
    void setUpIsALoadOfTheStepsValues();
    void refusesABrokenLessonFileByLine_data();
    void refusesABrokenLessonFileByLine();
    void keepsTheWorkAndStartsAgain();
    void savesTheReport_data();
    void savesTheReport();
    void readByKeyboardAndScreenReader();
    void keptTextSurvivesEveryCharacter_data();
    void keptTextSurvivesEveryCharacter();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    LessonPanel& Open()
    {
        Form().MenuLessons->trigger();
        return *Form().Lessons;
    }
    static void Press(QPushButton* button)
    {
        QVERIFY(button->isEnabled());
        button->click();
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Shows the step, from wherever the panel is, with Next and Back.
    static void WalkTo(LessonPanel& panel, int step)
    {
        while (panel.Step() < step)
            Press(panel.NextButton);
        while (panel.Step() > step)
            Press(panel.BackButton);
    }

    WindowFixture fixture_;
    QTemporaryDir files_;
};

void TestLessonPanel::initTestCase()
{
    QVERIFY(fixture_.Prepare());
    QVERIFY(files_.isValid());
    QVERIFY2(BuiltInLessons().size() >= 4, "the built-in lessons");
    QVERIFY(StepWithSettingsAndQuestion().lesson >= 0);
}

void TestLessonPanel::init()
{
    fixture_.Begin();
    QVERIFY(fixture_.Start());
}

void TestLessonPanel::opensFromTheHelpMenuAndItsKey()
{
    TNeuronModelMainForm& form = Form();
    QCOMPARE(form.MenuLessons->text(), QString("Lessons"));
    QCOMPARE(form.MenuLessons->Keys(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}));
    QVERIFY(!form.Lessons); // nothing made before it is asked for
    const ModelParameters before = form.State;

    // The key from an edit field of the main window, which keeps its text.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SpeedEdit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.SpeedEdit->hasFocus());
    const QString text = form.SpeedEdit->Text();
    QTest::keyClick(form.SpeedEdit, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(form.Lessons && form.Lessons->isVisible());
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY above returned if it is null
    LessonPanel& panel = *form.Lessons;
    QVERIFY(panel.isWindow());
    QCOMPARE(panel.windowTitle(), QString("Lessons - Tessivo"));
    QCOMPARE(form.SpeedEdit->Text(), text);
    QVERIFY(panel.x() > form.x()); // beside the main window
    QVERIFY(!form.LiveResponse || !form.LiveResponse->isVisible());

    // Every built-in lesson is listed; the first is on show at its first step.
    QCOMPARE(panel.LessonCombo->count(), int(BuiltInLessons().size()));
    for (int i = 0; i < panel.LessonCombo->count(); ++i)
        QCOMPARE(panel.LessonCombo->itemText(i), QString::fromStdString(BuiltInLessons()[size_t(i)].title));
    QVERIFY(panel.CurrentLesson());
    QCOMPARE(panel.TitleLabel->text(), QString::fromStdString(BuiltInLessons().front().title));
    QCOMPARE(
        panel.ProgressLabel->text(),
        QString("Step 1 of %1").arg(panel.CurrentLesson()->steps.size())); // NOLINT(bugprone-unchecked-optional-access)
    QVERIFY(!panel.BackButton->isEnabled());

    // Opening lessons changes no parameter, and Escape closes the panel.
    for (int i = 0; i < panel.LessonCombo->count(); ++i)
        panel.ChooseBuiltIn(i);
    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
    QCOMPARE(ParameterDifference(form.State, before), QString());
    // The item opens the same panel again.
    form.MenuLessons->trigger();
    QCOMPARE(form.Lessons, &panel);
    QVERIFY(panel.isVisible());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLessonPanel::walksEveryBuiltInLesson_data()
{
    QTest::addColumn<int>("lesson");
    for (size_t i = 0; i < BuiltInLessons().size(); ++i)
        QTest::addRow("%s", BuiltInLessons()[i].id.c_str()) << int(i);
}

// Every step set up, every question answered wrong and then right: each
// verdict shown and said is the lesson check's own for the main window's
// parameters of that moment, and a right answer from the model's value is
// taken as right.
void TestLessonPanel::walksEveryBuiltInLesson()
{
    QFETCH(int, lesson);
    LessonPanel& panel = Open();
    panel.ChooseBuiltIn(lesson);
    QVERIFY(panel.CurrentLesson());
    const Lesson shown = *panel.CurrentLesson(); // NOLINT(bugprone-unchecked-optional-access)
    const int steps = int(shown.steps.size());
    // The lesson's title and its first step are said.
    QTRY_COMPARE(panel.Announcement->Said(),
                 QString("Lesson: %1. %2")
                     .arg(QString::fromStdString(shown.title),
                          QString::fromStdString(tessivo::session::LessonStepWords(shown, 0))));
    for (int s = 0; s < steps; ++s) {
        QCOMPARE(panel.Step(), s);
        QCOMPARE(panel.ProgressLabel->text(), QString("Step %1 of %2").arg(s + 1).arg(steps));
        const tessivo::session::LessonStep& step = shown.steps[size_t(s)];
        QCOMPARE(panel.StepTitleLabel->text(), QString::fromStdString(step.title));
        if (!step.settings.empty()) {
            Press(panel.SetUpButton);
            // Each value the step sets is the model's now (the field's radius
            // and the switch-off bin follow from others, as after a load).
            for (const tessivo::session::LessonSetting& set : step.settings) {
                const tessivo::Parameter& p = *set.parameter;
                const double now = p.value ? Form().State.*p.value : Form().State.*p.integerValue;
                QVERIFY2(tessivo::SameBits(now, set.value), p.key);
            }
        }
        QCOMPARE(int(panel.Questions().size()), int(step.questions.size()));
        for (int q = 0; q < int(step.questions.size()); ++q) {
            const LessonQuestion& question = step.questions[size_t(q)];
            const tessivo::ui::LessonQuestionControls& c = panel.Questions()[size_t(q)];
            const ModelParameters now = Form().ShownParameters();
            switch (question.kind) {
            case LessonQuestionKind::Number: {
                const auto value = tessivo::session::ComputeLessonQuantity(question.check->quantity, now);
                QVERIFY2(value.value, value.error.c_str());
                const double right = *value.value;
                const double wrong = right + Allowed(question, right) + 1000;
                Type(c.number, QString::number(wrong, 'g', 17));
                Press(c.check);
                QCOMPARE(c.verdict->text(), VerdictWords(tessivo::session::CheckNumberAnswer(question, wrong, now)));
                Type(c.number, QString::number(right, 'g', 17));
                QTest::keyClick(c.number, Qt::Key_Return); // Return checks too
                const LessonVerdict verdict = tessivo::session::CheckNumberAnswer(question, right, now);
                QCOMPARE(verdict.outcome, LessonOutcome::Right);
                QCOMPARE(c.verdict->text(), VerdictWords(verdict));
                break;
            }
            case LessonQuestionKind::Choice:
                for (int o = 0; o < int(question.options.size()); ++o) {
                    c.options[size_t(o)]->click();
                    Press(c.check);
                    QCOMPARE(c.verdict->text(), VerdictWords(tessivo::session::CheckChoiceAnswer(question, o)));
                }
                c.options[size_t(question.rightOptions.front())]->click();
                Press(c.check);
                QCOMPARE(c.verdict->text(),
                         VerdictWords(tessivo::session::CheckChoiceAnswer(question, question.rightOptions.front())));
                break;
            case LessonQuestionKind::Text:
                c.text->setPlainText("The centre answers & the surround holds it back.");
                Press(c.check);
                QCOMPARE(c.verdict->text(), VerdictWords(tessivo::session::KeepTextAnswer(question)));
                break;
            }
            // The feedback is said once the handler has finished.
            QTRY_COMPARE(panel.Announcement->Said(), c.verdict->text());
            const auto* kept = panel.Progress().AnswerTo(s, q);
            QVERIFY(kept);
            // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY above returned if it is null
            QVERIFY(kept->outcome == LessonOutcome::Right || kept->outcome == LessonOutcome::Kept);
        }
        if (s + 1 < steps) {
            Press(panel.NextButton);
            QTRY_VERIFY(panel.Announcement->Said().contains(
                QString::fromStdString(tessivo::session::LessonStepWords(shown, s + 1))));
        }
    }
    QVERIFY(!panel.NextButton->isEnabled());
    QCOMPARE(panel.Progress().Done(), shown.QuestionCount());
    QCOMPARE(panel.DoneLabel->text(), QString("%1 of %1 questions done").arg(shown.QuestionCount()));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLessonPanel::setUpIsALoadOfTheStepsValues_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<int>("step");
    const auto& lessons = BuiltInLessons();
    for (size_t l = 0; l < lessons.size(); ++l) {
        const auto parse = tessivo::session::ParseLesson(lessons[l].text);
        for (size_t s = 0; parse.lesson && s < parse.lesson->steps.size(); ++s)
            if (!parse.lesson->steps[s].settings.empty())
                QTest::addRow("%s step %d", lessons[l].id.c_str(), int(s + 1)) << int(l) << int(s);
    }
}

// The controls, the pictures and the results after a step's set-up are
// those a load of a parameter file with the same values gives.
void TestLessonPanel::setUpIsALoadOfTheStepsValues()
{
    QFETCH(int, lesson);
    QFETCH(int, step);
    LessonPanel& panel = Open();
    panel.ChooseBuiltIn(lesson);
    // A set-up starts from the parameters of the moment: a later step from
    // the earlier steps' set-up.
    for (int earlier = 0; earlier <= step; ++earlier) {
        WalkTo(panel, earlier);
        if (panel.SetUpButton->isEnabled())
            Press(panel.SetUpButton);
    }
    TNeuronModelMainForm& form = Form();
    const ModelParameters setUp = form.State;
    QCOMPARE(form.windowTitle(), TNeuronModelMainForm::kCaption);
    QStringList texts;
    for (const tessivo::ui::EntryWidgets& entry : form.EntryControls)
        texts << entry.edit->Text() << QString::number(entry.bar->Position());
    const QImage picture = form.OutputImage->Picture().copy();
    const std::vector<double> psth(std::begin(form.State.PSTH), std::end(form.State.PSTH));

    // The same values saved, the stimulus and the neuron reset, the file
    // loaded again.
    const QString saved = files_.filePath("step.txt");
    fixture_.dialogs->answers << FakeDialogs::Answer{saved, 1} << FakeDialogs::Answer{saved, 1};
    form.menuSaveNeuronParameters->trigger();
    form.ResetStimulusButton->click();
    form.ResetNeuronButton->click();
    form.menuLoadNeuronParameters->trigger();
    QCOMPARE(ParameterDifference(form.State, setUp), QString());
    QStringList loaded;
    for (const tessivo::ui::EntryWidgets& entry : form.EntryControls)
        loaded << entry.edit->Text() << QString::number(entry.bar->Position());
    QCOMPARE(loaded, texts);
    QCOMPARE(form.OutputImage->Picture(), picture);
    QCOMPARE(std::vector<double>(std::begin(form.State.PSTH), std::end(form.State.PSTH)), psth);
    QVERIFY(fixture_.dialogs->messages.isEmpty());

    // Closing the panel leaves the parameters as they are.
    form.SpeedEdit->setFocus(Qt::TabFocusReason);
    panel.close();
    QVERIFY(!panel.isVisible());
    QCOMPARE(ParameterDifference(form.State, setUp), QString());
}

void TestLessonPanel::refusesABrokenLessonFileByLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("lines");
    QTest::addRow("unknown directive and parameter")
        << QByteArray("# Spots\n\n## One\n@frobnicate now\n@set NoSuchKey = 3\n") << QList<int>{4, 5};
    QTest::addRow("value out of range") << QByteArray("# Spots\n## One\n\n@set RadiusOfStimulus = -40\n")
                                        << QList<int>{4};
    QTest::addRow("check names no quantity")
        << QByteArray("# Spots\n## One\n@ask number: How many?\n@check nothing_at_all within 1\n") << QList<int>{4};
    QTest::addRow("binary") << QByteArray("# Spots\n## One\n\0\1\2", 18) << QList<int>{3};
}

void TestLessonPanel::refusesABrokenLessonFileByLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, lines);
    const QString name = files_.filePath("broken.lesson");
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    LessonPanel& panel = Open();
    panel.ChooseBuiltIn(1);
    const QString title = panel.TitleLabel->text();
    const int entries = panel.LessonCombo->count();
    const ModelParameters before = Form().State;
    QFile::remove(fixture_.SettingsPath());

    fixture_.dialogs->answers << FakeDialogs::Answer{name, 1};
    Press(panel.OpenFileButton);
    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QVERIFY(fixture_.dialogs->requests[0].filter.contains("*.lesson"));
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    const QString message = fixture_.dialogs->messages[0];
    const auto parse = tessivo::session::ParseLesson(std::string(content.constData(), size_t(content.size())));
    QVERIFY(!parse.lesson);
    QVERIFY2(message.contains(QString::fromStdString(tessivo::session::LessonProblemsText(parse.problems))),
             qPrintable(message));
    for (int line : lines)
        QVERIFY2(message.contains(QString("line %1:").arg(line)), qPrintable(message));
    // Nothing changed: the lesson, the list, the parameters, the settings.
    QCOMPARE(panel.TitleLabel->text(), title);
    QCOMPARE(panel.LessonCombo->count(), entries);
    QCOMPARE(ParameterDifference(Form().State, before), QString());
    QVERIFY(!QFile::exists(fixture_.SettingsPath()));
}

void TestLessonPanel::keepsTheWorkAndStartsAgain()
{
    // A lesson of a file, beside the built-in ones, with a number, a choice
    // and a free text.
    const QString name = files_.filePath("my class.lesson");
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("# Our own lesson\nWhat we try today.\n\n## Look\nJust look.\n\n## Answer\n"
                   "@set RadiusOfStimulus = 20\n@ask number: What is the spontaneous rate?\n"
                   "@check spontaneous within 1\n@ask choice: Which?\n@option A\n@option* B\n"
                   "@ask text: Why?\n");
    }
    LessonPanel* panel = &Open();
    const int builtIn = panel->LessonCombo->count();
    const auto openFile = [&] {
        fixture_.dialogs->answers << FakeDialogs::Answer{name, 1};
        Press(panel->OpenFileButton);
        QVERIFY2(fixture_.dialogs->messages.isEmpty(), qPrintable(fixture_.dialogs->messages.join('\n')));
        QCOMPARE(panel->LessonCombo->count(), builtIn + 1);
        QCOMPARE(panel->LessonCombo->currentText(), QString("Our own lesson (my class.lesson)"));
    };
    openFile();
    QCOMPARE(panel->IntroductionText->toPlainText(), QString("What we try today."));
    Press(panel->NextButton);
    Type(panel->Questions()[0].number, "7");
    Press(panel->Questions()[0].check);
    panel->Questions()[1].options[0]->click();
    Press(panel->Questions()[1].check);
    const QStringList verdicts = {panel->Questions()[0].verdict->text(), panel->Questions()[1].verdict->text()};
    QVERIFY(!verdicts[0].isEmpty() && !verdicts[1].isEmpty());
    const tessivo::session::LessonProgress fileWork = panel->Progress();

    // A built-in lesson, one step on where it has more than one: the last
    // one worked on.
    panel->ChooseBuiltIn(0);
    const int builtInStep = std::min(1, int(panel->CurrentLesson()->steps.size()) - 1); // NOLINT
    WalkTo(*panel, builtInStep);

    // The file's answers as they were kept.
    const auto fileWorkIsBack = [&](bool sameRun) {
        QCOMPARE(panel->Step(), 1);
        QCOMPARE(panel->Progress().ToText(), fileWork.ToText());
        QCOMPARE(panel->Questions()[0].number->text(), QString("7"));
        QVERIFY(panel->Questions()[1].options[0]->isChecked());
        for (int q = 0; q < 2; ++q) {
            const QString word =
                QString::fromStdString(tessivo::session::LessonOutcomeWord(fileWork.AnswerTo(1, q)->outcome)); // NOLINT
            QVERIFY2(panel->Questions()[size_t(q)].verdict->text().startsWith(word),
                     qPrintable(panel->Questions()[size_t(q)].verdict->text()));
            // In the same run the verdict shown is the one given.
            if (sameRun)
                QCOMPARE(panel->Questions()[size_t(q)].verdict->text(), verdicts[q]);
        }
    };

    // Closed and opened again: the lesson at its step, and the file's
    // lesson still in the list with its work.
    panel->close();
    panel = &Open();
    QCOMPARE(panel->CurrentLesson()->title, BuiltInLessons()[0].title); // NOLINT
    QCOMPARE(panel->Step(), builtInStep);
    panel->ChooseEntry(builtIn);
    fileWorkIsBack(false);

    // The program started again: the lesson worked on last (the file's,
    // read again), at its step with its work; the built-in one's at its step.
    fixture_.form.reset();
    QVERIFY(fixture_.Start());
    panel = &Open();
    QCOMPARE(panel->LessonCombo->currentText(), QString("Our own lesson (my class.lesson)"));
    fileWorkIsBack(false);
    panel->ChooseBuiltIn(0);
    QCOMPARE(panel->Step(), builtInStep);
    QCOMPARE(panel->ProgressLabel->text().left(10), QString("Step %1 of ").arg(builtInStep + 1));
    // Opened again by hand, the file's lesson comes back with its work too.
    openFile();
    fileWorkIsBack(false);

    // Start again clears the work, for this run and the next.
    Press(panel->StartAgainButton);
    QCOMPARE(panel->Step(), 0);
    QVERIFY(panel->Progress().answers.empty());
    QCOMPARE(panel->DoneLabel->text(), QString("0 of 3 questions done"));
    fixture_.form.reset();
    QVERIFY(fixture_.Start());
    panel = &Open();
    openFile();
    QCOMPARE(panel->Step(), 0);
    QVERIFY(panel->Progress().answers.empty());
    // The built-in lesson's work was not touched.
    panel->ChooseBuiltIn(0);
    QCOMPARE(panel->Step(), builtInStep);

    // A file worked on last that is gone is passed over without a word.
    panel->ChooseEntry(builtIn);
    QVERIFY(QFile::remove(name));
    fixture_.form.reset();
    QVERIFY(fixture_.Start());
    panel = &Open();
    QCOMPARE(panel->LessonCombo->count(), builtIn);
    QCOMPARE(panel->LessonCombo->currentIndex(), 0);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLessonPanel::savesTheReport_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("extension");
    QTest::addRow("HTML") << 1 << ".html";
    QTest::addRow("text") << 2 << ".txt";
}

void TestLessonPanel::savesTheReport()
{
    QFETCH(int, filter);
    QFETCH(QString, extension);
    const StepPlace place = StepWithSettingsAndQuestion();
    LessonPanel& panel = Open();
    panel.ChooseBuiltIn(place.lesson);
    WalkTo(panel, place.step);
    Press(panel.SetUpButton);
    Press(panel.Questions()[0].check); // unanswered: asks for an answer, keeps nothing
    QVERIFY(panel.Progress().answers.empty());
    if (panel.Questions()[0].number)
        Type(panel.Questions()[0].number, "3");
    else if (panel.Questions()[0].text)
        panel.Questions()[0].text->setPlainText("Because <b>it</b> & so.");
    else
        panel.Questions()[0].options[0]->click();
    Press(panel.Questions()[0].check);
    QCOMPARE(int(panel.Progress().answers.size()), 1);

    const QString chosen = files_.filePath("report");
    fixture_.dialogs->answers << FakeDialogs::Answer{chosen, filter};
    Press(panel.SaveReportButton);
    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QVERIFY(fixture_.dialogs->requests[0].save);
    QVERIFY(fixture_.dialogs->requests[0].filter.contains("*.html"));
    QFile file(chosen + extension);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    const Lesson& lesson = *panel.CurrentLesson();
    const std::string expected = filter == 1 ? tessivo::session::LessonReportHtml(lesson, panel.Progress())
                                             : tessivo::session::LessonReportText(lesson, panel.Progress());
    QCOMPARE(file.readAll().toStdString(), expected);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLessonPanel::readByKeyboardAndScreenReader()
{
    const StepPlace place = StepWithSettingsAndQuestion();
    LessonPanel& panel = Open();
    panel.ChooseBuiltIn(place.lesson);
    WalkTo(panel, place.step);
    // Every control can be reached by a key and is named for a screen reader.
    const QList<QWidget*> controls = panel.findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!w->isVisibleTo(&panel) || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (qobject_cast<QPushButton*>(w)) {
            QVERIFY2(static_cast<QPushButton*>(w)->text().contains('&'), qPrintable(w->objectName()));
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->buddy())
            QVERIFY2(label->text().contains('&'), qPrintable(label->text()));
    for (const tessivo::ui::LessonQuestionControls& c : panel.Questions())
        QVERIFY(c.prompt->buddy());

    // Alt+N moves on and the step is said; Alt+B goes back.
    panel.activateWindow();
    // The platform may take a turn of the event loop to move the keyboard.
    QTRY_VERIFY(panel.isActiveWindow());

    const int step = panel.Step();
    if (panel.NextButton->isEnabled()) {
        QTest::keyClick(&panel, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(panel.Step(), step + 1);
        QTRY_VERIFY(panel.Announcement->Said().contains(
            QString::fromStdString(tessivo::session::LessonStepWords(*panel.CurrentLesson(), step + 1)))); // NOLINT
        QTest::keyClick(&panel, Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(panel.Step(), step);
    }
    // Alt+1 leads to the first question's answer.
    QTest::keyClick(&panel, Qt::Key_1, Qt::AltModifier);
    QWidget* answer = panel.Questions()[0].prompt->buddy();
    QTRY_VERIFY(answer->hasFocus());
    // Alt+C checks it (the first question's button, where there are several,
    // takes the keyboard first), and the feedback is said.
    const tessivo::ui::LessonQuestionControls& first = panel.Questions()[0];
    if (first.number)
        QTest::keyClicks(first.number, "1");
    else if (first.text)
        QTest::keyClicks(first.text, "Because.");
    else
        first.options[0]->setChecked(true);
    QTest::keyClick(&panel, Qt::Key_C, Qt::AltModifier);
    if (panel.Questions().size() > 1) {
        QTRY_VERIFY(first.check->hasFocus());
        QTest::keyClick(first.check, Qt::Key_Space);
    }
    QTRY_VERIFY(first.verdict->isVisible());
    QTRY_COMPARE(panel.Announcement->Said(), first.verdict->text());
    // The text follows the system's size.
    QCOMPARE(panel.StepText->font().pointSizeF(), QApplication::font().pointSizeF());
    QCOMPARE(panel.Announcement->font().pointSizeF(), QApplication::font().pointSizeF());
}

void TestLessonPanel::keptTextSurvivesEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("plain") << "tessivo lesson progress 1";
    QTest::addRow("lines and tabs") << "a\tb\nc\r\nd\n";
    QTest::addRow("backslashes and quotes") << "\\n is not a line \\\\ \"quoted\" 'too'";
    QTest::addRow("ends in blanks") << "  \t spaced \t ";
    QTest::addRow("empty") << "";
}

// The work goes into the settings file as one value and comes back as it
// was, beside the main window's keys.
void TestLessonPanel::keptTextSurvivesEveryCharacter()
{
    QFETCH(QString, text);
    const std::string path = fixture_.SettingsPath().toStdString();
    tessivo::ui::KeepProgress(path, "file-my class=1", text.toStdString());
    QCOMPARE(QString::fromStdString(tessivo::ui::ReadKeptProgress(path, "file-my class=1")), text);
    QCOMPARE(QString::fromStdString(tessivo::ui::ReadKeptProgress(path, "another")), QString());
    // A value that was changed by hand into something that does not decode
    // gives no work, not a crash.
    QCOMPARE(QString::fromStdString(tessivo::ui::DecodeKeptText("a\\qb")), QString());
}

QTEST_MAIN(TestLessonPanel)
#include "tst_lesson_panel.moc"
