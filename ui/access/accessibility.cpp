#include "ui/access/accessibility.h"

#include "model/simulation.h"
#include "model/receptive_field_zones.h"
#include "model/size_tuning.h"
#include "ui/access/announcer.h"
#include "ui/main/entry_controls.h"
#include "ui/main/main_form.h"
#include "ui/toolkit/tk_menus.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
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

// A page tab of a tab bar. The toolkit's own reports which tab has the
// focus but not which one is selected, so a screen reader cannot say which
// page is in front; this one reports both, and is pressed as a click on it.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) { }

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override { }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return QString();
        if (type == QAccessible::Name)
            return QString(bar_->tabText(index_)).remove(QLatin1Char('&'));
        if (type == QAccessible::Description && bar_->tabToolTip(index_) != bar_->tabText(index_))
            return bar_->tabToolTip(index_);
        return QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !bar_->isVisible();
        state.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
        state.focusable = true;
        state.selectable = true;
        state.selected = bar_->currentIndex() == index_;
        state.focused = state.selected && bar_->hasFocus();
        state.offscreen = !bar_->tabRect(index_).intersects(bar_->rect());
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && bar_->isEnabled() && bar_->isTabEnabled(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The tab bar with the tabs above; its tabs tell when their selection
// changes.
class PageTabListAccessible : public QAccessibleWidget, public MadeHere {
public:
    explicit PageTabListAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
        previous_ = bar->currentIndex();
        following_ =
            QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int index) { SelectionChanged(index); });
    }
    ~PageTabListAccessible() override
    {
        QObject::disconnect(following_);
        for (const QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Named after the page in front, as the toolkit's own tab bar is.
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty() && Bar()->currentIndex() >= 0)
            return QString(Bar()->tabText(Bar()->currentIndex())).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(type);
    }
    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= Bar()->count())
            return nullptr;
        if (const auto known = tabs_.constFind(index); known != tabs_.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* made = new PageTabAccessible(Bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = tabs_.constBegin(); it != tabs_.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    void SelectionChanged(int index)
    {
        QAccessible::State changed;
        changed.selected = true;
        for (const int tab : {previous_, index}) {
            if (QAccessibleInterface* made = child(tab)) {
                QAccessibleStateChangeEvent event(made, changed);
                QAccessible::updateAccessibility(&event);
            }
        }
        previous_ = index;
    }

    mutable QHash<int, QAccessible::Id> tabs_;
    int previous_ = -1;
    QMetaObject::Connection following_;
};

class GraphicAccessible : public QAccessibleWidget, public MadeHere {
public:
    explicit GraphicAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) { }
};

// A control that is never shown (the buttons that only own the
// computations): no interface a reader could be sent, so that the events
// Qt makes for it (enabled and disabled at every computation) go nowhere.
class NeverShownAccessible : public QAccessibleWidget, public MadeHere {
public:
    explicit NeverShownAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) { }
    bool isValid() const override { return false; }
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<QAbstractButton*>(object())->text();
        return QAccessibleWidget::text(type);
    }
};

// A plain widget shown as a window of its own: Qt would call it a client
// area (a filler), which a screen reader does not announce on activation.
class WindowAccessible : public QAccessibleWidget, public MadeHere {
public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) { }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(type);
    }
};

// A check box that stays in the Tab order while it cannot be used, so that
// the keyboard finds it and hears why; while usable it is Qt's own check
// box in all but the interface that reports it.
class UnavailableBoxAccessible : public QAccessibleWidget, public MadeHere {
public:
    UnavailableBoxAccessible(QAbstractButton* box, std::function<bool()> unavailable)
        : QAccessibleWidget(box, QAccessible::CheckBox)
        , unavailable_(std::move(unavailable))
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QString caption = button()->text();
            caption.remove(QLatin1Char('&'));
            return caption;
        }
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        if (unavailable_())
            state.disabled = true;
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (!unavailable_())
            names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() && !unavailable_())
            button()->toggle();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }

    std::function<bool()> unavailable_;
};

class ScaledSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public MadeHere {
public:
    ScaledSliderAccessible(QAbstractSlider* slider, ScaledBar bar)
        : QAccessibleWidget(slider, QAccessible::Slider)
        , bar_(std::move(bar))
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

// A field that shows a computed value: it can be read, selected and
// copied, never typed into, so it says it is read-only and nothing else.
class ReadOnlyFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface, public MadeHere {
public:
    explicit ReadOnlyFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(type);
    }

    // The text, for reading by character, word or line.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = *startOffset + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(object()); }
};

// A menu, or an item of one, that tells its keys: the access letter, the
// letters from the menu bar down, and the window-wide keys of the item
// (Ctrl+O), so that a screen reader says them with the caption.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface, public MadeHere {
public:
    MenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) { }

    bool isValid() const override { return owner_ && action_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override
    {
        QAccessibleInterface* owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && action_ && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                                        : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && action_ && action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!action_)
            return QString();
        switch (type) {
        case QAccessible::Name: {
            QString caption = action_->text();
            caption.remove(QLatin1Char('&'));
            return caption;
        }
        case QAccessible::Accelerator:
            return Accelerator();
        case QAccessible::Description:
            return action_->toolTip() == action_->text() ? QString() : action_->toolTip();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!owner_ || !action_)
            return QRect();
        QRect area;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_))
            area = bar->actionGeometry(action_);
        else if (auto* menu = qobject_cast<QMenu*>(owner_))
            area = menu->actionGeometry(action_);
        return area.isNull() ? area : QRect(owner_->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override
    {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!owner_ || !action_)
            return state;
        if (!owner_->isVisible() || !action_->isVisible())
            state.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(owner_); menu && menu->activeAction() == action_)
            state.focused = true;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_); bar && bar->activeAction() == action_)
            state.focused = true;
        if (action_->isSeparator() || !action_->isEnabled())
            state.disabled = true;
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        if (action_->menu())
            state.hasPopup = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!action_ || action_->isSeparator())
            return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!action_ || !action_->isEnabled())
            return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            if (auto* bar = qobject_cast<QMenuBar*>(owner_))
                bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(owner_))
                menu->setActiveAction(action_);
        }
    }
    // As desktop toolkits give them: access letter; letters from the menu
    // bar; window-wide keys.
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (!actionNames().contains(name))
            return {};
        return {QString(Letter(owner_, action_)), Path(), Accelerator()};
    }

private:
    static QChar Letter(const QWidget* owner, const QAction* action)
    {
        if (auto* menu = dynamic_cast<const tk::Menu*>(owner))
            return menu->AccessLetter(action);
        if (auto* bar = dynamic_cast<const tk::MenuBar*>(owner))
            return bar->AccessLetter(action);
        return QChar();
    }

    // Alt+F for a menu of the bar, Alt+F, L for an item of that menu.
    QString Path() const
    {
        const QChar letter = Letter(owner_, action_);
        if (letter.isNull())
            return QString();
        if (qobject_cast<QMenuBar*>(owner_))
            return QStringLiteral("Alt+") + letter.toUpper();
        auto* menu = qobject_cast<QMenu*>(owner_.data());
        if (!menu)
            return QString();
        for (QObject* holder : menu->menuAction()->associatedObjects())
            if (auto* bar = dynamic_cast<tk::MenuBar*>(holder); bar && !bar->AccessLetter(menu->menuAction()).isNull())
                return QStringLiteral("Alt+") + bar->AccessLetter(menu->menuAction()).toUpper() + QStringLiteral(", ")
                       + letter.toUpper();
        return QString();
    }

    QString Accelerator() const
    {
        if (auto* item = dynamic_cast<tk::MenuItem*>(action_.data()); item && !item->Keys().isEmpty())
            return item->Keys().first().toString(QKeySequence::NativeText);
        if (qobject_cast<QMenuBar*>(owner_))
            return Path();
        return QString();
    }

    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    const auto found = Makers().constFind(object);
    return found == Makers().constEnd() ? nullptr : (*found)(object);
}

void Register(QObject* widget, InterfaceMaker maker)
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    Makers()[widget] = std::move(maker);
    QObject::connect(widget, &QObject::destroyed, [widget] { Makers().remove(widget); });
    // An interface made before the control was known here (while the window
    // was built) would stay in use: drop it, so that the next look-up gets
    // the one made here.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        made && !dynamic_cast<MadeHere*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void RegisterScaledBar(QAbstractSlider* bar, ScaledBar scaled)
{
    Register(bar, [scaled](QObject* object) -> QAccessibleInterface* {
        return new ScaledSliderAccessible(static_cast<QAbstractSlider*>(object), scaled);
    });
}

void RegisterMenuItem(QWidget* owner, QAction* action)
{
    QPointer<QWidget> holder(owner);
    Register(action, [holder](QObject* object) -> QAccessibleInterface* {
        return new MenuItemAccessible(holder, static_cast<QAction*>(object));
    });
}

// A picture rather than an empty area.
void RegisterGraphic(QWidget* widget)
{
    Register(widget, [](QObject* object) -> QAccessibleInterface* {
        return new GraphicAccessible(static_cast<QWidget*>(object));
    });
}

void RegisterWindow(QWidget* window)
{
    Register(window, [](QObject* object) -> QAccessibleInterface* {
        return new WindowAccessible(static_cast<QWidget*>(object));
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

QString ParameterDescription(const QString& caption, const tessivo::Parameter& parameter)
{
    QString text = caption + QStringLiteral(": ") + QString::fromUtf8(parameter.meaning);
    if (*parameter.unit)
        text += QStringLiteral(", ") + QString::fromUtf8(parameter.unit);
    return text;
}

} // namespace

QString SpokenNumber(double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        return QStringLiteral("not a number");
    if (value == 0)
        return QStringLiteral("0");
    // Three significant digits, never an exponent: 211.27 reads 211,
    // 0.050123 reads 0.0501, 1234.5 reads 1230.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, 2 - magnitude);
    const double step = std::pow(10.0, 2 - magnitude);
    double rounded = std::round(value * step) / step;
    if (rounded == 0)
        rounded = 0; // no "-0"
    QString text = QString::number(rounded, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator));
    return text;
}

void ShowAsGraphic(QWidget* widget)
{
    RegisterGraphic(widget);
}

void ShowAsWindow(QWidget* window)
{
    RegisterWindow(window);
}

void ShowAsUnavailableWhile(QAbstractButton* box, std::function<bool()> unavailable)
{
    Register(box, [unavailable](QObject* object) -> QAccessibleInterface* {
        return new UnavailableBoxAccessible(static_cast<QAbstractButton*>(object), unavailable);
    });
}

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

namespace {

// A bar moved by the keys (or the wheel) computes nothing until Enter: the
// picture on show is still the one for the value before, and the output
// image says so.
struct PendingBar {
    QPointer<QAbstractSlider> bar;
    double shownValue = 0; // the value the picture was computed with
    QString description;   // the picture's own description
};

QHash<const TNeuronModelMainForm*, PendingBar>& Pending()
{
    static QHash<const TNeuronModelMainForm*, PendingBar> pending;
    return pending;
}

void WatchUncommittedMoves(TNeuronModelMainForm& f, const EntryMember& member)
{
    tk::TrackBar* bar = member.bar;
    const tessivo::Parameter* parameter = member.parameter;
    TNeuronModelMainForm* form = &f;
    // Before a key or the wheel moves the bar: the value it stood for.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [form, bar, parameter](int) {
        PendingBar& pending = Pending()[form];
        if (pending.bar != bar) {
            pending.bar = bar;
            pending.shownValue = double(bar->value()) / parameter->scale;
            pending.description = form->OutputImage->accessibleDescription();
        }
    });
    QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [form, bar, parameter](int position) {
        const auto found = Pending().constFind(form);
        if (bar->isSliderDown() || found == Pending().constEnd() || found->bar != bar)
            return; // a drag: its release computes
        auto number = [form](double value) { return SpokenNumber(value, form->DecimalSeparator); };
        const QString unit = *parameter->unit ? QStringLiteral(" ") + QString::fromUtf8(parameter->unit) : QString();
        const QString note = QStringLiteral("%1. This picture is for %2 %3%4; press Enter on the bar to compute "
                                            "with %5%4.")
                                 .arg(found->description, bar->accessibleName(), number(found->shownValue), unit,
                                      number(double(position) / parameter->scale));
        form->OutputImage->setAccessibleDescription(note);
    });
    QObject::connect(form, &QObject::destroyed, [form] { Pending().remove(form); });
}

} // namespace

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
            RegisterScaledBar(member.bar,
                              ScaledBar{member.Scale(), [&f](double value) { return f.DecimalText(value); }});
        }
        if (member.onMouseUp != Recompute::Nothing)
            WatchUncommittedMoves(f, member);
        caption->setBuddy(member.edit);
        // What the parameter is, with its unit, from the parameter table.
        const QString described = ParameterDescription(NameOf(caption), *member.parameter);
        Name(member.edit, NameOf(caption), described);
        Name(member.bar, NameOf(caption), described);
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
        {f.Shape1, f.Label3},  {f.Shape2, f.Label8}, {f.Shape3, f.Label9},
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
    // The picture can take the focus, so its description is read; after
    // the tables and the legend in the Tab order, and never by a click
    // (the mouse works on the stimulus there).
    f.OutputImage->setFocusPolicy(Qt::TabFocus);

    // The platform's usual keys for the commands that have one. They work
    // wherever the focus is in the window, edit fields included.
    f.menuLoadNeuronParameters->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Open));
    f.menuSaveNeuronParameters->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Save));
    f.menuExit->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Quit));
    f.MenuAbout->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::HelpContents));

    // Menus and their items say their keys.
    for (QAction* top : f.MainMenu1->actions()) {
        RegisterMenuItem(f.MainMenu1, top);
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                RegisterMenuItem(menu, item);
    }

    // The computed radius can be read and copied, not typed into.
    Register(f.RadiusOfReceptiveFieldEdit, [](QObject* object) -> QAccessibleInterface* {
        return new ReadOnlyFieldAccessible(static_cast<QLineEdit*>(object));
    });

    // The three buttons that only own the computations are never shown: as
    // windows of their own that never open, they stay out of the page's
    // accessible children (and out of the focus chain) for good.
    for (QWidget* hidden : {static_cast<QWidget*>(f.CreateNeuronButton), static_cast<QWidget*>(f.CreateStimulusButton),
                            static_cast<QWidget*>(f.CalculatePeriStimulusTimeHistogramButton)}) {
        const QRect place = hidden->geometry();
        hidden->setWindowFlag(Qt::Window);
        hidden->setAttribute(Qt::WA_DontShowOnScreen);
        hidden->setGeometry(place);
        hidden->hide();
        Register(hidden, [](QObject* object) -> QAccessibleInterface* {
            return new NeverShownAccessible(static_cast<QAbstractButton*>(object));
        });
    }

    // The line that says each result as it comes.
    AnnouncerOf(f);

    // The tab bar's name is the page in front: say when it changes, as a
    // page change by code or by the keyboard changes it.
    QTabBar* tabs = f.NeuronPageControl->tabBar();
    // Its tabs say which of them is selected.
    Register(tabs, [](QObject* object) -> QAccessibleInterface* {
        return new PageTabListAccessible(static_cast<QTabBar*>(object));
    });
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs](int) {
        QAccessibleEvent changed(tabs, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

namespace {

int PeakBin(const tessivo::ModelState& s)
{
    // The bins the table lists.
    int peak = 1;
    for (int bin = 1; bin < tessivo::PSTHLength; ++bin)
        if (s.PSTH[size_t(bin)] > s.PSTH[size_t(peak)])
            peak = bin;
    return peak;
}

QString ReceptiveFieldWords(const TNeuronModelMainForm& f)
{
    const tessivo::ModelState& s = f.State;
    auto number = [&f](double value) { return SpokenNumber(value, f.DecimalSeparator); };
    const tessivo::ReceptiveFieldZones zones = tessivo::ZonesOf(s, s.RadiusOfReceptiveField);
    QString text = QStringLiteral("Receptive field of radius %1 pixels").arg(number(s.RadiusOfReceptiveField));
    if (!zones.valid)
        return text;
    const QString centre = zones.centreOn ? QStringLiteral("ON centre (green)") : QStringLiteral("OFF centre (red)");
    const QString surround =
        zones.centreOn ? QStringLiteral("OFF surround (red)") : QStringLiteral("ON surround (green)");
    if (!zones.hasSurround)
        return text
               + QStringLiteral(": %1 reaching the end of the field (blue), weight %2 at the middle")
                     .arg(centre, number(zones.centreWeight));
    return text
           + QStringLiteral(": %1 of radius %2 pixels, weight %3 at the middle; %4 out to the end of the "
                            "field (blue), strongest weight %5 at %6 pixels")
                 .arg(centre, number(zones.centreRadius), number(zones.centreWeight), surround,
                      number(zones.surroundWeight), number(zones.surroundPeakRadius));
}

QString StimulusWords(const TNeuronModelMainForm& f)
{
    return tessivo::ui::StimulusWords(f.State, f.DecimalSeparator);
}

QString PSTHWords(const TNeuronModelMainForm& f, const QString& lead)
{
    const tessivo::ModelState& s = f.State;
    const int peak = PeakBin(s);
    if (s.PSTH[size_t(peak)] == 0)
        return lead + QStringLiteral(": spike frequency 0 in every time bin");
    return lead + QStringLiteral(": ") + PeakWords(s.PSTH[size_t(peak)], QString::number(peak), f.DecimalSeparator);
}

} // namespace

QString StimulusWords(const tessivo::ModelParameters& s, char decimalSeparator)
{
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    const QString inverted = s.InvertedStimulus != 0 ? QStringLiteral("inverted ") : QString();
    QString text;
    if (s.StimulusType == tessivo::GratingStimulus)
        text = QStringLiteral("%1grating stimulus, stripes of size %2 pixels rotated by %3 degrees")
                   .arg(inverted, number(s.RadiusOfStimulus), number(s.StimulusRotationAngle));
    else
        text = QStringLiteral("%1circular stimulus of radius %2 pixels").arg(inverted, number(s.RadiusOfStimulus));
    text[0] = text[0].toUpper();
    return text;
}

QString RateWords(double spikesPerSecond, char decimalSeparator)
{
    return SpokenNumber(spikesPerSecond, decimalSeparator) + QStringLiteral(" spikes per second");
}

QString PeakWords(double spikesPerSecond, const QString& time, char decimalSeparator)
{
    return QStringLiteral("peak %1 at time %2").arg(RateWords(spikesPerSecond, decimalSeparator), time);
}

namespace {

QString ExperimentWords(const TNeuronModelMainForm& f, bool* run = nullptr)
{
    const tessivo::ModelState& s = f.State;
    const int count = std::clamp(s.ExperimentIndex, 0, tessivo::ExperimentLength);
    if (run)
        *run = count > 0;
    if (count == 0)
        return QStringLiteral("Experiment not run yet");
    const std::vector<double> averages(s.ExperimentResults.begin(), s.ExperimentResults.begin() + count);
    const tessivo::SizeTuning tuning = tessivo::AnalyseSizeTuning(averages, s.SpontaneousActivity);
    QString text = QStringLiteral("highest response at radius %1").arg(tuning.peakIndex);
    if (tuning.suppressionIndex)
        text +=
            QStringLiteral(", suppression index %1").arg(SpokenNumber(*tuning.suppressionIndex, f.DecimalSeparator));
    else
        text += QStringLiteral(", no response above the spontaneous activity");
    return QStringLiteral("Experiment: average spike frequency by radius of stimulus from 0 to %1; ").arg(count - 1)
           + text;
}

} // namespace

QString ReceptiveFieldSummary(const TNeuronModelMainForm& f)
{
    return ReceptiveFieldSummary(f.State, f.State.RadiusOfReceptiveField, f.DecimalSeparator);
}

QString ReceptiveFieldSummary(const tessivo::ModelParameters& s, double borderRadius, char decimalSeparator)
{
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    const tessivo::ReceptiveFieldZones zones = tessivo::ZonesOf(s, borderRadius);
    if (!zones.valid)
        return QStringLiteral("radius %1 pixels").arg(number(borderRadius));
    const QString centre = zones.centreOn ? QStringLiteral("ON") : QStringLiteral("OFF");
    const QString surround = zones.centreOn ? QStringLiteral("OFF") : QStringLiteral("ON");
    if (!zones.hasSurround)
        return QStringLiteral("%1 centre to %2 pixels").arg(centre, number(borderRadius));
    return QStringLiteral("%1 centre of radius %2 pixels, %3 surround to %4 pixels")
        .arg(centre, number(zones.centreRadius), surround, number(borderRadius));
}

QString StimulusSummary(const TNeuronModelMainForm& f)
{
    QString text = StimulusWords(f);
    text[0] = text[0].toLower();
    return text;
}

QString PSTHSummary(const TNeuronModelMainForm& f, const QString& lead)
{
    return PSTHWords(f, lead);
}

QString ExperimentSummary(const TNeuronModelMainForm& f)
{
    const tessivo::ModelState& s = f.State;
    const int count = std::clamp(s.ExperimentIndex, 0, tessivo::ExperimentLength);
    if (count == 0)
        return QStringLiteral("no radius computed");
    const std::vector<double> averages(s.ExperimentResults.begin(), s.ExperimentResults.begin() + count);
    const tessivo::SizeTuning tuning = tessivo::AnalyseSizeTuning(averages, s.SpontaneousActivity);
    QString text = QStringLiteral("peak at radius %1").arg(tuning.peakIndex);
    if (tuning.suppressionIndex)
        text +=
            QStringLiteral(", suppression index %1").arg(SpokenNumber(*tuning.suppressionIndex, f.DecimalSeparator));
    else
        text += QStringLiteral(", no response above the spontaneous activity");
    return text;
}

void DescribeOutputImage(TNeuronModelMainForm& f, const tessivo::ImageBuffer& shown)
{
    if (!f.Images)
        return;
    const tessivo::ModelImages& images = *f.Images;
    const tessivo::ModelState& s = f.State;
    auto number = [&f](double value) { return SpokenNumber(value, f.DecimalSeparator); };

    QString name;
    QString description;
    if (&shown == &images.ReceptiveFieldImage) {
        name = f.ReceptiveFieldTabSheet->accessibleName();
        description = ReceptiveFieldWords(f);
    } else if (&shown == &images.StimulusImage) {
        name = f.StimulusTabSheet->accessibleName();
        description = StimulusWords(f)
                      + QStringLiteral(", offset %1 pixels horizontally and %2 vertically, over the receptive field")
                            .arg(number(s.StimulusXOffset), number(s.StimulusYOffset));
    } else if (&shown == &images.PSTHImage) {
        name = f.PSTHTabSheet->accessibleName();
        description = PSTHWords(f, QStringLiteral("PSTH"));
        if (s.PSTH[size_t(PeakBin(s))] != 0)
            description += QStringLiteral("; stimulus on until time %1").arg(s.StimulusOffBin);
    } else if (&shown == &images.ExperimentImage) {
        name = f.CircularStimulusOfVariableRadiusExperimentTabSheet->accessibleName();
        description = ExperimentWords(f);
    } else {
        return;
    }
    // A new picture: any move still waiting for Enter is its own again.
    Pending().remove(&f);
    name = QStringLiteral("Output image: ") + name;
    if (f.OutputImage->accessibleName() != name)
        f.OutputImage->setAccessibleName(name);
    if (f.OutputImage->accessibleDescription() != description)
        f.OutputImage->setAccessibleDescription(description);
}

} // namespace tessivo::ui
