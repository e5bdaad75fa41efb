#pragma once
// Push buttons, radio buttons and check boxes.
//
// A radio button's OnClick runs when it becomes checked, whether the user
// clicked it (or reached it with the arrow keys) or the program checked it;
// becoming unchecked runs nothing. A check box's OnClick runs on every change
// of its state, by the user or by the program. Setting the state it already
// has runs nothing.

#include "ui/toolkit/tk_events.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace tessivo::tk {

class Button : public QPushButton {
public:
    explicit Button(const QString& caption, QWidget* parent = nullptr);

    // Runs OnClick as a click by the program would.
    void Click() { Fire(OnClick, this); }

    NotifyEvent OnClick;
};

class RadioButton : public QRadioButton {
public:
    explicit RadioButton(const QString& caption, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    // Checking unchecks the other radio buttons of the same parent.
    // Unchecking is allowed and leaves all of them unchecked.
    void SetChecked(bool checked);

    NotifyEvent OnClick;
};

class CheckBox : public QCheckBox {
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    NotifyEvent OnClick;
};

} // namespace tessivo::tk
