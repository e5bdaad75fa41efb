#include "ui/toolkit/tk_pagecontrol.h"

#include <QSignalBlocker>
#include <QStyle>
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
            widths.push_back(i == index ? hint.width() : NaturalWidth(i));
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

    void tabInserted(int index) override
    {
        natural_.clear();
        QTabBar::tabInserted(index);
    }

    void tabRemoved(int index) override
    {
        natural_.clear();
        QTabBar::tabRemoved(index);
    }

private:
    // The width a tab asks for before any capping. Every tab's hint needs
    // all of them, and measuring a caption is the costly part, so each is
    // measured once per caption, font, style and current tab.
    int NaturalWidth(int index) const
    {
        // A style may also size the current tab apart from the others.
        const QString font = this->font().key();
        if (font != naturalFont_ || style() != naturalStyle_ || currentIndex() != naturalCurrent_) {
            natural_.clear();
            naturalFont_ = font;
            naturalStyle_ = style();
            naturalCurrent_ = currentIndex();
        }
        if (natural_.size() != size_t(count()))
            natural_.assign(size_t(count()), Measured{});
        Measured& measured = natural_[size_t(index)];
        const QString caption = tabText(index);
        if (measured.width < 0 || measured.caption != caption)
            measured = Measured{caption, QTabBar::tabSizeHint(index).width()};
        return measured.width;
    }

    struct Measured {
        QString caption;
        int width = -1;
    };
    mutable std::vector<Measured> natural_;
    mutable QString naturalFont_;
    mutable const QStyle* naturalStyle_ = nullptr;
    mutable int naturalCurrent_ = -1;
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
