#include "ui/tk_edit.h"

#include "ui/tk_keys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace tessivo::tk {

namespace {

// Focus that moves with the whole window rather than between its controls.
bool MovesWithWindow(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

// Exit handlers running now. A message box shown by one takes the focus away
// from the control the user was heading for and gives it back when it
// closes; that return is no entering, the handler decides where the focus
// goes.
int g_exitsRunning = 0;

} // namespace

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
}

bool Edit::event(QEvent* event)
{
    // Caught here rather than in keyPressEvent: Tab would otherwise already
    // have moved the focus.
    if (event->type() == QEvent::KeyPress && OnKeyDown && !isReadOnly()) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = KeyCodeOf(*keyEvent);
        const bool completed = FireFromUser(OnKeyDown, static_cast<QObject*>(this), key, keyEvent->modifiers());
        // A handler that failed stopped before the field's own work.
        if (!completed || key == Key::None) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void Edit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (isReadOnly())
        return;
    // Focus that comes with the window counts only when the field did not
    // have it before: the first focus of a window shown anew.
    if (entered_ || (MovesWithWindow(event->reason()) && g_exitsRunning > 0))
        return;
    entered_ = true;
    FireFromUser(OnEnter, static_cast<QObject*>(this));
}

void Edit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isReadOnly() || MovesWithWindow(event->reason()) || !entered_)
        return;
    entered_ = false;
    ++g_exitsRunning;
    FireFromUser(OnExit, static_cast<QObject*>(this));
    --g_exitsRunning;
}

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent) : Edit(parent), label_(new QLabel(caption, parent))
{
    label_->setBuddy(this);
}

} // namespace tessivo::tk
