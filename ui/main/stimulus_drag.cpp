// The mouse and the keys on the output image.
//
// On the Stimulus page the mouse works on the stimulus circle (whatever the
// stimulus type): a drag from the inner zone moves it, a drag from its
// 10-pixel rim resizes it, each with a white disc drawn over the receptive
// field as a preview. The release commits the change through the track bars
// and generates the stimulus.

#include "ui/main/main_form.h"

#include "base/decimal_text.h"
#include "base/math.h"
#include "base/scope_exit.h"
#include "model/simulation.h"
#include "model/stimulus_shape.h"
#include "paint/qt_canvas.h"
#include "ui/main/output_preview.h"

#include <algorithm>
#include <cmath>

using tessivo::Floor;
using tessivo::ImageHeight;
using tessivo::ImageWidth;
using tessivo::StimulusCentreX;
using tessivo::StimulusCentreY;

namespace {

constexpr int kStimulusPageIndex = 1;
constexpr int kRimWidth = 10;

// The two-way arrow along the pointer's direction from the centre; dx and dy
// point from the pointer to the centre. The angle lies in (0, pi]: pi/2 is
// level with the centre, pi straight above or below.
Qt::CursorShape RimCursor(int dx, int dy)
{
    const double a = dx != 0 ? std::atan(double(dy) / double(dx)) + tessivo::kPi / 2 : tessivo::kPi;
    if (a < tessivo::kPi / 6)
        return Qt::SizeVerCursor;
    if (a < tessivo::kPi / 3)
        return Qt::SizeBDiagCursor; // north-east to south-west
    if (a < 2 * tessivo::kPi / 3)
        return Qt::SizeHorCursor;
    if (a < 5 * tessivo::kPi / 6)
        return Qt::SizeFDiagCursor; // north-west to south-east
    return Qt::SizeVerCursor;
}

// A drag's preview; the output says it shows the receptive field's picture.
void ShowStimulusPreview(TNeuronModelMainForm& form, int left, int top, int right, int bottom)
{
    tessivo::ui::DescribeOutputImage(form, form.Images->ReceptiveFieldImage);
    tessivo::ui::ShowStimulusPreview(*form.OutputImage, form.Images->ReceptiveFieldImage, left, top, right, bottom);
}

} // namespace

void TNeuronModelMainForm::OutputImageMouseMove(QObject*, Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y)
{
    if (NeuronPageControl->ActivePageIndex() != kStimulusPageIndex || !Images)
        return;
    StimulusPointerMove(buttons, x, y, OutputImage);
}

void TNeuronModelMainForm::StimulusPointerMove(Qt::MouseButtons buttons, int x, int y, QWidget* pointerOver)
{
    if (!Images)
        return;
    // The main window shows the drag's preview only where it shows the
    // stimulus; a drag in the live window leaves another page's picture.
    const bool preview = NeuronPageControl->ActivePageIndex() == kStimulusPageIndex;
    const tessivo::ModelState& s = State;
    const tessivo::StimulusCentre centre = tessivo::CentreOf(s);
    const int dx = centre.x - x;
    const int dy = centre.y - y;
    PointerDistance = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double radius = s.RadiusOfStimulus;

    if (PointerDistance <= radius - kRimWidth) {
        pointerOver->setCursor(Qt::SizeAllCursor);
        // A resize under way stays a resize.
        if (!StimulusResizeDragging) {
            StimulusMoveMode = true;
            StimulusResizeMode = false;
        }
    } else if (PointerDistance > radius) {
        // Outside the circle the last armed mode stays armed.
        pointerOver->unsetCursor();
    } else {
        // A move under way stays a move.
        if (!StimulusMoveDragging) {
            StimulusMoveMode = false;
            StimulusResizeMode = true;
        }
        pointerOver->setCursor(RimCursor(dx, dy));
    }

    if (!(buttons & Qt::LeftButton))
        return;
    DragPointerX = x;
    DragPointerY = y;
    if (StimulusMoveMode) {
        // The stimulus as it would be, centred under the pointer.
        const int r = std::min(Floor(radius), tessivo::StimulusOffsetLimit);
        if (preview)
            ShowStimulusPreview(*this, x - r, y - r, x + r, y + r);
        StimulusMoveDragging = true;
    } else if (StimulusResizeMode) {
        // The stimulus around its centre, reaching the pointer.
        const double d = PointerDistance;
        if (preview)
            ShowStimulusPreview(*this, StimulusCentreX(s.StimulusXOffset - d), StimulusCentreY(s.StimulusYOffset - d),
                                StimulusCentreX(s.StimulusXOffset + d), StimulusCentreY(s.StimulusYOffset + d));
        StimulusResizeDragging = true;
    }
}

void TNeuronModelMainForm::OutputImageMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    StimulusPointerUp(x, y, OutputImage);
}

void TNeuronModelMainForm::StimulusPointerUp(int x, int y, QWidget* pointerOver)
{
    if (!Simulator)
        return; // the window has closed
    // Every release ends the drag, also one whose stimulus fails to compute.
    const tessivo::ScopeExit endDrag([this] {
        StimulusResizeMode = false;
        StimulusMoveMode = false;
        StimulusResizeDragging = false;
        StimulusMoveDragging = false;
    });

    pointerOver->unsetCursor();
    tessivo::ModelState& s = State;
    if (StimulusMoveMode) {
        s.StimulusXOffset = x - ImageWidth / 2;
        s.StimulusYOffset = ImageHeight / 2 - y;
        // A bar that moves takes the offset over through its change handler;
        // one that cannot (a release past its end) leaves the offset as the
        // pointer put it, beyond what the bar shows.
        StimulusXOffsetTrackBar->SetPosition(Floor(s.StimulusXOffset));
        StimulusYOffsetTrackBar->SetPosition(Floor(s.StimulusYOffset));
    } else if (StimulusResizeMode) {
        // The bar's change handler takes the radius; it holds it in range.
        RadiusOfStimulusTrackBar->SetPosition(Floor(PointerDistance));
    }
    CreateStimulusButtonClick(this);
}

void TNeuronModelMainForm::StimulusKeyStep(int right, int up, int grow)
{
    // A drag under way or an experiment running has the stimulus already.
    if (!Simulator || ExperimentRunning || StimulusMoveDragging || StimulusResizeDragging)
        return;
    tessivo::ModelState& s = State;
    // Each bar holds its value within its range; a bar that cannot move
    // leaves its value as it is.
    if (right != 0)
        StimulusXOffsetTrackBar->SetPosition(Floor(s.StimulusXOffset) + right);
    if (up != 0)
        StimulusYOffsetTrackBar->SetPosition(Floor(s.StimulusYOffset) + up);
    if (grow != 0)
        RadiusOfStimulusTrackBar->SetPosition(Floor(s.RadiusOfStimulus) + grow);
    CreateStimulusButtonClick(this);
}
