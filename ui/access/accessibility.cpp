/*
 * Replaces Qt's accessible interfaces for chosen controls with ones made here. Each public ShowAs…
 * call registers a maker keyed by the control's object, and a factory installed once with
 * QAccessible looks the object up and builds the interface when a screen reader first asks. Makers
 * are dropped when their object is destroyed. Any interface Qt built for the control before
 * registration is deleted, so the next query returns the one made here. Each interface a maker
 * builds derives from MadeHere, which is how registration tells them from Qt's own.
 */
#include "ui/access/accessibility.h"

#include "ui/toolkit/tk_menus.h"
#include "ui/toolkit/tk_widgets.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>

#include <cmath>

namespace tessivo::ui {

namespace {

// ---------------------------------------------------------------- scaled track bars

// What a scaled bar's position stands for: position / scale, written as the
// window writes numbers.
struct ScaledBar {
    // Positions per unit: with scale 10, position 25 stands for 2.5, and a request for 2.5 sets
    // position 25.
    int scale = 1;
    // Formats the unscaled value for the slider's Value text.
    std::function<QString(double)> text;
};

// Controls whose accessible interface is made here rather than by Qt.
using InterfaceMaker = std::function<QAccessibleInterface*(QObject*)>;

// Keyed by object address; an entry is removed when its object is destroyed, so a later object at
// the same address is not matched.
QHash<const QObject*, InterfaceMaker>& Makers()
{
    static QHash<const QObject*, InterfaceMaker> makers;
    return makers;
}

// Marks the interfaces made here.
class MadeHere {
public:
    // The virtual destructor makes the class polymorphic, so Register can dynamic_cast an
    // interface to MadeHere.
    virtual ~MadeHere() = default;
};

// A page tab of a tab bar. The toolkit's own reports which tab has the
// focus but not which one is selected, so a screen reader cannot say which
// page is in front; this one reports both, and is pressed as a click on it.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // bar_ is a QPointer, so once the bar is deleted the interface reports itself invalid instead
    // of reaching a dead widget.
    PageTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) { }

    // This also turns false when tabs are removed and index_ is no longer below the count.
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
        // A Description is given only when the tooltip adds something beyond the caption.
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
        // Keyboard focus on the bar sits on its current tab, so only the selected tab can be
        // focused.
        state.focused = state.selected && bar_->hasFocus();
        // A tab whose rectangle misses the bar's area, as when tabs are scrolled, is offscreen.
        state.offscreen = !bar_->tabRect(index_).intersects(bar_->rect());
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = bar_->tabRect(index_);
        // tabRect is in bar coordinates; rect() must be in screen coordinates.
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Pressing acts like a click: it has no effect on a disabled bar or tab. setCurrentIndex
        // emits currentChanged, which makes SelectionChanged announce the change.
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
        // Starting from the current tab lets the first change also announce the tab that loses the
        // selection.
        previous_ = bar->currentIndex();
        // The bar is the context, so the connection ends with the bar. The destructor also cuts
        // it, because this interface can be deleted while the bar lives.
        following_ =
            QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int index) { SelectionChanged(index); });
    }
    ~PageTabListAccessible() override
    {
        QObject::disconnect(following_);
        // Tab interfaces registered in child() would otherwise outlive the list that made them.
        for (const QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Named after the page in front, as the toolkit's own tab bar is.
    QString text(QAccessible::Text type) const override
    {
        // An accessible name set on the bar wins. Without one, the current tab's caption is the
        // name. An empty bar (index -1) falls back to Qt's text.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty() && Bar()->currentIndex() >= 0)
            return QString(Bar()->tabText(Bar()->currentIndex())).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(type);
    }
    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= Bar()->count())
            return nullptr;
        // The cached id makes every query for an index return the same interface, which readers
        // compare by identity.
        if (const auto known = tabs_.constFind(index); known != tabs_.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* made = new PageTabAccessible(Bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A linear search over tabs made so far; a tab never asked for gives -1.
        for (auto it = tabs_.constBegin(); it != tabs_.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Readers pass screen coordinates; tabAt gives -1 off the tabs.
        const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // With no current tab, index -1 fails child()'s range check and gives null.
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    void SelectionChanged(int index)
    {
        // Only the selected flag is set: the event says that the selection changed, not which way,
        // for both the old tab and the new one.
        QAccessible::State changed;
        changed.selected = true;
        // previous_ may be -1, or out of range after tabs were removed; child() then gives null
        // and that tab is skipped.
        for (const int tab : {previous_, index}) {
            if (QAccessibleInterface* made = child(tab)) {
                QAccessibleStateChangeEvent event(made, changed);
                QAccessible::updateAccessibility(&event);
            }
        }
        previous_ = index;
    }

    // Mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> tabs_;
    int previous_ = -1;
    QMetaObject::Connection following_;
};

class GraphicAccessible : public QAccessibleWidget, public MadeHere {
public:
    // The Graphic role instead of a client area.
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
        // With no accessible name set, the window title is the name.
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
            // The '&' mnemonic marker is removed from the caption.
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
        // While the predicate holds, the box is reported disabled whatever the widget's own
        // enabled state.
        if (unavailable_())
            state.disabled = true;
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Toggle is listed first, and only while the box is usable.
        if (!unavailable_())
            names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        // While unavailable, a toggle request goes to the base handler instead of toggling the
        // box.
        if (name == toggleAction() && !unavailable_())
            button()->toggle();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }

    // This is called on every query, so the state follows the predicate without extra events.
    std::function<bool()> unavailable_;
};

class ScaledSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public MadeHere {
public:
    ScaledSliderAccessible(QAbstractSlider* slider, ScaledBar bar)
        : QAccessibleWidget(slider, QAccessible::Slider)
        , bar_(std::move(bar))
    {
    }

    // Exposing the value interface lets tools read and set the scaled number instead of the raw
    // position.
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
        // Rounds to the nearest position: with scale 10, a request for 2.54 gives 25.4 and
        // position 25. QAbstractSlider clamps the result to its range.
        slider()->setValue(int(std::lround(value.toDouble() * bar_.scale)));
    }
    QVariant maximumValue() const override { return Value(slider()->maximum()); }
    QVariant minimumValue() const override { return Value(slider()->minimum()); }
    // One position is the step: 0.1 with scale 10.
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
        // The role stays EditableText, but the flags mark the text as not editable.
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
        // A line edit has one selection, so only index 0 gives offsets; its end is the start plus
        // the length of the selected text.
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = *startOffset + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // Adding a selection replaces any existing one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length: offsets 2 to 5 become setSelection(2, 3).
        field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    // No per-character geometry is given: an empty rectangle, and -1 for any point.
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

    // Both are QPointers, so the item turns invalid once its owner or action is deleted.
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
        // The only child is the submenu, when the action opens one.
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
        // actionGeometry is in owner coordinates. A null area (owner is neither menu nor bar, or
        // does not hold the action) stays null; any other area is mapped to the screen.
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
        // An item is focused while it is its menu's or bar's active action.
        if (auto* menu = qobject_cast<QMenu*>(owner_); menu && menu->activeAction() == action_)
            state.focused = true;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_); bar && bar->activeAction() == action_)
            state.focused = true;
        // Separators are always reported disabled.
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
        // There is one action: items that open a submenu show it, and others are pressed.
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!action_ || !action_->isEnabled())
            return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            // Shows the submenu by making the item active in its owner, without triggering the
            // action.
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
        // Always three entries in this order, with empty strings where an item has no such key.
        return {QString(Letter(owner_, action_)), Path(), Accelerator()};
    }

private:
    static QChar Letter(const QWidget* owner, const QAction* action)
    {
        // dynamic_cast to the toolkit's types; other owners, or items without a letter, give a
        // null QChar.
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
        // An item of the bar: letter 'f' becomes "Alt+F".
        if (qobject_cast<QMenuBar*>(owner_))
            return QStringLiteral("Alt+") + letter.toUpper();
        auto* menu = qobject_cast<QMenu*>(owner_.data());
        if (!menu)
            return QString();
        // Finds a tk::MenuBar holding this menu that gives the menu a letter. Bar letter 'f' and
        // item letter 'l' give "Alt+F, L"; a menu on no such bar gives nothing.
        for (QObject* holder : menu->menuAction()->associatedObjects())
            if (auto* bar = dynamic_cast<tk::MenuBar*>(holder); bar && !bar->AccessLetter(menu->menuAction()).isNull())
                return QStringLiteral("Alt+") + bar->AccessLetter(menu->menuAction()).toUpper() + QStringLiteral(", ")
                       + letter.toUpper();
        return QString();
    }

    QString Accelerator() const
    {
        // The first key sequence of a tk::MenuItem, in platform text. Items of the bar without
        // keys fall back to their Alt path.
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
    // Returning null leaves the object to Qt's other factories.
    const auto found = Makers().constFind(object);
    return found == Makers().constEnd() ? nullptr : (*found)(object);
}

void Register(QObject* widget, InterfaceMaker maker)
{
    // The static is initialised once, so the factory is installed on the first registration only.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    // Registering the same object again replaces its maker.
    Makers()[widget] = std::move(maker);
    // There is no context object, so this connection lives until the widget is destroyed.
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
    // Each interface gets its own copy of the scale and formatter.
    Register(bar, [scaled](QObject* object) -> QAccessibleInterface* {
        return new ScaledSliderAccessible(static_cast<QAbstractSlider*>(object), scaled);
    });
}

void RegisterMenuItem(QWidget* owner, QAction* action)
{
    // The owner is held as a QPointer, so an item built after its owner is gone reports itself
    // invalid.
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

} // namespace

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
    // The predicate is copied into each interface built for the box.
    Register(box, [unavailable](QObject* object) -> QAccessibleInterface* {
        return new UnavailableBoxAccessible(static_cast<QAbstractButton*>(object), unavailable);
    });
}

void ShowAsScaledBar(QAbstractSlider* bar, int scale, std::function<QString(double)> text)
{
    RegisterScaledBar(bar, ScaledBar{scale, std::move(text)});
}

void ShowKeysOfMenuItem(QWidget* owner, QAction* action)
{
    RegisterMenuItem(owner, action);
}

void ShowAsReadOnlyField(QLineEdit* field)
{
    Register(field, [](QObject* object) -> QAccessibleInterface* {
        return new ReadOnlyFieldAccessible(static_cast<QLineEdit*>(object));
    });
}

void ShowAsNeverShown(QAbstractButton* button)
{
    Register(button, [](QObject* object) -> QAccessibleInterface* {
        return new NeverShownAccessible(static_cast<QAbstractButton*>(object));
    });
}

void ShowSelectedPage(QTabBar* tabs)
{
    // The tab bar's interface makes and announces the interfaces of its tabs.
    Register(tabs, [](QObject* object) -> QAccessibleInterface* {
        return new PageTabListAccessible(static_cast<QTabBar*>(object));
    });
}

} // namespace tessivo::ui
