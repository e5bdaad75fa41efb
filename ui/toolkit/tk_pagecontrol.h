#pragma once
// A page control: tabbed pages of which one is shown. A page the user picks
// (tab click, keyboard) runs OnChange after the page has changed; a page set
// by the program runs nothing, so code can bring up a page without setting
// off what a user's choice of it does.

#include "ui/toolkit/tk_events.h"

#include <QTabWidget>

namespace tessivo::tk {

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Appends a page with the caption and returns it (owned by the control).
    QWidget* AddPage(const QString& caption);

    QWidget* ActivePage() const { return currentWidget(); }
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePage(QWidget* page);
    void SetActivePageIndex(int index);

    NotifyEvent OnChange;
};

} // namespace tessivo::tk
