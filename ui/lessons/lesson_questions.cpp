/*
 * Builds the controls of one lesson question and reads answers back from them.
 * MakeQuestionControls puts a group box holding the prompt, the answer control for the question's
 * kind, a Check or Keep button, an optional Hint button and two hidden lines for the verdict and
 * the hint into the caller's layout, and returns pointers to them all; the box is their Qt parent.
 * Typed, Option and Show work on whichever answer control is set. Lesson text goes through Literal
 * so that its ampersands are shown, and Typed undoes that doubling for a chosen option.
 */
#include "ui/lessons/lesson_questions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessivo::ui {

namespace {

using session::LessonQuestion;
using session::LessonQuestionKind;

// The prompt's access key: the question's number, 1 to 9, then 0 for the
// tenth (a step holds at most ten).
QString NumberedCaption(int index, const std::string& prompt)
{
    const QString number = QString::number(index + 1);
    // For example, index 3 gives "&4. " and so the access key 4, while index 9 gives "1&0", shown
    // as "10" with 0 as its key.
    const QString marked = index < 9 ? QLatin1Char('&') + number : QStringLiteral("1&0");
    return marked + QStringLiteral(". ") + Literal(prompt);
}

QLabel* TextLine(QWidget* parent, const QString& name)
{
    // The label starts hidden, so a question shows no empty verdict or hint line until something
    // is put in it.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

} // namespace

QString Literal(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // A label or button shows "&&" as one ampersand, so "A & B" becomes "A && B".
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

QString LessonQuestionControls::Typed() const
{
    // Only one answer control is set for each kind, so this order picks the number field, then the
    // text box, then the radio buttons.
    if (number)
        return number->text();
    if (text)
        return text->toPlainText();
    const int chosen = Option();
    if (chosen < 0)
        return {};
    // This undoes Literal's doubling, so the answer reads as the lesson wrote it: "A && B" goes
    // back to "A & B".
    QString caption = options[size_t(chosen)]->text();
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return caption;
}

int LessonQuestionControls::Option() const
{
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return int(i);
    // None is checked, or the question has no options because it is not a choice.
    return -1;
}

void LessonQuestionControls::Show(const std::string& typed, int option)
{
    if (number)
        number->setText(QString::fromStdString(typed));
    if (text)
        text->setPlainText(QString::fromStdString(typed));
    // An option of -1, or one past the last, leaves the radio buttons as they are.
    if (option >= 0 && size_t(option) < options.size())
        options[size_t(option)]->setChecked(true);
}

LessonQuestionControls MakeQuestionControls(const session::LessonStep& step, int index, QWidget* parent,
                                            QVBoxLayout* layout, const std::function<void()>& check,
                                            const std::function<void()>& hint)
{
    // The index must name one of the step's questions, because it is not checked here.
    const LessonQuestion& question = step.questions[size_t(index)];
    const QString n = QString::number(index + 1);
    LessonQuestionControls c;
    c.kind = question.kind;

    auto* box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("Question%1").arg(n));
    box->setAccessibleName(QStringLiteral("Question %1").arg(n));
    // A screen reader says what kind of answer is asked and the options
    // along with the box.
    box->setAccessibleDescription(QString::fromStdString(session::LessonQuestionWords(step, index)));
    c.box = box;
    auto* rows = new QVBoxLayout(box);

    c.prompt = new QLabel(NumberedCaption(index, question.prompt), box);
    c.prompt->setObjectName(QStringLiteral("QuestionPrompt%1").arg(n));
    c.prompt->setTextFormat(Qt::PlainText);
    c.prompt->setWordWrap(true);
    rows->addWidget(c.prompt);

    const QString answerName = QStringLiteral("Answer to question %1").arg(n);
    QWidget* answer = nullptr;
    switch (question.kind) {
    case LessonQuestionKind::Number:
        c.number = new QLineEdit(box);
        c.number->setObjectName(QStringLiteral("NumberAnswer%1").arg(n));
        c.number->setAccessibleName(answerName);
        c.number->setAccessibleDescription(QString::fromStdString(question.prompt));
        // The field is at most sixteen digit widths wide.
        c.number->setMaximumWidth(c.number->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
        // The box is the connection's context, so the connection goes when the step's boxes are
        // deleted.
        QObject::connect(c.number, &QLineEdit::returnPressed, box, check);
        rows->addWidget(c.number);
        answer = c.number;
        break;
    case LessonQuestionKind::Choice:
        // The group is exclusive, so checking one option unchecks the others, and each button's id
        // is its option's index.
        c.optionGroup = new QButtonGroup(box);
        for (size_t i = 0; i < question.options.size(); ++i) {
            auto* option = new QRadioButton(Literal(question.options[i]), box);
            option->setObjectName(QStringLiteral("Option%1_%2").arg(n).arg(i + 1));
            c.optionGroup->addButton(option, int(i));
            c.options.push_back(option);
            rows->addWidget(option);
        }
        answer = c.options.front();
        break;
    case LessonQuestionKind::Text:
        c.text = new QPlainTextEdit(box);
        c.text->setObjectName(QStringLiteral("TextAnswer%1").arg(n));
        c.text->setAccessibleName(answerName);
        c.text->setAccessibleDescription(QString::fromStdString(question.prompt));
        // Tab moves on, as in every other field of the panel.
        c.text->setTabChangesFocus(true);
        // The box is at most five lines high and scrolls beyond that.
        c.text->setMaximumHeight(c.text->fontMetrics().lineSpacing() * 5);
        rows->addWidget(c.text);
        answer = c.text;
        break;
    }
    // Through the buddy, the prompt's access key moves the focus to the answer: the field, the
    // first option or the text box.
    c.prompt->setBuddy(answer);

    auto* buttons = new QHBoxLayout;
    // A free-text answer cannot be checked against the model, so its button keeps the answer
    // instead.
    const bool kept = question.kind == LessonQuestionKind::Text;
    c.check = new QPushButton(kept ? QStringLiteral("&Keep") : QStringLiteral("&Check"), box);
    c.check->setObjectName(QStringLiteral("CheckButton%1").arg(n));
    c.check->setAccessibleName(kept ? QStringLiteral("Keep the answer to question %1").arg(n)
                                    : QStringLiteral("Check question %1").arg(n));
    c.check->setAutoDefault(false);
    QObject::connect(c.check, &QPushButton::clicked, box, check);
    buttons->addWidget(c.check);
    // Without a hint the button is not made, and c.hint stays null.
    if (!question.hint.empty()) {
        c.hint = new QPushButton(QStringLiteral("&Hint"), box);
        c.hint->setObjectName(QStringLiteral("HintButton%1").arg(n));
        c.hint->setAccessibleName(QStringLiteral("Hint for question %1").arg(n));
        c.hint->setAutoDefault(false);
        QObject::connect(c.hint, &QPushButton::clicked, box, hint);
        buttons->addWidget(c.hint);
    }
    buttons->addStretch(1);
    rows->addLayout(buttons);

    c.verdict = TextLine(box, QStringLiteral("Verdict%1").arg(n));
    c.verdict->setAccessibleName(QStringLiteral("Verdict on question %1").arg(n));
    rows->addWidget(c.verdict);
    c.hintLine = TextLine(box, QStringLiteral("Hint%1").arg(n));
    c.hintLine->setAccessibleName(QStringLiteral("Hint for question %1").arg(n));
    rows->addWidget(c.hintLine);

    layout->addWidget(box);
    // At once, not at the next turn of the event loop: the keys that lead
    // to its answer work from the moment the step is on show.
    box->show();
    return c;
}

} // namespace tessivo::ui
