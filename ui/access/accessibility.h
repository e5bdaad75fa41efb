#pragma once
// How a screen reader meets controls that Qt's own description misses or
// gets wrong. Each call gives the control an accessible interface of its
// own for as long as the control lives; the window names its controls and
// calls these (ui/main/main_form_access.cpp), and so does the live window.

#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QLineEdit;
class QTabBar;
class QWidget;

namespace tessivo::ui {

// A picture (a plot, the field with the stimulus) rather than an empty area.
void ShowAsGraphic(QWidget* widget);
// A window of its own rather than a filler.
void ShowAsWindow(QWidget* window);
// A check box that takes the focus but cannot be used while `unavailable`
// says so: read as unavailable, its description telling why.
void ShowAsUnavailableWhile(QAbstractButton* box, std::function<bool()> unavailable);

// A track bar that reports the value it stands for (a time scale of 0.3,
// not the position 300): position / scale, written by `text`.
void ShowAsScaledBar(QAbstractSlider* bar, int scale, std::function<QString(double)> text);
// A menu, or an item of one, that tells its keys with its caption: the
// access letter, the letters from the menu bar down, and the window-wide
// keys of the item (Ctrl+O).
void ShowKeysOfMenuItem(QWidget* owner, QAction* action);
// A field that shows a computed value: read, selected and copied, never
// typed into, it says it is read-only and nothing else.
void ShowAsReadOnlyField(QLineEdit* field);
// A control that is never shown (a button that only owns a computation):
// no interface a reader could be sent, so that the events Qt makes for it
// go nowhere.
void ShowAsNeverShown(QAbstractButton* button);
// A tab bar whose tabs tell which of them is selected (Qt's tell only
// which has the focus), each pressed as a click on it.
void ShowSelectedPage(QTabBar* tabs);

} // namespace tessivo::ui
