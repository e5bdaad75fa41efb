#include "ui/toolkit/tk_edit.h"

#include "ui/toolkit/tk_keys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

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

bool Edit::IsEditingKey(const QKeyEvent& event)
{
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::SelectAll,
        QKeySequence::Copy,
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::Deselect,
    };
    for (const QKeySequence::StandardKey key : editing) {
        if (event.matches(key))
            return true;
    }
    // Home and End alone, whatever the platform binds them to.
    const Qt::KeyboardModifiers chord = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Home || event.key() == Qt::Key_End)
           && (chord == Qt::NoModifier || chord == Qt::ShiftModifier);
}

QString Edit::WouldHold(const QString& inserted) const
{
    const QString now = text();
    if (hasSelectedText()) {
        const int start = selectionStart();
        return now.left(start) + inserted + now.mid(start + selectedText().size());
    }
    return now.left(cursorPosition()) + inserted + now.mid(cursorPosition());
}

bool Edit::Accepts(const QString& inserted) const
{
    return !AcceptsText || AcceptsText(WouldHold(inserted));
}

bool Edit::PasteChecked()
{
    if (isReadOnly())
        return false;
    // A number copied from a table or a text comes with spaces or a line
    // end around it.
    const QString pasted = QGuiApplication::clipboard()->text().trimmed();
    if (pasted.isEmpty() || !Accepts(pasted)) {
        QApplication::beep();
        return false;
    }
    insert(pasted);
    return true;
}

void Edit::contextMenuEvent(QContextMenuEvent* event)
{
    // The field's own menu, its Paste checked as the key is.
    QPointer<QMenu> menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")
            || action->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteChecked(); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection of another program.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && !Accepts(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void Edit::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && !Accepts(event->mimeData()->text())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

bool Edit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !isReadOnly()) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (IsEditingKey(*keyEvent)) {
            if (keyEvent->matches(QKeySequence::Paste)) {
                PasteChecked();
                event->accept();
                return true;
            }
            return QLineEdit::event(event);
        }
    }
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
