#pragma once
// The controls of one lesson question in the panel: its prompt (whose
// access key is the question's number and leads to the answer), the answer
// (a number field, a radio button per option, or a text box), "Check" (or
// "Keep" for free text), "Hint", and the lines that show the verdict and
// the hint. Made anew for each step shown.

#include "session/lessons.h"

#include <QString>

#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace tessivo::ui {

struct LessonQuestionControls {
    session::LessonQuestionKind kind = session::LessonQuestionKind::Text;
    QWidget* box = nullptr;
    QLabel* prompt = nullptr;
    // One of these three holds the answer, by the question's kind.
    QLineEdit* number = nullptr;
    std::vector<QRadioButton*> options;
    QButtonGroup* optionGroup = nullptr;
    QPlainTextEdit* text = nullptr;
    QPushButton* check = nullptr;
    QPushButton* hint = nullptr; // null when the question has no hint
    QLabel* verdict = nullptr;
    QLabel* hintLine = nullptr;

    // The answer as typed (number, text) or the chosen option's text, and
    // the chosen option (-1: none).
    QString Typed() const;
    int Option() const;
    // Puts a kept answer back into the controls.
    void Show(const std::string& typed, int option);
};

// The question's controls, added to `layout` inside a box of its own made
// on `parent`. `index` counts from 0; `count` is the step's number of
// questions. `check` and `hint` run when the buttons are pressed (Return in
// a number field checks too).
LessonQuestionControls MakeQuestionControls(const session::LessonStep& step, int index, QWidget* parent,
                                            QVBoxLayout* layout, const std::function<void()>& check,
                                            const std::function<void()>& hint);

// A caption as a label or button shows it: an ampersand in the text stays
// an ampersand, not an access key.
QString Literal(const std::string& text);

} // namespace tessivo::ui
