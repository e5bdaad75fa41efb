#include "ui/tk_pagecontrol.h"

#include <QSignalBlocker>

namespace tessivo::tk {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    // Pages keep their full captions; tabs that do not fit scroll.
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    connect(this, &QTabWidget::currentChanged, this,
            [this](int) { FireFromUser(OnChange, static_cast<QObject*>(this)); });
}

QWidget* PageControl::AddPage(const QString& caption)
{
    auto* page = new QWidget;
    const QSignalBlocker silent(this);
    addTab(page, caption);
    return page;
}

void PageControl::SetActivePage(QWidget* page)
{
    const QSignalBlocker silent(this);
    setCurrentWidget(page);
}

void PageControl::SetActivePageIndex(int index)
{
    const QSignalBlocker silent(this);
    setCurrentIndex(index);
}

} // namespace tessivo::tk
