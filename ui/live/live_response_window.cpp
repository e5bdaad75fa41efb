#include "ui/live/live_response_window.h"

#include "base/decimal_text.h"
#include "model/spike_train.h"
#include "model/stimulus_shape.h"
#include "paint/qt_canvas.h"
#include "session/words.h"
#include "ui/access/accessibility.h"
#include "ui/access/announcer.h"
#include "ui/access/visible_focus.h"
#include "ui/toolkit/dialogs.h"
#include "ui/live/live_field_view.h"
#include "ui/live/throttled_call.h"
#include "ui/main/output_preview.h"
#include "ui/toolkit/event_guard.h"
#include "ui/toolkit/screen_fit.h"
#include "ui/sound/spike_sound.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QAction>
#include <QFontInfo>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tessivo::ui {

namespace {

const QString kCaption = QStringLiteral("Live response - Tessivo");
const QString kNoNumber = QStringLiteral("\u2013");

// The session's words as the window shows them.
QString Words(const std::string& text)
{
    return QString::fromStdString(text);
}

// The strip chart moves on even while nothing changes, a few times a second.
constexpr int kFramesPerStripRedraw = 6;

// The large average: text that the keyboard can reach (it is what the
// window is for), with the focus frame every control shows.
class ReadOut : public QLabel {
public:
    ReadOut(const QString& text, QWidget* parent) : QLabel(text, parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            PaintFocus(painter, *this);
        }
    }
};

// "Listen" where no sound can be played: it stays in the Tab order, looks
// and reads as unavailable, and neither a click nor Space checks it; the
// program may still check it, which only says why it cannot play.
class ListenBox : public QCheckBox {
public:
    ListenBox(const QString& text, bool unavailable, QWidget* parent)
        : QCheckBox(text, parent)
        , unavailable_(unavailable)
    {
    }
    bool Unavailable() const { return unavailable_; }

protected:
    bool hitButton(const QPoint& at) const override { return !unavailable_ && QCheckBox::hitButton(at); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (unavailable_ && event->key() == Qt::Key_Space) {
            event->ignore();
            return;
        }
        QCheckBox::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (unavailable_ && event->key() == Qt::Key_Space) {
            event->ignore();
            return;
        }
        QCheckBox::keyReleaseEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (!unavailable_) {
            QCheckBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const bool focused = option.state & QStyle::State_HasFocus;
        option.state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus);
        option.palette.setCurrentColorGroup(QPalette::Disabled);
        painter.drawControl(QStyle::CE_CheckBox, option);
        // The focus as on any other control: greyed, it could not be seen.
        if (focused) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
        }
    }

private:
    bool unavailable_;
};

} // namespace

PlotView::PlotView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab (its description is read) and by a click.
    setFocusPolicy(Qt::StrongFocus);
}

void PlotView::SetPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void PlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, picture_);
    if (hasFocus())
        PaintFocus(painter, *this);
}

void PlotView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResized)
        OnResized();
}

LiveResponseWindow::LiveResponseWindow(ParameterSource source, char decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , source_(std::move(source))
    , decimalSeparator_(decimalSeparator)
{
    setObjectName(QStringLiteral("LiveResponseWindow"));
    setWindowTitle(kCaption);
    clock_.start();

    FieldPicture = new FieldView(this);
    FieldPicture->setObjectName(QStringLiteral("LiveFieldPicture"));
    FieldPicture->setAccessibleName(QStringLiteral("Receptive field with the stimulus"));

    PSTHPlot = new PlotView(this);
    PSTHPlot->setObjectName(QStringLiteral("LivePSTHPlot"));
    PSTHPlot->setMinimumSize(250, 220);
    PSTHPlot->OnResized = [this] { DrawPSTH(); };

    AverageCaption = new QLabel(this);
    AverageCaption->setObjectName(QStringLiteral("LiveAverageCaption"));
    AverageCaption->setWordWrap(true);
    AverageNumber = new ReadOut(kNoNumber, this);
    AverageNumber->setObjectName(QStringLiteral("LiveAverageNumber"));
    QFont large = AverageNumber->font();
    large.setPointSize(std::max(28, large.pointSize() * 3));
    large.setBold(true);
    AverageNumber->setFont(large);
    AverageNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AverageNumber->setMinimumWidth(AverageNumber->fontMetrics().horizontalAdvance(QStringLiteral("-8888.88")));

    StripChart = new PlotView(this);
    StripChart->setObjectName(QStringLiteral("LiveStripChart"));
    StripChart->setMinimumSize(250, 150);
    StripChart->OnResized = [this] { DrawStrip(); };

    const QString unavailable = SpikeSound::Unavailable();
    ListenCheckBox = new ListenBox(QStringLiteral("Listen"), !unavailable.isEmpty(), this);
    ListenCheckBox->setObjectName(QStringLiteral("ListenCheckBox"));
    ListenStatus = new QLabel(this);
    ListenStatus->setObjectName(QStringLiteral("ListenStatus"));
    ListenStatus->setWordWrap(true);
    if (unavailable.isEmpty()) {
        ListenCheckBox->setToolTip(
            QStringLiteral("Plays the response as spike clicks: the stimulus flashes on and off in a loop, "
                           "one time unit lasting 10 ms."));
    } else {
        ListenCheckBox->setToolTip(unavailable);
    }
    connect(ListenCheckBox, &QCheckBox::toggled, this,
            [this](bool on) { RunGuarded([this, on] { ListenToggled(on); }); });

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(AverageCaption, 1);
    numberRow->addWidget(AverageNumber);
    BuildKeepActions();
    BuildViewActions();
    auto* listenRow = new QHBoxLayout;
    listenRow->addWidget(ListenCheckBox);
    listenRow->addWidget(ListenStatus, 1);
    listenRow->addWidget(KeepButton);
    AverageAnnouncement = new Announcer(this);
    AverageAnnouncement->setObjectName(QStringLiteral("LiveAverageAnnouncement"));
    auto* plots = new QVBoxLayout;
    plots->addWidget(PSTHPlot, 3);
    plots->addLayout(numberRow);
    plots->addWidget(AverageAnnouncement);
    plots->addWidget(StripChart, 2);
    plots->addLayout(listenRow);
    // The field beside the plots in a wide window (a projector, maximised),
    // above them in a narrow one.
    // Everything sits on one client area, which scrolls in a window smaller
    // than its least size (a large scale factor on a small screen).
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("LiveResponseClientArea"));
    arrangement_ = new QBoxLayout(QBoxLayout::TopToBottom, client);
    arrangement_->addWidget(FieldPicture, 2);
    arrangement_->addLayout(plots, 3);
    baseFont_ = font();
    // The smallest size is the one of the text at a desktop's size: the
    // text grown for a projector gives way when the window is made small
    // again, rather than holding it large.
    arrangement_->setSizeConstraint(QLayout::SetNoConstraint);
    leastSize_ = arrangement_->minimumSize();
    ClientAreaFit = new ScreenFit(this, client, leastSize_, ScreenFit::Client::Arranged);
    resize(620, 600);
    ScaleText();
    MakeAccessible(unavailable);

    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMilliseconds);
    connect(settle_, &QTimer::timeout, this, [this] { RunGuarded([this] { SaySettledAverage(); }); });

    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(kFrameMilliseconds);
    connect(frameTimer_, &QTimer::timeout, this, [this] {
        // Nothing may escape into the event loop; a failed computation
        // shows its message in the plot instead.
        try {
            Frame();
            if (++framesSinceStrip_ >= kFramesPerStripRedraw) {
                DrawStrip();
                // Values leave the strip as time goes on: what it shows
                // may have changed with no new computation.
                if (computed_
                    && Words(session::StripWords(strip_, Now(), kStripSeconds, decimalSeparator_))
                           != StripChart->accessibleDescription())
                    describe_->Request();
            }
        } catch (...) {
        }
    });
}

LiveResponseWindow::~LiveResponseWindow() = default;

void LiveResponseWindow::MakeAccessible(const QString& soundUnavailable)
{
    ShowAsWindow(this);
    // Names a screen reader gives the parts that are pictures or bare
    // numbers; their descriptions follow what they show (Describe).
    for (QWidget* picture : std::initializer_list<QWidget*>{FieldPicture, PSTHPlot, StripChart})
        ShowAsGraphic(picture);
    PSTHPlot->setAccessibleName(QStringLiteral("Live PSTH plot"));
    StripChart->setAccessibleName(QStringLiteral("Average spike frequency over the last 20 seconds"));
    AverageNumber->setAccessibleName(Words(session::LiveAverageWords(true, std::nullopt, decimalSeparator_)));
    if (!soundUnavailable.isEmpty()) {
        auto* listen = static_cast<ListenBox*>(ListenCheckBox);
        ShowAsUnavailableWhile(listen, [listen] { return listen->Unavailable(); });
        ListenCheckBox->setAccessibleDescription(QStringLiteral("Sound is not available: ") + soundUnavailable);
    }

    // In the order they are seen: the field, the plot, its average, the
    // strip, then the controls under them.
    setTabOrder(FieldPicture, PSTHPlot);
    setTabOrder(PSTHPlot, AverageNumber);
    setTabOrder(AverageNumber, StripChart);
    setTabOrder(StripChart, ListenCheckBox);
    setTabOrder(ListenCheckBox, KeepButton);

    describe_ = std::make_unique<ThrottledCall>(this, kDescribeMilliseconds, [this] { Describe(); });
}

void LiveResponseWindow::Describe()
{
    // Closed, it says nothing; it catches up when it is shown again.
    if (!isVisible())
        return;
    // Each text set only when it changed: a change is what a reader hears.
    auto set = [](QWidget* widget, const QString& name, const QString& description) {
        if (!name.isEmpty() && widget->accessibleName() != name)
            widget->setAccessibleName(name);
        if (widget->accessibleDescription() != description)
            widget->setAccessibleDescription(description);
    };
    const ModelState& s = model_.State();
    const bool valid = computed_ && model_.Valid();
    set(AverageNumber,
        computed_ ? Words(session::LiveAverageWords(valid, model_.Average(), decimalSeparator_)) : QString(),
        computed_ ? Words(session::LiveAverageRangeWords(valid, s, model_.Error())) : QString());
    set(PSTHPlot, QString(),
        Words(session::LivePSTHWords(computed_, valid, s, model_.Average(), model_.Error(), decimalSeparator_)));
    set(StripChart, QString(), Words(session::StripWords(strip_, Now(), kStripSeconds, decimalSeparator_)));
    if (fieldShown_ || previewShown_) {
        const ModelParameters& shown = previewShown_ ? previewedWith_ : fieldPicture_.ComputedWith();
        set(FieldPicture, QString(),
            Words(session::LiveFieldWords(shown, fieldPicture_.Valid() ? fieldPicture_.BorderRadius() : -1,
                                          decimalSeparator_)));
    }
}

void LiveResponseWindow::DescribeFieldNow()
{
    if (!isVisible())
        return;
    Frame();
    if (!fieldShown_)
        return;
    const QString words = Words(session::LiveFieldWords(
        fieldPicture_.ComputedWith(), fieldPicture_.Valid() ? fieldPicture_.BorderRadius() : -1, decimalSeparator_));
    if (FieldPicture->accessibleDescription() != words)
        FieldPicture->setAccessibleDescription(words);
}

double LiveResponseWindow::Now() const
{
    return double(clock_.nsecsElapsed()) / 1e9;
}

bool LiveResponseWindow::Frame()
{
    if (!source_)
        return false;
    const ModelParameters parameters = source_();
    const bool fieldChanged = UpdateFieldPicture(parameters);
    const bool computing = !computed_ || !SameResponseInputs(parameters, model_.ComputedWith());
    if (computing)
        Compute(parameters);
    // Said once for the field and the response together.
    if (fieldChanged || computing)
        describe_->Request();
    return computing;
}

void LiveResponseWindow::Compute(const ModelParameters& parameters)
{
    model_.Compute(parameters);
    computed_ = true;

    const ModelState& s = model_.State();
    const std::optional<double> average = model_.Average();
    if (!model_.Valid()) {
        AverageCaption->setText(QStringLiteral("Average spike frequency (spikes/s): no response, ")
                                + QString::fromStdString(model_.Error()));
        AverageNumber->setText(kNoNumber);
    } else {
        AverageCaption->setText(QStringLiteral("Average spike frequency over bins %1 to %2 (spikes/s)")
                                    .arg(s.PSTHBegin)
                                    .arg(s.PSTHEnd - 1));
        AverageNumber->setText(
            average ? QString::fromStdString(FormatDecimal(RoundToDecimals(*average, 2), decimalSeparator_))
                    : kNoNumber);
    }

    // The strip keeps what the last span shows, and the value holding at its start.
    const double now = Now();
    strip_.push_back(StripPoint{now, average.value_or(0), average.has_value()});
    const double from = now - kStripSeconds;
    auto firstShown = std::find_if(strip_.begin(), strip_.end(), [&](const StripPoint& p) { return p.seconds > from; });
    if (firstShown != strip_.begin())
        strip_.erase(strip_.begin(), firstShown - 1);

    if (sound_)
        sound_->SetRates(model_.Valid() ? SpikeRates::FromState(s) : SpikeRates{});

    DrawPSTH();
    DrawStrip();
    // Each change starts the wait again: the average is said once it stands.
    settle_->start();
    if (OnComputed)
        OnComputed(parameters);
}

void LiveResponseWindow::SaySettledAverage()
{
    if (!isVisible() || !computed_)
        return;
    const QString sentence = Words(session::LiveAverageWords(model_.Valid(), model_.Average(), decimalSeparator_));
    // The same average again is nothing new to say.
    if (sentence == settledSaid_)
        return;
    settledSaid_ = sentence;
    if (OnAverageSettled)
        OnAverageSettled(sentence);
    else
        AverageAnnouncement->Say(sentence);
}

void LiveResponseWindow::DrawPSTH()
{
    if (PSTHPlot->width() <= 0 || PSTHPlot->height() <= 0)
        return;
    QImage picture(PSTHPlot->size(), QImage::Format_RGB32);
    PaintPSTH(picture);
    PSTHPlot->SetPicture(std::move(picture));
}

void LiveResponseWindow::PaintPSTH(QPaintDevice& device) const
{
    std::string error = model_.Valid() ? std::string() : model_.Error();
    if (!computed_)
        error = " ";
    DrawLivePSTHPlot(device, LivePSTHPlotInputs(model_.State()), error, RoundedDecimalLabels(decimalSeparator_),
                     textScale_);
}

void LiveResponseWindow::PaintStrip(QPaintDevice& device) const
{
    DrawStripChart(device, strip_, Now(), kStripSeconds, RoundedDecimalLabels(decimalSeparator_), textScale_);
}

void LiveResponseWindow::DrawStrip()
{
    framesSinceStrip_ = 0;
    if (StripChart->width() <= 0 || StripChart->height() <= 0)
        return;
    QImage picture(StripChart->size(), QImage::Format_RGB32);
    PaintStrip(picture);
    StripChart->SetPicture(std::move(picture));
}

bool LiveResponseWindow::UpdateFieldPicture(const ModelParameters& p)
{
    if (Dragging && Dragging()) {
        // As the main window's preview: the field as it is, with a white
        // disc where the stimulus would be.
        if (previewShown_ && SamePictureInputs(p, previewedWith_) && fieldPicture_.Computed())
            return false;
        if (!fieldPicture_.Computed())
            fieldPicture_.Compute(p);
        QImage picture = FieldPicture->TakePicture();
        CopyToQImage(fieldPicture_.Field(), picture);
        const int cx = StimulusCentreX(p.StimulusXOffset);
        const int cy = StimulusCentreY(p.StimulusYOffset);
        const int r = std::min(Floor(p.RadiusOfStimulus), StimulusOffsetLimit);
        DrawWhiteDisc(picture, cx - r, cy - r, cx + r, cy + r);
        FieldPicture->SetPicture(std::move(picture));
        previewShown_ = true;
        previewedWith_ = p;
        return true;
    }
    if (!fieldPicture_.Compute(p) && !previewShown_ && fieldShown_)
        return false;
    previewShown_ = false;
    fieldShown_ = true;
    if (fieldPicture_.Valid()) {
        QImage picture = FieldPicture->TakePicture();
        CopyToQImage(fieldPicture_.Stimulus(), picture);
        FieldPicture->SetPicture(std::move(picture));
    } else {
        QImage blank(ImageWidth, ImageHeight, QImage::Format_RGB32);
        blank.fill(Qt::black);
        FieldPicture->SetPicture(std::move(blank));
    }
    return true;
}

void LiveResponseWindow::ArrangeForSize()
{
    const QBoxLayout::Direction wanted =
        width() >= height() * 5 / 4 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (arrangement_ && arrangement_->direction() != wanted) {
        arrangement_->setDirection(wanted);
        arrangement_->activate();
    }
}

void LiveResponseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeForSize();
    ScaleText();
}

void LiveResponseWindow::BuildViewActions()
{
    auto make = [this](const QString& text, const char* name, const QList<QKeySequence>& keys,
                       std::function<void()> run) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { RunGuarded(run); });
        return action;
    };
    FullScreenAction = make(QStringLiteral("Full screen"), "LiveFullScreenAction", {QKeySequence(Qt::Key_F11)},
                            [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
    FullScreenAction->setCheckable(true);
    LargerTextAction = make(QStringLiteral("Larger text"), "LiveLargerTextAction",
                            {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                            [this] { SetTextScale(textScale_ * 1.25); });
    SmallerTextAction = make(QStringLiteral("Smaller text"), "LiveSmallerTextAction",
                             {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { SetTextScale(textScale_ / 1.25); });
    TextAsWindowAction = make(QStringLiteral("Text size as the window"), "LiveTextAsWindowAction",
                              {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { SetTextScale(1.0); });
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    for (QWidget* picture : std::initializer_list<QWidget*>{FieldPicture, PSTHPlot, StripChart}) {
        picture->setContextMenuPolicy(Qt::ActionsContextMenu);
        if (!picture->actions().isEmpty())
            picture->addAction(separator);
        picture->addActions({FullScreenAction, LargerTextAction, SmallerTextAction, TextAsWindowAction});
    }
}

void LiveResponseWindow::SetTextScale(double scale)
{
    const double held = std::isfinite(scale) ? std::clamp(scale, kSmallestTextScale, kLargestTextScale) : 1.0;
    // Steps that come back to the start land on it exactly.
    const double snapped = std::abs(held - 1.0) < 1e-9 ? 1.0 : held;
    if (snapped == textScale_)
        return;
    textScale_ = snapped;
    ScaleText();
    DrawPSTH();
    DrawStrip();
    if (OnTextScaleChanged)
        OnTextScaleChanged(textScale_);
}

void LiveResponseWindow::ScaleText()
{
    // The text follows the window as the plots' does: from a desktop's
    // window of 620 x 600 up, by the smaller of the two growths.
    const double grow = std::max(1.0, std::min(width() / 620.0, height() / 600.0)) * textScale_;
    QFont caption = baseFont_;
    const double basePixels = baseFont_.pixelSize() > 0 ? baseFont_.pixelSize() : QFontInfo(baseFont_).pixelSize();
    caption.setPixelSize(std::max(6, int(std::lround(basePixels * grow))));
    for (QWidget* text : std::initializer_list<QWidget*>{AverageCaption, ListenCheckBox, ListenStatus, KeepButton,
                                                         AverageAnnouncement}) {
        if (text && text->font() != caption)
            text->setFont(caption);
    }
    QFont large = caption;
    large.setPixelSize(std::max(12, int(std::lround(std::max(37.0, basePixels * 3) * grow))));
    large.setBold(true);
    if (AverageNumber && AverageNumber->font() != large) {
        AverageNumber->setFont(large);
        AverageNumber->setMinimumWidth(AverageNumber->fontMetrics().horizontalAdvance(QStringLiteral("-8888.88")));
    }
}

void LiveResponseWindow::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->angleDelta().y() != 0) {
        const double steps = event->angleDelta().y() / 120.0;
        SetTextScale(textScale_ * std::pow(1.25, steps));
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void LiveResponseWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && FullScreenAction)
        FullScreenAction->setChecked(isFullScreen());
}

void LiveResponseWindow::ListenToggled(bool on)
{
    if (!on) {
        if (sound_)
            sound_->Stop();
        ListenStatus->clear();
        return;
    }
    if (!sound_)
        sound_ = new SpikeSound(this);
    sound_->SetRates(model_.Valid() ? SpikeRates::FromState(model_.State()) : SpikeRates{});
    const QString problem = sound_->Start();
    ListenStatus->setText(problem);
    if (!problem.isEmpty()) {
        const QSignalBlocker quiet(ListenCheckBox);
        ListenCheckBox->setChecked(false);
    }
}

void LiveResponseWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes, as it closes a dialog; the main window takes the
    // keyboard back.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Full screen, it first leaves full screen.
        if (isFullScreen()) {
            setWindowState(windowState() & ~Qt::WindowFullScreen);
            return;
        }
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LiveResponseWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened, it has the keyboard on the average (brought back from the
    // task bar, where it was left).
    if (!event->spontaneous())
        AverageNumber->setFocus(Qt::OtherFocusReason);
    if (QWindow* handle = windowHandle(); handle && !screenWatched_) {
        screenWatched_ = true;
        connect(handle, &QWindow::screenChanged, this, [this] {
            if (OnScreenChanged)
                OnScreenChanged();
        });
    }
    frameTimer_->start();
    if (!Frame())
        describe_->Request();
    DrawStrip();
}

void LiveResponseWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised it goes on following and playing: a class may listen while
    // the main window fills the screen.
    if (event->spontaneous())
        return;
    // Closed, nothing runs: the sound stops with the window.
    frameTimer_->stop();
    if (ListenCheckBox->isChecked())
        ListenCheckBox->setChecked(false);
}

void LiveResponseWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    event->accept();
    if (OnClosed)
        OnClosed();
}

} // namespace tessivo::ui
