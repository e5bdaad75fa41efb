#include "ui/access/visible_focus.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessivo::ui {

namespace {

// ---------------------------------------------------------------- look

double Luminance(const QColor& colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The colour blended toward black or white, whichever stands farther from
// `against`, just far enough to reach the ratio (or all the way).
QColor StandingOut(const QColor& colour, const QColor& against, double ratio)
{
    if (ContrastRatio(colour, against) >= ratio)
        return colour;
    const QColor target =
        ContrastRatio(Qt::black, against) >= ContrastRatio(Qt::white, against) ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(colour.redF() + (target.redF() - colour.redF()) * t),
                                              float(colour.greenF() + (target.greenF() - colour.greenF()) * t),
                                              float(colour.blueF() + (target.blueF() - colour.blueF()) * t));
        if (ContrastRatio(mixed, against) >= ratio)
            return mixed;
    }
    return target;
}

// The focus frame: two pixels in the palette's focus colour, inside the
// given rectangle so that the control's own edge never cuts it off.
void DrawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette, int width = 2)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(FocusColour(palette));
    // Four filled bands rather than a wide pen: exact pixels at any width.
    const QRect r = rect;
    painter->drawRect(QRect(r.left(), r.top(), r.width(), width));
    painter->drawRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width));
    painter->drawRect(QRect(r.left(), r.top(), width, r.height()));
    painter->drawRect(QRect(r.right() - width + 1, r.top(), width, r.height()));
    painter->restore();
}

// An edit field's edge when it has no focus: one pixel that can be told
// from the window behind it.
void DrawFieldEdge(QPainter* painter, const QRect& rect, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(StandingOut(palette.color(QPalette::Mid), palette.color(QPalette::Window), 3.0));
    const QRect r = rect;
    painter->drawRect(QRect(r.left(), r.top(), r.width(), 1));
    painter->drawRect(QRect(r.left(), r.bottom(), r.width(), 1));
    painter->drawRect(QRect(r.left(), r.top(), 1, r.height()));
    painter->drawRect(QRect(r.right(), r.top(), 1, r.height()));
    painter->restore();
}

// A standard icon of the base style, read from its files when it is first
// drawn rather than when it is asked for. The menu bar asks for one as it is
// made, and reading the file at once lets the image reader try every
// image-format plugin, loading them all at each start.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* base, QStyle::StandardPixmap which, const QWidget* widget)
        : base_(base)
        , which_(which)
        , widget_(widget)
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
            DrawFocusFrame(painter, option->rect, option->palette);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Framed text areas (the About text) show nothing of their own.
        if (element == PE_Frame && (option->state & State_HasFocus))
            DrawFocusFrame(painter, option->rect, option->palette);
        // Edit fields: the same frame with the focus, an edge that can be
        // seen without.
        if (element == PE_FrameLineEdit) {
            if (option->state & State_HasFocus)
                DrawFocusFrame(painter, option->rect, option->palette);
            else
                DrawFieldEdge(painter, option->rect, option->palette);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool focused =
            (option->state & State_HasFocus)
            || (element == CE_TabBarTab && widget && widget->hasFocus() && (option->state & State_Selected));
        if (focused && (element == CE_PushButton || element == CE_TabBarTab))
            DrawFocusFrame(painter, option->rect, option->palette);
        // Tables and other framed views: two pixels, not the style's one.
        if (element == CE_ShapedFrame && (option->state & State_HasFocus))
            DrawFocusFrame(painter, option->rect, option->palette);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if ((control == CC_Slider || control == CC_ToolButton) && (option->state & State_HasFocus))
            DrawFocusFrame(painter, option->rect, option->palette);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new DeferredStandardIcon(baseStyle(), which, widget));
    }

    // The theme's own highlight stays where its text can be read on it;
    // where not, it is moved just far enough toward black or white.
    void polish(QPalette& palette) override
    {
        QProxyStyle::polish(palette);
        ReadableHighlight(palette);
    }
};

} // namespace

void PaintFocus(QPainter& painter, const QWidget& widget)
{
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

QColor FocusColour(const QPalette& palette)
{
    // Every colour a frame is drawn on: the window and the pages (a shade
    // lighter in some styles), the fields and tables, the buttons.
    const QColor window = palette.color(QPalette::Window);
    const QColor under[] = {window, window.lighter(110), palette.color(QPalette::Base), palette.color(QPalette::Button),
                            palette.color(QPalette::Button).lighter(130)};
    auto worst = [&under](const QColor& colour) {
        double lowest = 21;
        for (const QColor& background : under)
            lowest = std::min(lowest, ContrastRatio(colour, background));
        return lowest;
    };
    const QColor highlight = palette.color(QPalette::Highlight);
    if (worst(highlight) >= 3.0)
        return highlight;
    // Toward black or white, whichever stands out more from all of them,
    // just far enough.
    const QColor target = worst(Qt::black) >= worst(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    QColor best = highlight;
    for (int step = 1; step <= 40; ++step) {
        const double t = step / 40.0;
        const QColor mixed = QColor::fromRgbF(float(highlight.redF() + (target.redF() - highlight.redF()) * t),
                                              float(highlight.greenF() + (target.greenF() - highlight.greenF()) * t),
                                              float(highlight.blueF() + (target.blueF() - highlight.blueF()) * t));
        if (worst(mixed) >= 3.0)
            return mixed;
        if (worst(mixed) > worst(best))
            best = mixed;
    }
    // Backgrounds both light and dark: the colour that stands out most
    // from the least different of them, and at least 3:1 from the window.
    return worst(best) >= worst(highlight) ? StandingOut(best, window, 3.0) : StandingOut(highlight, window, 3.0);
}

void ReadableHighlight(QPalette& palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor highlight = palette.color(group, QPalette::Highlight);
        QColor text = palette.color(group, QPalette::HighlightedText);
        if (ContrastRatio(text, highlight) >= 4.5)
            continue;
        // The better of black and white text first, then a highlight that
        // carries it.
        text = ContrastRatio(Qt::white, highlight) >= ContrastRatio(Qt::black, highlight) ? QColor(Qt::white)
                                                                                          : QColor(Qt::black);
        palette.setColor(group, QPalette::HighlightedText, text);
        palette.setColor(group, QPalette::Highlight, StandingOut(highlight, text, 4.5));
    }
}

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

} // namespace tessivo::ui
