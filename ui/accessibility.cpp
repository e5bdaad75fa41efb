#include "ui/accessibility.h"

#include "model/simulation.h"
#include "model/size_tuning.h"
#include "ui/entry_controls.h"
#include "ui/neuron_unit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QIconEngine>
#include <QPointer>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessivo::ui {

namespace {

// ---------------------------------------------------------------- look

// The focus frame: two pixels in the highlight colour, inside the given
// rectangle so that the control's own edge never cuts it off.
void DrawFocusFrame(QPainter* painter, const QRect& rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(kHighlightColour);
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

// A standard icon of the base style, read from its files when it is first
// drawn rather than when it is asked for. The menu bar asks for one as it is
// made, and reading the file at once lets the image reader try every
// image-format plugin, loading them all at each start.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* base, QStyle::StandardPixmap which, const QWidget* widget)
        : base_(base), which_(which), widget_(widget)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString iconName() override { return Icon().name(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine* clone() const override
    {
        auto* copy = new DeferredStandardIcon(base_, which_, widget_);
        copy->icon_ = icon_;
        return copy;
    }

private:
    const QIcon& Icon()
    {
        if (!icon_)
            icon_ = base_->standardIcon(which_, nullptr, widget_);
        return *icon_;
    }

    const QStyle* base_;
    QStyle::StandardPixmap which_;
    QPointer<const QWidget> widget_;
    std::optional<QIcon> icon_;
};

// The base style draws the focus of some controls as a faint tint, of
// others not at all, and of most only after the first Tab: every control
// with the focus gets the frame instead, from the start.
class VisibleFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            DrawFocusFrame(painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Framed text areas (the About text) show nothing of their own.
        if (element == PE_Frame && (option->state & State_HasFocus))
            DrawFocusFrame(painter, option->rect);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool focused = (option->state & State_HasFocus)
            || (element == CE_TabBarTab && widget && widget->hasFocus() && (option->state & State_Selected));
        if (focused && (element == CE_PushButton || element == CE_TabBarTab))
            DrawFocusFrame(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_Slider && (option->state & State_HasFocus))
            DrawFocusFrame(painter, option->rect);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new DeferredStandardIcon(baseStyle(), which, widget));
    }

    void polish(QPalette& palette) override
    {
        QProxyStyle::polish(palette);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, kHighlightColour);
            palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
    }
};

// ---------------------------------------------------------------- scaled track bars

// What a scaled bar's position stands for: position / scale, written as the
// window writes numbers.
struct ScaledBar {
    int scale = 1;
    std::function<QString(double)> text;
};

// Controls whose accessible interface is made here rather than by Qt.
using InterfaceMaker = std::function<QAccessibleInterface*(QObject*)>;

QHash<const QObject*, InterfaceMaker>& Makers()
{
    static QHash<const QObject*, InterfaceMaker> makers;
    return makers;
}

// Marks the interfaces made here.
class MadeHere {
public:
    virtual ~MadeHere() = default;
};

class GraphicAccessible : public QAccessibleWidget, public MadeHere {
public:
    explicit GraphicAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
};

class ScaledSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public MadeHere {
public:
    ScaledSliderAccessible(QAbstractSlider* slider, ScaledBar bar)
        : QAccessibleWidget(slider, QAccessible::Slider), bar_(std::move(bar))
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return bar_.text(Value(slider()->value()));
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return Value(slider()->value()); }
    // The nearest position to what the assistive tool asks for; the bar then
    // reports the change as the user's, like a drag.
    void setCurrentValue(const QVariant& value) override
    {
        slider()->setValue(int(std::lround(value.toDouble() * bar_.scale)));
    }
    QVariant maximumValue() const override { return Value(slider()->maximum()); }
    QVariant minimumValue() const override { return Value(slider()->minimum()); }
    QVariant minimumStepSize() const override { return Value(1); }

private:
    QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(object()); }
    double Value(int position) const { return double(position) / bar_.scale; }

    ScaledBar bar_;
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    const auto found = Makers().constFind(object);
    return found == Makers().constEnd() ? nullptr : (*found)(object);
}

void Register(QWidget* widget, InterfaceMaker maker)
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    Makers().insert(widget, std::move(maker));
    QObject::connect(widget, &QObject::destroyed, [widget] { Makers().remove(widget); });
    // An interface made before the control was known here (while the window
    // was built) would stay in use: drop it, so that the next look-up gets
    // the one made here.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget); made && !dynamic_cast<MadeHere*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void RegisterScaledBar(QAbstractSlider* bar, ScaledBar scaled)
{
    Register(bar, [scaled](QObject* object) -> QAccessibleInterface* {
        return new ScaledSliderAccessible(static_cast<QAbstractSlider*>(object), scaled);
    });
}

// A picture rather than an empty area.
void RegisterGraphic(QWidget* widget)
{
    Register(widget, [](QObject* object) -> QAccessibleInterface* {
        return new GraphicAccessible(static_cast<QWidget*>(object));
    });
}

// ---------------------------------------------------------------- names

void Name(QWidget* widget, const QString& name, const QString& description = QString())
{
    widget->setAccessibleName(name);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

// A caption as a name: without the colon that leads to what it captions.
QString NameOf(const QLabel* label)
{
    QString text = label->text().trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

double Luminance(const QColor& colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void UseVisibleFocus()
{
    if (dynamic_cast<VisibleFocusStyle*>(QApplication::style()))
        return;
    // The style in use stays; only its focus frame and highlight change.
    auto* style = new VisibleFocusStyle(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setStyle(style);
}

void MakeAccessible(TNeuronModelMainForm& f)
{
    // The thirteen parameters: each field and bar is named by its caption,
    // and the caption is the field's buddy (read with it, and a click on it
    // goes to the field).
    for (const EntryMember& member : EntryMembers(f)) {
        auto* caption = f.findChild<QLabel*>(member.edit->objectName() + QStringLiteral("_Label"));
        if (!caption)
            continue;
        if (member.Scale() != 1) {
            RegisterScaledBar(member.bar, ScaledBar{member.Scale(), [&f](double value) {
                                                        return f.DecimalText(value);
                                                    }});
        }
        caption->setBuddy(member.edit);
        Name(member.edit, NameOf(caption));
        Name(member.bar, NameOf(caption));
    }

    Name(f.NeuronPageControl, QStringLiteral("Pages"));
    for (int i = 0; i < f.NeuronPageControl->count(); ++i)
        Name(f.NeuronPageControl->widget(i), f.NeuronPageControl->tabText(i));

    Name(f.PSTHStringGrid, QStringLiteral("PSTH table"),
         QStringLiteral("Spike frequency in each time bin of the peri-stimulus-time-histogram"));
    Name(f.CircularStimulusOfVariableRadiusExperimentStringGrid, QStringLiteral("Experiment results table"),
         QStringLiteral("Average spike frequency for each radius of the circular stimulus"));
    f.ExperimentProgressLabel->setBuddy(f.ExperimentProgressBar);
    Name(f.ExperimentProgressBar, NameOf(f.ExperimentProgressLabel));
    Name(f.AboutMemo, QStringLiteral("About Tessivo"));
    Name(f.StimulusTypeRadioGroup, f.StimulusTypeRadioGroup->title());

    // Each square of the colour legend says what its colour marks.
    const std::pair<QWidget*, QLabel*> legend[] = {
        {f.Shape1, f.Label3}, {f.Shape2, f.Label8}, {f.Shape3, f.Label9},
        {f.Shape4, f.Label10}, {f.Shape5, f.Label5}, {f.Shape6, f.Label6},
    };
    for (const auto& [square, caption] : legend) {
        RegisterGraphic(square);
        Name(square, NameOf(caption) + QStringLiteral(" colour"));
    }

    // A read-only field can take the focus, so the computed radius can be
    // reached and read; it still cannot be changed.
    f.RadiusOfReceptiveFieldEdit->setReadOnly(true);
    // Tab leaves the About text rather than being typed into it.
    f.AboutMemo->setTabChangesFocus(true);

    RegisterGraphic(f.OutputImage);
    Name(f.OutputImage, QStringLiteral("Output image"));

    // The platform's usual keys for the commands that have one. They work
    // wherever the focus is in the window, edit fields included.
    f.menuLoadNeuronParameters->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Open));
    f.menuSaveNeuronParameters->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Save));
    f.menuExit->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Quit));
    f.MenuAbout->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::HelpContents));
}

void DescribeOutputImage(TNeuronModelMainForm& f, const tessivo::ImageBuffer& shown)
{
    if (!f.Images)
        return;
    const tessivo::ModelImages& images = *f.Images;
    const tessivo::ModelState& s = f.State;
    auto number = [&f](double value) { return f.DecimalText(value); };

    QString name;
    QString description;
    if (&shown == &images.ReceptiveFieldImage) {
        name = f.ReceptiveFieldTabSheet->accessibleName();
        description = QStringLiteral("Receptive field of radius %1 pixels: ON field green, OFF field red, "
                                     "end of field blue")
                          .arg(number(s.RadiusOfReceptiveField));
    } else if (&shown == &images.StimulusImage) {
        name = f.StimulusTabSheet->accessibleName();
        const QString inverted = s.InvertedStimulus != 0 ? QStringLiteral("inverted ") : QString();
        if (s.StimulusType == tessivo::GratingStimulus)
            description = QStringLiteral("%1grating stimulus, stripes of size %2 pixels rotated by %3 degrees")
                              .arg(inverted, number(s.RadiusOfStimulus), number(s.StimulusRotationAngle));
        else
            description = QStringLiteral("%1circular stimulus of radius %2 pixels").arg(inverted, number(s.RadiusOfStimulus));
        description += QStringLiteral(", offset %1 pixels horizontally and %2 vertically, over the receptive field")
                           .arg(number(s.StimulusXOffset), number(s.StimulusYOffset));
        description[0] = description[0].toUpper();
    } else if (&shown == &images.PSTHImage) {
        name = f.PSTHTabSheet->accessibleName();
        // The bins the table lists.
        int peak = 1;
        for (int bin = 1; bin < tessivo::PSTHLength; ++bin)
            if (s.PSTH[size_t(bin)] > s.PSTH[size_t(peak)])
                peak = bin;
        if (s.PSTH[size_t(peak)] == 0)
            description = QStringLiteral("PSTH: spike frequency 0 in every time bin");
        else
            description = QStringLiteral("PSTH: highest spike frequency %1 at time %2; stimulus on until time %3")
                              .arg(number(s.PSTH[size_t(peak)]), QString::number(peak),
                                   QString::number(s.StimulusOffBin));
    } else if (&shown == &images.ExperimentImage) {
        name = f.CircularStimulusOfVariableRadiusExperimentTabSheet->accessibleName();
        const int count = std::clamp(s.ExperimentIndex, 0, tessivo::ExperimentLength);
        if (count == 0) {
            description = QStringLiteral("Experiment not run yet");
        } else {
            const std::vector<double> averages(s.ExperimentResults.begin(), s.ExperimentResults.begin() + count);
            const tessivo::SizeTuning tuning = tessivo::AnalyseSizeTuning(averages, s.SpontaneousActivity);
            description = QStringLiteral("Experiment: average spike frequency by radius of stimulus from 0 to %1; "
                                         "highest response at radius %2")
                              .arg(QString::number(count - 1), QString::number(tuning.peakIndex));
            if (tuning.suppressionIndex)
                description += QStringLiteral(", suppression index %1").arg(number(*tuning.suppressionIndex));
            else
                description += QStringLiteral(", no response above the spontaneous activity");
        }
    } else {
        return;
    }
    name = QStringLiteral("Output image: ") + name;
    if (f.OutputImage->accessibleName() != name)
        f.OutputImage->setAccessibleName(name);
    if (f.OutputImage->accessibleDescription() != description)
        f.OutputImage->setAccessibleDescription(description);
}

} // namespace tessivo::ui
