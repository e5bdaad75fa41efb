#include "ui/toolkit/tk_buttons.h"

#include <QSignalBlocker>

namespace tessivo::tk {

Button::Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { FireFromUser(OnClick, static_cast<QObject*>(this)); });
}

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    // The program's own changes are made with the signals blocked, so this
    // sees only the user's.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked)
            FireFromUser(OnClick, static_cast<QObject*>(this));
    });
}

void RadioButton::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    {
        const QSignalBlocker silent(this);
        if (checked) {
            setChecked(true);
        } else {
            // Qt refuses to uncheck the checked button of an exclusive set.
            setAutoExclusive(false);
            setChecked(false);
            setAutoExclusive(true);
        }
    }
    if (checked)
        Fire(OnClick, this);
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    connect(this, &QAbstractButton::toggled, this,
            [this](bool) { FireFromUser(OnClick, static_cast<QObject*>(this)); });
}

void CheckBox::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    {
        const QSignalBlocker silent(this);
        setChecked(checked);
    }
    Fire(OnClick, this);
}

} // namespace tessivo::tk
