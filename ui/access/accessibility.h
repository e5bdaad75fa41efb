#pragma once
// What the window offers to people who use the keyboard alone or a screen
// reader: a name for every control (the edit fields and track bars after
// their captions), track bars that report the value they stand for (a time
// scale of 0.3, not the position 300), an output image described in words,
// and a look whose focus and highlighted text stand out enough to be seen.

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

class QAbstractButton;
class QPainter;
class QWidget;
class TNeuronModelMainForm;

namespace tessivo {
class ImageBuffer;
struct ModelParameters;
} // namespace tessivo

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

// Names the window's controls, ties every caption to its edit field, and
// gives the scaled track bars their value in the parameter's units. Run once
// the captions are final (after FormCreate).
void MakeAccessible(TNeuronModelMainForm& form);

// The output image's name (the page whose picture it shows) and description
// (what that picture shows, in words). Run whenever a model image is shown.
void DescribeOutputImage(TNeuronModelMainForm& form, const tessivo::ImageBuffer& shown);

// Results in a few words, for the sentence said after a computation: the
// receptive field's centre and surround, the stimulus, the PSTH's peak
// after `lead`, and the experiment's peak and suppression index.
QString ReceptiveFieldSummary(const TNeuronModelMainForm& form);
QString StimulusSummary(const TNeuronModelMainForm& form);
QString PSTHSummary(const TNeuronModelMainForm& form, const QString& lead);
QString ExperimentSummary(const TNeuronModelMainForm& form);

// The same words from parameters alone, for the live window, which follows
// the parameters with a model of its own: the receptive field that
// `parameters` give with the border at `borderRadius` pixels; the stimulus
// ("Circular stimulus of radius 50 pixels"); a rate ("23.5 spikes per
// second"); a peak ("peak 211 spikes per second at time 31").
QString ReceptiveFieldSummary(const tessivo::ModelParameters& parameters, double borderRadius, char decimalSeparator);
QString StimulusWords(const tessivo::ModelParameters& parameters, char decimalSeparator);
QString RateWords(double spikesPerSecond, char decimalSeparator);
QString PeakWords(double spikesPerSecond, const QString& time, char decimalSeparator);

// A number as a description says it: three significant digits, no
// exponent, the window's decimal separator (211.273 reads 211).
QString SpokenNumber(double value, char decimalSeparator);

// How a screen reader meets controls that Qt's own description misses: a
// picture (a plot, the field with the stimulus) rather than an empty area;
// a window of its own rather than a filler; a check box that takes the
// focus but cannot be used while `unavailable` says so (read as
// unavailable, its description telling why).
void ShowAsGraphic(QWidget* widget);
void ShowAsWindow(QWidget* window);
void ShowAsUnavailableWhile(QAbstractButton* box, std::function<bool()> unavailable);

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace tessivo::ui
