// The main window's side of the live response window: the View menu's item,
// the parameters it follows and where it is kept between runs.
//
// The live window only reads ShownParameters(); nothing here changes the
// model, a page, an image or a flag of the main window.

#include "ui/neuron_unit.h"

#include "files/live_settings.h"
#include "ui/event_guard.h"
#include "ui/live_response_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using tessivo::Floor;
using tessivo::ImageHeight;
using tessivo::ImageWidth;

tessivo::ModelParameters TNeuronModelMainForm::ShownParameters() const
{
    tessivo::ModelParameters shown = State;
    if (StimulusMoveDragging) {
        // As the release would: the centre under the pointer.
        shown.StimulusXOffset = DragPointerX - ImageWidth / 2;
        shown.StimulusYOffset = ImageHeight / 2 - DragPointerY;
    } else if (StimulusResizeDragging) {
        // As the release would: the radius bar takes the pointer's distance,
        // and a bar that does not move leaves the radius as it is.
        const int position = std::clamp(Floor(PointerDistance), RadiusOfStimulusTrackBar->Min(),
                                        RadiusOfStimulusTrackBar->Max());
        if (position != RadiusOfStimulusTrackBar->Position())
            shown.RadiusOfStimulus = position;
    }
    return shown;
}

void TNeuronModelMainForm::MenuLiveResponseClick(QObject*)
{
    ShowLiveResponse(MenuLiveResponse->isChecked());
}

void TNeuronModelMainForm::ShowLiveResponse(bool show)
{
    MenuLiveResponse->setChecked(show);
    if (!show) {
        if (LiveResponse)
            LiveResponse->hide();
        return;
    }
    if (!LiveResponse) {
        LiveResponse = new tessivo::ui::LiveResponseWindow([this] { return ShownParameters(); },
                                                           DecimalSeparator, this);
        LiveResponse->OnClosed = [this] { MenuLiveResponse->setChecked(false); };
        // One save dialog for every save command of the program.
        LiveResponse->SaveDialog = SaveDialog.get();
        // The item's keys close it again from the live window itself.
        auto* keys = new QAction(LiveResponse);
        keys->setShortcuts(MenuLiveResponse->Keys());
        LiveResponse->addAction(keys);
        connect(keys, &QAction::triggered, MenuLiveResponse, &QAction::trigger);
        const tessivo::LiveResponseSettings& place = LiveResponsePlace;
        const QRect remembered(place.Left, place.Top, place.Width, place.Height);
        if (place.HasGeometry() && QGuiApplication::screenAt(remembered.center())) {
            LiveResponse->resize(remembered.size());
            LiveResponse->move(remembered.topLeft());
        } else {
            // Beside the main window, on its right, as far as the screen
            // allows, and as tall as it.
            const QRect main = frameGeometry();
            LiveResponse->resize(LiveResponse->width(), std::max(LiveResponse->minimumSizeHint().height(), height()));
            QPoint at(main.right() + 8, main.top());
            if (const QScreen* shownOn = screen()) {
                const QRect desktop = shownOn->availableGeometry();
                at.setX(std::max(desktop.left(), std::min(at.x(), desktop.right() - LiveResponse->width())));
                at.setY(std::max(desktop.top(), std::min(at.y(), desktop.bottom() - LiveResponse->height())));
            }
            LiveResponse->move(at);
        }
    }
    LiveResponse->show();
    LiveResponse->raise();
}

void TNeuronModelMainForm::ReadLiveResponsePlace()
{
    // A settings file that cannot be read has been reported already by the
    // main window's own read; the live window then starts closed.
    try {
        LiveResponsePlace = tessivo::ReadLiveResponseSettings(SettingsFileName.toStdString());
    } catch (const std::exception&) {
        LiveResponsePlace = tessivo::LiveResponseSettings();
    }
}

void TNeuronModelMainForm::PutAwayLiveResponse()
{
    if (!LiveResponse)
        return;
    LiveResponsePlace.Open = LiveResponse->isVisible();
    LiveResponsePlace.Left = LiveResponse->x();
    LiveResponsePlace.Top = LiveResponse->y();
    LiveResponsePlace.Width = LiveResponse->width();
    LiveResponsePlace.Height = LiveResponse->height();
    LiveResponse->hide();
    // The main window's dialogs are released at close.
    LiveResponse->SaveDialog = nullptr;
}

void TNeuronModelMainForm::WriteLiveResponsePlace(tessivo::IniStore& store)
{
    // A run that never opened the live window leaves its section as it was.
    if (!LiveResponse)
        return;
    tessivo::WriteLiveResponseSettings(store, LiveResponsePlace);
}
