#pragma once
// One-line edit fields.
//
// OnEnter runs when the field gains the keyboard focus (from another control
// of its window, or as the first focus of a window being activated), OnExit
// when it loses it to another control. Focus that leaves with the whole
// window (another window activated, a message box shown, a menu or context
// menu opened) and comes back with it runs neither, so a handler can show a
// message box without setting off any field's handlers; every OnExit
// follows an OnEnter.
//
// OnKeyDown runs for every key pressed in the field that may type a
// character, before the field (or the window's focus navigation, for Tab)
// acts on it. A handler that sets the key to 0 swallows the key. Keys that
// only move the cursor, select or work with the clipboard (Home, End,
// Shift+arrows, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and the platform's
// other chords for these) type nothing: they go to the field itself, as in
// any other text field. Text that arrives whole (pasted, dropped, the
// middle button) is let in only where AcceptsText allows the text the field
// would then hold; nothing is let in while it refuses.
//
// A read-only field shows a value the user can reach and read but not
// change: it runs none of the three handlers.

#include "ui/toolkit/tk_events.h"

#include <QLineEdit>

#include <functional>

class QLabel;

namespace tessivo::tk {

class Edit : public QLineEdit {
public:
    explicit Edit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void SelectAll() { selectAll(); }
    // True between OnEnter and OnExit.
    bool Entered() const { return entered_; }

    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    std::function<bool(const QString& wouldHold)> AcceptsText;

    // Whether the key only moves, selects or uses the clipboard.
    static bool IsEditingKey(const QKeyEvent& event);
    // Puts the clipboard's text in place of the selection (or at the
    // cursor) when AcceptsText allows the result; says whether it did.
    bool PasteChecked();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The text the field would hold with `inserted` in place of the
    // selection, or at the cursor.
    QString WouldHold(const QString& inserted) const;
    bool Accepts(const QString& inserted) const;

    bool entered_ = false;
};

// An edit field with its caption label. The label is a sibling of the field
// (same parent), placed on its own.
class LabeledEdit : public Edit {
public:
    LabeledEdit(const QString& caption, QWidget* parent);

    QLabel* EditLabel() const { return label_; }

private:
    QLabel* label_;
};

} // namespace tessivo::tk
