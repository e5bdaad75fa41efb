#pragma once
// A look whose focus and highlighted text stand out enough to be seen: a
// focus frame on every control that has the focus, edit fields whose edge
// can be told from the window, and a highlight whose text can be read.

#include <QColor>
#include <QPalette>

class QPainter;
class QWidget;

namespace tessivo::ui {

// The application's style with a focus frame that can be seen: two pixels
// wide in the focus colour, drawn whenever a control has the focus (not only
// after the first Tab), edit fields with an edge that can be told from the
// window, and a highlight whose text can be read. Installed once; later
// calls change nothing.
void UseVisibleFocus();

// The focus frame over a control that paints itself (a plot, a picture),
// as the style draws it round every other control.
void PaintFocus(QPainter& painter, const QWidget& widget);

// The colour of the focus frame in a palette: its highlight where that
// stands 3:1 or more from the window colour, else the highlight moved
// toward black or white until it does.
QColor FocusColour(const QPalette& palette);

// Keeps the palette's own highlight where its text stands 4.5:1 from it;
// otherwise picks black or white text and moves the highlight until it does.
void ReadableHighlight(QPalette& palette);

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace tessivo::ui
