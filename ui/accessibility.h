#pragma once
// What the window offers to people who use the keyboard alone or a screen
// reader: a name for every control (the edit fields and track bars after
// their captions), track bars that report the value they stand for (a time
// scale of 0.3, not the position 300), an output image described in words,
// and a look whose focus and highlighted text stand out enough to be seen.

#include <QColor>
#include <QString>

class QWidget;
class TNeuronModelMainForm;

namespace tessivo {
class ImageBuffer;
} // namespace tessivo

namespace tessivo::ui {

// Colour of highlighted text's background (selected cells, selected text,
// the highlighted menu item) and of the focus frame. White text on it has a
// contrast of 6.6:1, and it stands out 5.8:1 from the window's background.
inline const QColor kHighlightColour{0x1f, 0x5f, 0x99};

// The application's style with a focus frame that can be seen: two pixels
// wide in the highlight colour, drawn whenever a control has the focus (not
// only after the first Tab), and the highlight colour above. Installed once;
// later calls change nothing.
void UseVisibleFocus();

// Names the window's controls, ties every caption to its edit field, and
// gives the scaled track bars their value in the parameter's units. Run once
// the captions are final (after FormCreate).
void MakeAccessible(TNeuronModelMainForm& form);

// The output image's name (the page whose picture it shows) and description
// (what that picture shows, in words). Run whenever a model image is shown.
void DescribeOutputImage(TNeuronModelMainForm& form, const tessivo::ImageBuffer& shown);

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace tessivo::ui
