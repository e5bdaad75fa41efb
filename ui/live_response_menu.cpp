// The main window's side of the live response window: the View menu's item,
// the parameters it follows and where it is kept between runs.
//
// The live window only reads ShownParameters(); nothing here changes the
// model, a page, an image or a flag of the main window.

#include "ui/neuron_unit.h"

#include "files/live_settings.h"
#include "ui/event_guard.h"
#include "ui/live_response_window.h"
#include "ui/window_geometry.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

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
    // A minimised live window is open but not to be seen: the item brings
    // it back rather than closing it (the trigger has just taken the check
    // mark off).
    if (LiveResponse && LiveResponse->isVisible() && LiveResponse->isMinimized()) {
        ShowLiveResponse(true);
        return;
    }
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
        PlaceLiveResponse();
    }
    if (LiveResponse->isMinimized())
        LiveResponse->setWindowState((LiveResponse->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    LiveResponse->show();
    LiveResponse->raise();
    LiveResponse->activateWindow();
}

// What the window manager's frame adds around the live window: known once it
// has been shown, estimated from the style before (a title bar and thin
// borders).
static QSize FrameAround(const QWidget* window)
{
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.isNull() || !window->isVisible()) {
        const QStyle* style = window->style();
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        frame = frame.expandedTo(
            QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * border));
    }
    return frame;
}

void TNeuronModelMainForm::PlaceLiveResponse()
{
    using tessivo::ui::StoredWindowRect;
    // The stored place is the frame's top-left corner and the inner size;
    // what must lie on the screen is the window with its frame.
    const QSize frame = FrameAround(LiveResponse);
    const QSize defaultSize = LiveResponse->size();
    auto place = [&](const StoredWindowRect& outer, const QScreen* on) {
        const QRect fitted =
            tessivo::ui::FitWindowRect(outer, on->availableGeometry(), defaultSize + frame);
        LiveResponse->resize((fitted.size() - frame).expandedTo(QSize(1, 1)));
        LiveResponse->move(fitted.topLeft());
    };
    const tessivo::LiveResponseSettings& stored = LiveResponsePlace;
    const StoredWindowRect remembered{stored.Left, stored.Top, std::int64_t(stored.Width) + frame.width(),
                                      std::int64_t(stored.Height) + frame.height()};
    if (stored.HasGeometry()) {
        if (const QScreen* on = tessivo::ui::ScreenHoldingCentre(remembered)) {
            place(remembered, on);
            return;
        }
    }
    // Beside the main window, on its right, as far as the screen allows,
    // and as tall as it.
    const QRect main = frameGeometry();
    const QSize wanted(LiveResponse->width(), std::max(LiveResponse->minimumSizeHint().height(), height()));
    const QScreen* shownOn = screen();
    if (!shownOn) {
        LiveResponse->resize(wanted);
        LiveResponse->move(main.right() + 8, main.top());
        return;
    }
    const QSize room = shownOn->availableGeometry().size();
    const QSize outer = (wanted + frame).boundedTo(room);
    place(StoredWindowRect{std::int64_t(main.right()) + 8, main.top(), outer.width(), outer.height()}, shownOn);
}

void TNeuronModelMainForm::ReadLiveResponsePlace()
{
    // A settings file that cannot be read has been reported already by the
    // main window's own read; the live window then starts closed.
    try {
        LiveResponsePlace = tessivo::ReadLiveResponseSettings(SettingsFilePath);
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
