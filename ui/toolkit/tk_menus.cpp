/*
 * Chooses an access letter for each menu and menu item, draws it underlined without changing the
 * stored caption, and acts on it from the keyboard. AccessLetters assigns letters over a whole
 * list of captions, and MarkedCaption turns a caption and its letter into the '&' form the style
 * draws. Menu and MenuBar each rebuild a hash from action to letter when their actions change
 * (Menu also when shown). They read that hash in initStyleOption to mark captions and in
 * keyPressEvent to pick an item. MenuBar also grabs an Alt+letter window shortcut for each menu
 * and maps the shortcut ids back to its menus in event.
 */
#include "ui/toolkit/tk_menus.h"

#include "ui/toolkit/tk_widgets.h"

#include <QActionEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace tessivo::tk {

namespace {

// The letter after a single '&', if the caption has one.
QChar MarkedLetter(const QString& caption)
{
    // The scan stops one short of the end because a '&' needs a character after it, so a trailing
    // '&' marks nothing.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        // "&&" is an escaped ampersand, and both characters are passed over: in "R&&D &Tools" the
        // pair is skipped and T is returned.
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Only the first single '&' counts; a '&' followed by a space or punctuation, as in "Save
        // & Exit", gives no letter at all.
        return caption[i + 1].isLetterOrNumber() ? caption[i + 1].toUpper() : QChar();
    }
    return QChar();
}

// A letter of the caption, as the menus compare them.
QChar LetterKey(QChar c)
{
    // Upper case makes "f" and "F" the same letter; anything that is not a letter or digit gives a
    // null QChar, which never matches.
    return c.isLetterOrNumber() ? c.toUpper() : QChar();
}

// Separators enter as empty captions, so the returned letters stay aligned index for index with
// the actions.
QList<QChar> LettersOf(const QList<QAction*>& actions)
{
    QStringList captions;
    for (const QAction* action : actions)
        captions << (action->isSeparator() ? QString() : action->text());
    return AccessLetters(captions);
}

// The key pressed as a letter, when it can pick an item: no modifier but
// Shift or Alt.
QChar PressedLetter(const QKeyEvent* event)
{
    // Keypad is masked too, so number-pad digits pick items like top-row digits; Control or Meta
    // leaves the key to the normal handling.
    const Qt::KeyboardModifiers others =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
    // A key with no text, or with several characters, is not treated as a letter.
    if (others != Qt::NoModifier || event->text().size() != 1)
        return QChar();
    return LetterKey(event->text().at(0));
}

} // namespace

QList<QChar> AccessLetters(const QStringList& captions)
{
    // Every entry starts null; an entry still null at the end has no letter.
    QList<QChar> letters(captions.size());
    QList<QChar> taken;
    // Letters written into a caption are kept first.
    for (int i = 0; i < captions.size(); ++i) {
        const QChar marked = MarkedLetter(captions[i]);
        // A marked letter already taken by an earlier caption is not kept here; that caption is
        // then handled in the second pass like an unmarked one.
        if (!marked.isNull() && !taken.contains(marked)) {
            letters[i] = marked;
            taken << marked;
        }
    }
    // Claims the letter of character c for caption i only if it is a letter or digit not yet
    // taken; the return value tells the loops to stop.
    auto take = [&](int i, QChar c) {
        const QChar key = LetterKey(c);
        if (key.isNull() || taken.contains(key))
            return false;
        letters[i] = key;
        taken << key;
        return true;
    };
    // Example: for "File", "Filter", "&Help", Help keeps H in the first pass. File takes F as a
    // word start. Filter finds F taken, falls to any letter, and gets I, giving F, I, H.
    for (int i = 0; i < captions.size(); ++i) {
        if (!letters[i].isNull() || captions[i].isEmpty())
            continue;
        const QString& caption = captions[i];
        bool found = false;
        // The first letters of the words, then any letter.
        for (int at = 0; at < caption.size() && !found; ++at)
            if ((at == 0 || !caption[at - 1].isLetterOrNumber()) && take(i, caption[at]))
                found = true;
        // The fallback tries every character in order, so a caption gets a letter unless all of
        // its letters and digits are taken.
        for (int at = 0; at < caption.size() && !found; ++at)
            found = take(i, caption[at]);
    }
    return letters;
}

QString MarkedCaption(const QString& caption, QChar letter)
{
    // A caption with no letter, or one already marked with its own '&', comes back unchanged.
    if (letter.isNull() || !MarkedLetter(caption).isNull())
        return caption;
    QString escaped = caption;
    // Existing ampersands are doubled first so they draw as themselves and the inserted one is the
    // only mark: "Save & Exit" with E becomes "Save && Exit", then "Save && &Exit".
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The first letter of a word that matches, else the first that matches.
    int at = -1;
    for (int i = 0; i < escaped.size() && at < 0; ++i)
        if ((i == 0 || !escaped[i - 1].isLetterOrNumber()) && LetterKey(escaped[i]) == letter)
            at = i;
    for (int i = 0; i < escaped.size() && at < 0; ++i)
        if (LetterKey(escaped[i]) == letter && escaped[i] != QLatin1Char('&'))
            at = i;
    // The letter does not occur in the caption, so nothing is marked.
    if (at < 0)
        return caption;
    escaped.insert(at, QLatin1Char('&'));
    return escaped;
}

// ---------------------------------------------------------------- Menu

Menu::Menu(const QString& title, QWidget* parent) : QMenu(title, parent)
{
}

QChar Menu::AccessLetter(const QAction* action) const
{
    // An action with no letter, or one not in this menu, gives a null QChar.
    return letters_.value(action);
}

void Menu::ChooseLetters()
{
    // The hash is rebuilt from scratch so removed actions and changed captions leave no stale
    // letters.
    const QList<QAction*> items = actions();
    const QList<QChar> letters = LettersOf(items);
    letters_.clear();
    for (int i = 0; i < items.size(); ++i)
        if (!letters[i].isNull())
            letters_.insert(items[i], letters[i]);
}

void Menu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    // The base fills the whole option first; only the text is replaced afterwards.
    QMenu::initStyleOption(option, action);
    if (action->isSeparator())
        return;
    QString text = MarkedCaption(action->text(), letters_.value(action));
    // Keys an item carries beside it are shown where a shortcut would be.
    if (!text.contains(QLatin1Char('\t')) && action->shortcut().isEmpty()) {
        // A MenuItem's keys are held by a separate action on the window, so the item's own
        // shortcut is empty. The first sequence is therefore written after a tab, which the menu
        // draws in the shortcut column.
        if (const auto* item = dynamic_cast<const MenuItem*>(action); item && !item->Keys().isEmpty()) {
            const QString keys = item->Keys().first().toString(QKeySequence::NativeText);
            text += QLatin1Char('\t') + keys;
            // The widest key text over all items is reserved, so every row uses the same shortcut
            // column and the texts line up.
            int widest = 0;
            for (const QAction* other : actions())
                if (const auto* withKeys = dynamic_cast<const MenuItem*>(other);
                    withKeys && !withKeys->Keys().isEmpty())
                    widest = std::max(widest, option->fontMetrics.horizontalAdvance(
                                                  withKeys->Keys().first().toString(QKeySequence::NativeText)));
            option->reservedShortcutWidth = std::max(option->reservedShortcutWidth, widest);
        }
    }
    option->text = text;
}

void Menu::actionEvent(QActionEvent* event)
{
    QMenu::actionEvent(event);
    // This runs after the base call so actions() already reflects the added, removed or changed
    // action.
    ChooseLetters();
}

void Menu::showEvent(QShowEvent* event)
{
    // Captions may have changed since the items were added.
    ChooseLetters();
    QMenu::showEvent(event);
}

void Menu::keyPressEvent(QKeyEvent* event)
{
    const QChar letter = PressedLetter(event);
    if (!letter.isNull()) {
        for (QAction* action : actions()) {
            // Letters are unique within the menu, so at most one visible, enabled item matches;
            // hidden or disabled items let the key pass on.
            if (letters_.value(action) != letter || !action->isVisible() || !action->isEnabled())
                continue;
            // As if the item were chosen with the arrow keys and Return.
            setActiveAction(action);
            // Replaying Return on the now-active item lets QMenu handle the choice exactly as it
            // handles Return.
            QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QMenu::keyPressEvent(&choose);
            event->accept();
            return;
        }
    }
    // Keys that pick no item keep QMenu's own handling (arrows, Escape, and so on).
    QMenu::keyPressEvent(event);
}

// ---------------------------------------------------------------- MenuBar

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent)
{
}

Menu* MenuBar::addMenu(const QString& title)
{
    auto* menu = new Menu(title, this);
    // The menu is parented to the bar, and its title becomes the caption of the bar action that
    // gets a letter.
    QMenuBar::addMenu(menu);
    return menu;
}

QChar MenuBar::AccessLetter(const QAction* action) const
{
    return letters_.value(action);
}

void MenuBar::ChooseLetters()
{
    // Old grabs are released before new ones are taken, so a letter that moved to another menu no
    // longer opens the old one.
    for (auto id = shortcuts_.keyBegin(); id != shortcuts_.keyEnd(); ++id)
        releaseShortcut(*id);
    shortcuts_.clear();
    letters_.clear();
    const QList<QAction*> menus = actions();
    const QList<QChar> letters = LettersOf(menus);
    for (int i = 0; i < menus.size(); ++i) {
        if (letters[i].isNull())
            continue;
        letters_.insert(menus[i], letters[i]);
        // Alt+letter opens the menu from anywhere in the window.
        const QKeySequence keys(QKeyCombination(Qt::AltModifier, Qt::Key(letters[i].unicode())));
        shortcuts_.insert(grabShortcut(keys, Qt::WindowShortcut), menus[i]);
    }
}

void MenuBar::actionEvent(QActionEvent* event)
{
    QMenuBar::actionEvent(event);
    // Other action events change neither the set of menus nor their captions, so the letters and
    // grabs stay as they are.
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved
        || event->type() == QEvent::ActionChanged)
        ChooseLetters();
}

bool MenuBar::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // Shortcut ids not in the table belong to other grabs and go to the base handling.
        if (QAction* menu = shortcuts_.value(static_cast<QShortcutEvent*>(event)->shortcutId())) {
            Open(menu);
            return true;
        }
    }
    return QMenuBar::event(event);
}

void MenuBar::Open(QAction* action)
{
    // A hidden or disabled menu is not opened; its key press is still accepted by the callers.
    if (!action->isVisible() || !action->isEnabled())
        return;
    // This makes the menu the bar's active action, which shows its popup.
    setActiveAction(action);
    // Opened from the keyboard: its first item is ready for Return.
    if (QMenu* menu = action->menu()) {
        // The first item that is not a separator and is visible and enabled becomes active, so a
        // single Return runs it.
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                menu->setActiveAction(item);
                break;
            }
        }
    }
}

void MenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenuBar::initStyleOption(option, action);
    // The bar's captions are marked the same way as the menu items, from its own hash.
    option->text = MarkedCaption(action->text(), letters_.value(action));
}

void MenuBar::keyPressEvent(QKeyEvent* event)
{
    // The bar has the keyboard (after Alt alone, or F10): a letter opens
    // its menu.
    const QChar letter = PressedLetter(event);
    if (!letter.isNull()) {
        for (QAction* action : actions()) {
            // Open checks visibility and enabled state; this loop only finds the menu with that
            // letter.
            if (letters_.value(action) == letter) {
                Open(action);
                event->accept();
                return;
            }
        }
    }
    QMenuBar::keyPressEvent(event);
}

} // namespace tessivo::tk
