// Page switching and the mouse on the output image.
//
// The output image shows the result of the page in front. Switching pages
// recomputes only a result that no longer matches the parameters; the About
// page changes nothing, so leaving it shows the previous page's picture.
//
// On the Stimulus page the mouse works on the stimulus circle (whatever the
// stimulus type): a drag from the inner zone moves it, a drag from its
// 10-pixel rim resizes it, each with a white disc drawn over the receptive
// field as a preview. The release commits the change through the track bars
// and generates the stimulus.

#include "ui/neuron_unit.h"

#include "model/decimal_text.h"
#include "model/simulation.h"
#include "ui/output_preview.h"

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
constexpr double kPi = 3.141592653589793;

// The window shows the busy cursor while a page catches up, and the default
// one afterwards, also when the computation fails.
class BusyWindowCursor {
public:
    explicit BusyWindowCursor(QWidget* window) : window_(window) { window_->setCursor(Qt::WaitCursor); }
    ~BusyWindowCursor() { window_->unsetCursor(); }
    BusyWindowCursor(const BusyWindowCursor&) = delete;
    BusyWindowCursor& operator=(const BusyWindowCursor&) = delete;

private:
    QWidget* window_;
};

// The two-way arrow along the pointer's direction from the centre; dx and dy
// point from the pointer to the centre. The angle lies in (0, pi]: pi/2 is
// level with the centre, pi straight above or below.
Qt::CursorShape RimCursor(int dx, int dy)
{
    const double a = dx != 0 ? std::atan(double(dy) / double(dx)) + kPi / 2 : kPi;
    if (a < kPi / 6)
        return Qt::SizeVerCursor;
    if (a < kPi / 3)
        return Qt::SizeBDiagCursor; // north-east to south-west
    if (a < 2 * kPi / 3)
        return Qt::SizeHorCursor;
    if (a < 5 * kPi / 6)
        return Qt::SizeFDiagCursor; // north-west to south-east
    return Qt::SizeVerCursor;
}

// The receptive field with a white disc in the box over it, drawn on the
// output image's own copy: the model's images stay as they are.
void ShowStimulusPreview(TNeuronModelMainForm& form, int left, int top, int right, int bottom)
{
    form.ShowImage(form.Images->ReceptiveFieldImage);
    tessivo::ui::DrawWhiteDisc(form.OutputImage->Picture(), left, top, right, bottom);
    form.OutputImage->PictureChanged();
}

} // namespace

void TNeuronModelMainForm::NeuronPageControlChange(QObject*)
{
    if (!Simulator || !Images)
        return; // the window has closed
    const BusyWindowCursor busy(this);
    tessivo::ModelState& s = State;
    QWidget* page = NeuronPageControl->ActivePage();
    if (page == ReceptiveFieldTabSheet) {
        s.ActivePage = 1;
        if (s.ReceptiveFieldStale)
            CreateNeuronButtonClick(this);
        else
            ShowImage(Images->ReceptiveFieldImage);
    } else if (page == StimulusTabSheet) {
        s.PSTHDisplayMode = true;
        s.ActivePage = 2;
        if (s.StimulusStale)
            CreateStimulusButtonClick(this);
        else
            ShowImage(Images->StimulusImage);
    } else if (page == PSTHTabSheet) {
        s.ActivePage = 3;
        if (s.PSTHStale)
            CalculatePeriStimulusTimeHistogramButtonClick(this);
        else
            ShowImage(Images->PSTHImage);
    } else if (page == CircularStimulusOfVariableRadiusExperimentTabSheet) {
        // Only an experiment run draws this plot.
        ShowImage(Images->ExperimentImage);
        s.ActivePage = 4;
    }
    // The About page has no picture of its own: the previous one stays.
}

void TNeuronModelMainForm::OutputImageMouseMove(QObject*, Qt::MouseButtons buttons,
                                                Qt::KeyboardModifiers, int x, int y)
{
    if (NeuronPageControl->ActivePageIndex() != kStimulusPageIndex || !Images)
        return;
    const tessivo::ModelState& s = State;
    const int dx = StimulusCentreX(s.StimulusXOffset) - x;
    const int dy = StimulusCentreY(s.StimulusYOffset) - y;
    PointerDistance = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double radius = s.RadiusOfStimulus;

    if (PointerDistance <= radius - kRimWidth) {
        OutputImage->setCursor(Qt::SizeAllCursor);
        // A resize under way stays a resize.
        if (!StimulusResizeDragging) {
            StimulusMoveMode = true;
            StimulusResizeMode = false;
        }
    } else if (PointerDistance > radius) {
        // Outside the circle the last armed mode stays armed.
        OutputImage->unsetCursor();
    } else {
        // A move under way stays a move.
        if (!StimulusMoveDragging) {
            StimulusMoveMode = false;
            StimulusResizeMode = true;
        }
        OutputImage->setCursor(RimCursor(dx, dy));
    }

    if (!(buttons & Qt::LeftButton))
        return;
    DragPointerX = x;
    DragPointerY = y;
    if (StimulusMoveMode) {
        // The stimulus as it would be, centred under the pointer.
        const int r = std::min(Floor(radius), tessivo::StimulusOffsetLimit);
        ShowStimulusPreview(*this, x - r, y - r, x + r, y + r);
        StimulusMoveDragging = true;
    } else if (StimulusResizeMode) {
        // The stimulus around its centre, reaching the pointer.
        const double d = PointerDistance;
        ShowStimulusPreview(*this, StimulusCentreX(s.StimulusXOffset - d),
                            StimulusCentreY(s.StimulusYOffset - d),
                            StimulusCentreX(s.StimulusXOffset + d),
                            StimulusCentreY(s.StimulusYOffset + d));
        StimulusResizeDragging = true;
    }
}

void TNeuronModelMainForm::OutputImageMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers,
                                              int x, int y)
{
    if (!Simulator)
        return; // the window has closed
    // Every release ends the drag, also one whose stimulus fails to compute.
    struct EndDrag {
        TNeuronModelMainForm& form;
        ~EndDrag()
        {
            form.StimulusResizeMode = false;
            form.StimulusMoveMode = false;
            form.StimulusResizeDragging = false;
            form.StimulusMoveDragging = false;
        }
    } endDrag{*this};

    OutputImage->unsetCursor();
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

