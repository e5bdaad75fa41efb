#pragma once
// The lesson panel: a window of its own beside the main window, in which a
// student works through a lesson. It lists the built-in lessons and opens a
// teacher's lesson file, shows the introduction and one step at a time
// (its text, the task, "Set up this step" and the questions), checks the
// answers against the model's numbers for the parameters the student has at
// that moment, gives the teacher's feedback and hints, keeps the work in the
// settings file as it is done and saves it as a one-page report.
//
// It changes the main window's parameters only when the student asks for a
// step's set-up, and then only through the function it is given, which
// applies them as a loaded parameter file is applied. Opening a lesson or
// closing the panel leaves every parameter as it is.

#include "model/parameters.h"
#include "session/lessons.h"
#include "ui/lessons/lesson_questions.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tessivo::ui {

class Announcer;
class FileDialog;

class LessonPanel : public QWidget {
public:
    using ParameterSource = std::function<ModelParameters()>;
    using ParameterSetUp = std::function<void(const ModelParameters&)>;

    // `source` gives the parameters of this moment, `setUp` applies a
    // step's; `settingsFileName` is where the work is kept (empty: kept
    // only while the program runs).
    LessonPanel(ParameterSource source, ParameterSetUp setUp, std::string settingsFileName, QWidget* parent = nullptr);
    ~LessonPanel() override;

    QComboBox* LessonCombo = nullptr;
    QPushButton* OpenFileButton = nullptr;
    QLabel* TitleLabel = nullptr;
    QPlainTextEdit* IntroductionText = nullptr;
    // "Step 2 of 5".
    QLabel* ProgressLabel = nullptr;
    // How many questions of the lesson are answered right (or kept).
    QLabel* DoneLabel = nullptr;
    QLabel* StepTitleLabel = nullptr;
    QPlainTextEdit* StepText = nullptr;
    QLabel* TaskLabel = nullptr;
    QPushButton* SetUpButton = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* StartAgainButton = nullptr;
    QPushButton* SaveReportButton = nullptr;
    // Says the step and the feedback to screen readers; shows the last.
    Announcer* Announcement = nullptr;

    // The dialogs the commands show: the main window's own, shared with its
    // commands; the panel's own when none is given.
    FileDialog* OpenDialog = nullptr;
    FileDialog* SaveDialog = nullptr;

    // The lesson on show (none before one is chosen), its work and step.
    const std::optional<session::Lesson>& CurrentLesson() const { return lesson_; }
    const session::LessonProgress& Progress() const { return progress_; }
    int Step() const { return progress_.step; }
    // The step's question controls, in order.
    const std::vector<LessonQuestionControls>& Questions() const { return questions_; }

    // Shows the built-in lesson at that place of the list, with the work kept
    // for it.
    void ChooseBuiltIn(int index);
    // The lesson at that place of the list: a built-in one, or the opened
    // file's.
    void ChooseEntry(int index);
    // Asks for a lesson file and shows it; a file with problems is refused
    // with a message listing them by line, and nothing changes.
    void OpenLessonFile();
    // The lesson of that text under the id, as the file of that name (empty:
    // the one opened before) gives it; false (with the message) when it has
    // problems.
    bool ShowLessonText(const std::string& text, const std::string& id, const QString& fileName);
    void GoToStep(int step);
    void SetUpStep();
    void Check(int question);
    void ShowHint(int question);
    // Clears the lesson's work and goes back to its first step.
    void StartAgain();
    void SaveReport();

    // After the panel was closed by its user (Escape, the title bar) or by
    // the program.
    std::function<void()> OnClosed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    // The lesson worked on last (a file's as the file is now), else the first.
    void ShowLastLesson();
    void ShowLesson(session::Lesson lesson, const std::string& id);
    void ShowStep();
    void ShowDone();
    void ShowVerdict(int question, const QString& words);
    void Keep();
    FileDialog& Dialog(FileDialog* shared, std::unique_ptr<FileDialog>& own, bool save);

    ParameterSource source_;
    ParameterSetUp setUp_;
    std::string settingsFileName_;
    std::optional<session::Lesson> lesson_;
    session::LessonProgress progress_;
    // The work on each lesson shown in this run, by id: what the settings
    // hold, also when there is no settings file.
    std::map<std::string, std::string> kept_;
    // The list's entry of an opened file (-1: none), and its lesson's text.
    int fileEntry_ = -1;
    std::string fileText_;
    std::string fileId_;
    std::string fileName_;
    QWidget* questionArea_ = nullptr;
    QVBoxLayout* questionLayout_ = nullptr;
    std::vector<LessonQuestionControls> questions_;
    std::unique_ptr<FileDialog> ownOpenDialog_;
    std::unique_ptr<FileDialog> ownSaveDialog_;
    bool firstShow_ = true;
};

} // namespace tessivo::ui
