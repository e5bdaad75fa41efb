#pragma once
// The main menu bar and its menus, usable from the keyboard: every menu and
// every item gets an access letter of its own (underlined where the style
// shows them), so Alt+F opens "File" and a letter in an open menu picks its
// item. The captions stay exactly as written: the letters are chosen when
// the menu is shown or its items change, so items added later get one too.
// The first letter of a word is preferred, in caption order; a caption whose
// words all start with taken letters gets another of its letters.
//
// Items can also carry window-wide keys (tk::MenuItem::SetKeys), which the
// menus show beside the caption.

#include <QChar>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace tessivo::tk {

// Access letters for captions, in order (a null QChar where no letter is
// left). Captions given an ampersand keep the letter after it.
QList<QChar> AccessLetters(const QStringList& captions);

// The caption as the style draws it: the access letter marked with '&'.
QString MarkedCaption(const QString& caption, QChar letter);

class Menu : public QMenu {
public:
    explicit Menu(const QString& title, QWidget* parent = nullptr);

    // The access letter of one of this menu's items (null if none).
    QChar AccessLetter(const QAction* action) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void actionEvent(QActionEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChooseLetters();
    QHash<const QAction*, QChar> letters_;
};

class MenuBar : public QMenuBar {
public:
    explicit MenuBar(QWidget* parent = nullptr);

    // Menus made here are tk::Menu, with access letters of their own.
    using QMenuBar::addMenu;
    Menu* addMenu(const QString& title);

    QChar AccessLetter(const QAction* action) const;

protected:
    bool event(QEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void actionEvent(QActionEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseLetters();
    void Open(QAction* action);
    QHash<const QAction*, QChar> letters_;
    // Alt+letter shortcuts this bar holds, by shortcut id.
    QHash<int, QAction*> shortcuts_;
};

} // namespace tessivo::tk
