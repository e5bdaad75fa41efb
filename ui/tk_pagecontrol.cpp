#include "ui/tk_pagecontrol.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <vector>

namespace tessivo::tk {

namespace {

// Every tab stays in sight: when the captions do not fit, only the longest
// tabs give up width (their captions end in "..." and show whole in the tool
// tip), so short captions stay readable and no tab hides behind arrows.
class FittingTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize hint = QTabBar::tabSizeHint(index);
        const QWidget* pages = parentWidget();
        if (!pages || count() == 0)
            return hint;
        std::vector<int> widths;
        int total = 0;
        for (int i = 0; i < count(); ++i) {
            widths.push_back(QTabBar::tabSizeHint(i).width());
            total += widths.back();
        }
        const int available = pages->width() - 4;
        if (total <= available)
            return hint;
        // The largest cap with the capped widths summing to what fits.
        std::sort(widths.begin(), widths.end());
        int rest = available;
        int cap = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            const int share = rest / int(widths.size() - i);
            if (widths[i] > share) {
                cap = share;
                break;
            }
            rest -= widths[i];
            cap = widths[i];
        }
        hint.setWidth(std::min(hint.width(), std::max(cap, 40)));
        return hint;
    }
};

} // namespace

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new FittingTabBar(this));
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(false);
    connect(this, &QTabWidget::currentChanged, this,
            [this](int) { FireFromUser(OnChange, static_cast<QObject*>(this)); });
}

QWidget* PageControl::AddPage(const QString& caption)
{
    auto* page = new QWidget;
    const QSignalBlocker silent(this);
    const int index = addTab(page, caption);
    setTabToolTip(index, caption);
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
