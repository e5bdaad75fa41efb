// The main window's side of the live response window: the View menu's item,
// the parameters it follows and where it is kept between runs.
//
// The live window only reads ShownParameters(); nothing here changes the
// model, a page, an image or a flag of the main window.

#include "ui/main/main_form.h"

#include "files/ini_store.h"
#include "files/live_settings.h"
#include "ui/access/announcer.h"
#include "ui/toolkit/event_guard.h"
#include "ui/live/live_field_view.h"
#include "ui/live/live_response_window.h"
#include "ui/live/live_window_place.h"
#include "ui/toolkit/window_geometry.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

using tessivo::Floor;

namespace {

// The live window's keys beside its place in the settings file.
constexpr const char* kWindowStateKey = "WindowState";
constexpr const char* kScreenKey = "Screen";
constexpr const char* kTextSizeKey = "TextSizePercent";
constexpr const char* kNormal = "normal";
constexpr const char* kMaximised = "maximised";
constexpr const char* kFullScreen = "full screen";

} // namespace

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
        const int position =
            std::clamp(Floor(PointerDistance), RadiusOfStimulusTrackBar->Min(), RadiusOfStimulusTrackBar->Max());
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
        if (LiveResponse && LiveResponse->isVisible()) {
            const bool hadKeyboard = LiveResponse->isActiveWindow();
            RememberLiveResponsePlace();
            LiveResponse->hide();
            if (hadKeyboard)
                TakeKeyboardBackFromLiveResponse();
        }
        return;
    }
    if (!LiveResponse) {
        LiveResponse =
            new tessivo::ui::LiveResponseWindow([this] { return ShownParameters(); }, DecimalSeparator, this);
        LiveResponse->OnClosed = [this] {
            MenuLiveResponse->setChecked(false);
            RememberLiveResponsePlace();
            // Once it is gone from the screen, if it had the keyboard.
            if (LiveResponse->isActiveWindow())
                QTimer::singleShot(0, this, [this] { TakeKeyboardBackFromLiveResponse(); });
        };
        // One save dialog for every save command of the program.
        LiveResponse->SaveDialog = SaveDialog.get();
        // The field picture works as the Stimulus page's output image does,
        // on the same parameters, through the same track bars.
        LiveResponse->Dragging = [this] { return StimulusMoveDragging || StimulusResizeDragging; };
        tessivo::ui::FieldView* field = LiveResponse->FieldPicture;
        field->OnPointerMove = [this, field](Qt::MouseButtons buttons, int x, int y) {
            StimulusPointerMove(buttons, x, y, field);
        };
        field->OnPointerUp = [this, field](Qt::MouseButton, int x, int y) { StimulusPointerUp(x, y, field); };
        field->OnKeyStep = [this](int right, int up, int grow) {
            StimulusKeyStep(right, up, grow);
            // Said at once, as each step is taken.
            LiveResponse->DescribeFieldNow();
        };
        // The settled average is said where the user works: in the main
        // window while it has the keyboard (a drag there, a number typed),
        // else in the live window.
        LiveResponse->OnAverageSettled = [this](const QString& sentence) {
            if (isActiveWindow())
                tessivo::ui::AnnouncerOf(*this).Say(sentence);
            else
                LiveResponse->AverageAnnouncement->Say(sentence);
        };
        LiveResponse->SetTextScale(LiveResponseTextScale);
        LiveResponse->OnTextScaleChanged = [this](double scale) { LiveResponseTextScale = scale; };
        // The item's keys close it again from the live window itself.
        auto* keys = new QAction(LiveResponse);
        keys->setShortcuts(MenuLiveResponse->Keys());
        LiveResponse->addAction(keys);
        connect(keys, &QAction::triggered, MenuLiveResponse, &QAction::trigger);
        PlaceLiveResponse();
        FollowScreensForLiveResponse();
    } else if (!LiveResponse->isVisible()) {
        // Closed and opened again: beside the main window as it was, though
        // the main window may have moved since.
        PlaceLiveResponse();
    }
    if (LiveResponse->isMinimized())
        LiveResponse->setWindowState((LiveResponse->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    LiveResponse->show();
    LiveResponse->raise();
    LiveResponse->activateWindow();
}

void TNeuronModelMainForm::TakeKeyboardBackFromLiveResponse()
{
    // A minimised main window stays where the user put it.
    if (!isVisible() || isMinimized() || (LiveResponse && LiveResponse->isVisible()))
        return;
    // The control that had the focus here before gets it back as the
    // window becomes active.
    raise();
    activateWindow();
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

tessivo::ui::LivePlaceInputs TNeuronModelMainForm::LivePlaceInputs() const
{
    tessivo::ui::LivePlaceInputs in;
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    in.available = shownOn ? shownOn->availableGeometry() : QRect();
    in.mainFrame = frameGeometry();
    // The client area starts below the menu bar; the controls are the part
    // of it from the page control's left edge to the window's right.
    int clientTop = 0;
    if (const QWidget* menu = menuWidget(); menu && menu->isVisible())
        clientTop = menu->geometry().bottom() + 1;
    const QPoint clientTopLeft = mapToGlobal(QPoint(0, clientTop));
    const int controlsLeft = std::max(clientTopLeft.x(), NeuronPageControl->mapToGlobal(QPoint(0, 0)).x());
    in.controls = QRect(QPoint(controlsLeft, clientTopLeft.y()), in.mainFrame.bottomRight());
    in.outputArea =
        QRect(QPoint(in.mainFrame.left(), clientTopLeft.y()), QPoint(controlsLeft - 1, in.mainFrame.bottom()));
    if (LiveResponse) {
        // Before it is first shown, its frame is the main window's: the
        // same window manager draws both.
        const QSize mainFrame = frameGeometry().size() - size();
        in.frame = LiveResponse->isVisible() || mainFrame.isEmpty() ? FrameAround(LiveResponse) : mainFrame;
        in.minimum = LiveResponse->minimumSizeHint().expandedTo(LiveResponse->minimumSize());
        in.wanted = LiveResponse->size();
    }
    return in;
}

void TNeuronModelMainForm::PlaceLiveResponse()
{
    using tessivo::ui::StoredWindowRect;
    tessivo::ui::LivePlaceInputs in = LivePlaceInputs();
    const tessivo::LiveResponseSettings& stored = LiveResponsePlace;
    auto placeFrame = [&](const QRect& frameRect) {
        LiveResponse->resize((frameRect.size() - in.frame).expandedTo(QSize(1, 1)));
        LiveResponse->move(frameRect.topLeft());
    };
    if (stored.HasGeometry()) {
        // Kept beside the main window (or, from older files, on the
        // desktop), checked in 64-bit arithmetic first: the file may hold
        // anything.
        const std::int64_t width = std::int64_t(stored.Width) + in.frame.width();
        const std::int64_t height = std::int64_t(stored.Height) + in.frame.height();
        const StoredWindowRect kept =
            stored.HasPlaceBesideMain
                ? StoredWindowRect{std::int64_t(in.mainFrame.left()) + stored.LeftOfMain,
                                   std::int64_t(in.mainFrame.top()) + stored.TopOfMain, width, height}
                : StoredWindowRect{stored.Left, stored.Top, width, height};
        // Where the teacher put it, it comes back exactly, over the main
        // window's controls too (it was moved there on purpose), so long as
        // a screen holds it whole: the one it was on where that is still
        // there.
        if (const QScreen* on = LiveResponseScreenFor(kept)) {
            const QRect fitted = tessivo::ui::FitWindowRect(kept, on->availableGeometry(), in.wanted + in.frame);
            if (fitted.size() == QSize(int(width), int(height))) {
                placeFrame(fitted);
                ApplyKeptLiveResponseState();
                return;
            }
        }
        const QRect fitted = tessivo::ui::FitWindowRect(kept, in.available, in.wanted + in.frame);
        if (fitted.size() == QSize(int(width), int(height)) && fitted.topLeft() == QPoint(int(kept.left), int(kept.top))
            && tessivo::ui::AcceptableLivePlace(fitted, in)) {
            placeFrame(fitted);
            ApplyKeptLiveResponseState();
            return;
        }
        // Not where it was: placed anew, at the size it had where that fits.
        if (width <= in.available.width() && height <= in.available.height())
            in.wanted = QSize(stored.Width, stored.Height);
    }
    placeFrame(tessivo::ui::DefaultLivePlace(in));
    ApplyKeptLiveResponseState();
}

const QScreen* TNeuronModelMainForm::LiveResponseScreenFor(const tessivo::ui::StoredWindowRect& kept) const
{
    const QRect rect(int(kept.left), int(kept.top), int(kept.width), int(kept.height));
    const bool representable = kept.left == rect.left() && kept.top == rect.top() && kept.width == rect.width()
                               && kept.height == rect.height();
    if (!representable || rect.isEmpty())
        return nullptr;
    // The screen it was on, while there is one of that name.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (!LiveResponseScreen.isEmpty() && screen->name() == LiveResponseScreen)
            return screen;
    }
    // Else the screen that holds it whole.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(rect))
            return screen;
    }
    return nullptr;
}

void TNeuronModelMainForm::ApplyKeptLiveResponseState()
{
    // Maximised or full screen on the screen it was placed on; its place
    // and size above are the ones it goes back to.
    const Qt::WindowStates filled = LiveResponseWindowState & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (filled != Qt::WindowNoState)
        LiveResponse->setWindowState((LiveResponse->windowState() & ~Qt::WindowMinimized) | filled);
}

void TNeuronModelMainForm::RememberLiveResponsePlace()
{
    if (!LiveResponse)
        return;
    LiveResponseWindowState = LiveResponse->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // Filling the screen, its place is the one it had before.
    const bool filled = LiveResponseWindowState != Qt::WindowNoState;
    const QRect normal =
        filled && LiveResponse->normalGeometry().isValid() ? LiveResponse->normalGeometry() : LiveResponse->geometry();
    // Full screen has no frame; the one it has in its place is the main
    // window's, drawn by the same window manager.
    QPoint frameOffset = LiveResponse->geometry().topLeft() - LiveResponse->pos();
    if (filled && frameOffset.isNull())
        frameOffset = geometry().topLeft() - pos();
    const QPoint frameTopLeft = normal.topLeft() - frameOffset;
    LiveResponsePlace.Left = frameTopLeft.x();
    LiveResponsePlace.Top = frameTopLeft.y();
    LiveResponsePlace.Width = normal.width();
    LiveResponsePlace.Height = normal.height();
    // Kept from the main window's place too, for the next start.
    const QPoint fromMain = frameTopLeft - frameGeometry().topLeft();
    LiveResponsePlace.HasPlaceBesideMain = true;
    LiveResponsePlace.LeftOfMain = fromMain.x();
    LiveResponsePlace.TopOfMain = fromMain.y();
    if (const QScreen* on = LiveResponse->screen())
        LiveResponseScreen = on->name();
}

void TNeuronModelMainForm::KeepLiveResponseOnScreen()
{
    if (!LiveResponse || !LiveResponse->isVisible() || LiveResponse->isMaximized() || LiveResponse->isFullScreen())
        return;
    const QRect frameRect = LiveResponse->frameGeometry();
    const QScreen* on = QGuiApplication::screenAt(frameRect.center());
    if (!on)
        on = LiveResponse->screen() ? LiveResponse->screen() : QGuiApplication::primaryScreen();
    if (!on)
        return;
    const QSize frame = FrameAround(LiveResponse);
    const QRect kept =
        tessivo::ui::KeptOnScreen(frameRect, on->availableGeometry(),
                                  LiveResponse->minimumSizeHint().expandedTo(LiveResponse->minimumSize()) + frame);
    if (kept == frameRect)
        return;
    LiveResponse->resize((kept.size() - frame).expandedTo(QSize(1, 1)));
    LiveResponse->move(kept.topLeft());
}

void TNeuronModelMainForm::FollowScreensForLiveResponse()
{
    // A projector unplugged, a resolution changed, the window taken to
    // another screen: it stays whole on one.
    auto keep = [this] { KeepLiveResponseOnScreen(); };
    auto watch = [this, keep](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, LiveResponse, keep);
        connect(screen, &QScreen::geometryChanged, LiveResponse, keep);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, LiveResponse, watch);
    // Removed, its windows go to another screen first; checked after that.
    connect(qApp, &QGuiApplication::screenRemoved, LiveResponse,
            [this, keep] { QTimer::singleShot(0, LiveResponse, keep); });
    // After the window system has finished moving it there.
    LiveResponse->OnScreenChanged = [this, keep] { QTimer::singleShot(0, LiveResponse, keep); };
}

void TNeuronModelMainForm::ReadLiveResponsePlace()
{
    // A settings file that cannot be read has been reported already by the
    // main window's own read; the live window then starts closed.
    try {
        LiveResponsePlace = tessivo::ReadLiveResponseSettings(SettingsFilePath);
        if (!SettingsFilePath.empty()) {
            const tessivo::IniStore store(SettingsFilePath);
            const std::string state = store.ReadString(tessivo::kLiveResponseSection, kWindowStateKey, "");
            LiveResponseWindowState = state == kMaximised    ? Qt::WindowMaximized
                                      : state == kFullScreen ? Qt::WindowFullScreen
                                                             : Qt::WindowNoState;
            LiveResponseScreen =
                QString::fromStdString(store.ReadString(tessivo::kLiveResponseSection, kScreenKey, ""));
            // A whole percentage, held to what the window offers.
            const int percent = store.ReadInteger(tessivo::kLiveResponseSection, kTextSizeKey, 100);
            LiveResponseTextScale = std::clamp(percent / 100.0, tessivo::ui::LiveResponseWindow::kSmallestTextScale,
                                               tessivo::ui::LiveResponseWindow::kLargestTextScale);
        }
    } catch (const std::exception&) {
        LiveResponsePlace = tessivo::LiveResponseSettings();
        LiveResponseWindowState = Qt::WindowNoState;
        LiveResponseScreen.clear();
        LiveResponseTextScale = 1.0;
    }
}

void TNeuronModelMainForm::PutAwayLiveResponse()
{
    if (!LiveResponse)
        return;
    LiveResponsePlace.Open = LiveResponse->isVisible();
    // A closed window's place was taken as it closed.
    if (LiveResponsePlace.Open)
        RememberLiveResponsePlace();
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
    const char* state = LiveResponseWindowState.testFlag(Qt::WindowFullScreen)  ? kFullScreen
                        : LiveResponseWindowState.testFlag(Qt::WindowMaximized) ? kMaximised
                                                                                : kNormal;
    if (store.ReadString(tessivo::kLiveResponseSection, kWindowStateKey, "") != state)
        store.WriteString(tessivo::kLiveResponseSection, kWindowStateKey, state);
    const int percent = int(std::lround(LiveResponseTextScale * 100));
    if (store.ReadInteger(tessivo::kLiveResponseSection, kTextSizeKey, 100) != percent
        || !store.ReadValue(tessivo::kLiveResponseSection, kTextSizeKey))
        store.WriteInteger(tessivo::kLiveResponseSection, kTextSizeKey, percent);
    const std::string screen = LiveResponseScreen.toStdString();
    if (store.ReadString(tessivo::kLiveResponseSection, kScreenKey, "") != screen)
        store.WriteString(tessivo::kLiveResponseSection, kScreenKey, screen);
}
