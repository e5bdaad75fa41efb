/*
 * Qt widgets wrapped as the program's controls, each passing user actions to its handlers through
 * FireFromUser. ImageView shows a picture, draws the focus frame over it and reports mouse
 * presses, moves and releases with their coordinates. Shape paints a filled rectangle with a
 * one-pixel outline. StringGrid is a table whose row 0 is the heading row and whose column 0 is
 * painted like the header, with WrappingHeader wrapping the headings and growing to fit them; Memo
 * keeps its lines apart from the widget's text, Timer wraps a QTimer, and MenuItem adds
 * window-wide shortcut keys.
 */
#include "ui/tk_widgets.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionHeader>

#include <algorithm>
#include <QTimer>

namespace tessivo::tk {

// ---- ImageView ----

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    // Tracking lets OnMouseMove fire with no button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::SetPicture(const QImage& picture)
{
    // A detached copy, so later changes to the caller's image do not reach the view.
    picture_ = picture.copy();
    update();
}

void ImageView::SetPicture(QImage&& picture)
{
    // The rvalue overload takes the image over without a copy.
    picture_ = std::move(picture);
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
    // Reached by the keyboard, it shows the focus as every control does.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The frame keeps to the picture where it is smaller than the widget, and takes the whole
        // widget when there is none.
        option.rect = rect().intersected(QRect(QPoint(0, 0), picture_.isNull() ? size() : picture_.size()));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ImageView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ImageView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FireFromUser(OnMouseDown, static_cast<QObject*>(this), event->button(), event->modifiers(), at.x(), at.y());
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Moves report every button held, presses and releases only the one that changed.
    FireFromUser(OnMouseMove, static_cast<QObject*>(this), event->buttons(), event->modifiers(), at.x(), at.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FireFromUser(OnMouseUp, static_cast<QObject*>(this), event->button(), event->modifiers(), at.x(), at.y());
}

// ---- Shape ----

Shape::Shape(QWidget* parent) : QWidget(parent)
{
}

void Shape::SetPenColor(const QColor& color)
{
    pen_ = color;
    update();
}

void Shape::SetBrushColor(const QColor& color)
{
    brush_ = color;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), brush_);
    painter.setPen(QPen(pen_, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom edges of the 1-pixel outline fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- StringGrid ----

namespace {

// Column headings that break between words when they are wider than their
// column, instead of being cut at both ends; the heading row grows to hold
// the tallest. The column widths stay as they are set.
class WrappingHeader : public QHeaderView {
public:
    explicit WrappingHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // A column width set later changes how many lines a heading takes.
        connect(this, &QHeaderView::sectionResized, this,
                [this](int logicalIndex, int, int) { headerDataChanged(orientation(), logicalIndex, logicalIndex); });
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        const QRect text = TextRect(logicalIndex, sectionSize(logicalIndex));
        const int oneLine = fontMetrics().height();
        // Only lines beyond the first are added: with a line height of 15 and a wrapped text 45
        // high, the section grows by 30.
        size.setHeight(size.height() + std::max(0, text.height() - oneLine));
        return size;
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        const QString text = option.text;
        // With the text cleared the style draws only the section's frame and background; the text
        // is drawn wrapped below.
        option.text.clear();
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        // The style leaves its own clipping behind; the text keeps to the section.
        painter->save();
        painter->setClipRect(rect);
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(label, Qt::AlignCenter | Qt::TextWordWrap, text);
        painter->restore();
    }

private:
    // Where the wrapped heading goes in a section of that width.
    QRect TextRect(int logicalIndex, int width) const
    {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        // The very tall box leaves the height to the wrapping alone; the width is kept at least 1
        // when the margins take up the whole section.
        return fontMetrics().boundingRect(QRect(0, 0, std::max(width - 2 * margin, 1), 100000),
                                          Qt::AlignCenter | Qt::TextWordWrap, text);
    }
};

} // namespace

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setHorizontalHeader(new WrappingHeader(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    horizontalHeader()->setMinimumSectionSize(1);
    // Rows one font line high plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    // Tab leaves the grid like any other control; the arrow keys move
    // between the cells.
    setTabKeyNavigation(false);
    SetColCount(2);
    SetRowCount(2);
}

QTableWidgetItem* StringGrid::NewItem(int column) const
{
    auto* item = new QTableWidgetItem;
    if (column == 0) {
        // The fixed column: readable, not selectable, in the header's colours.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().brush(QPalette::Button));
        item->setForeground(palette().brush(QPalette::ButtonText));
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    return item;
}

// Only empty cells get items, so text already set stays.
void StringGrid::FillRows(int fromRow)
{
    for (int row = fromRow; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (!item(row, column))
                setItem(row, column, NewItem(column));
}

void StringGrid::SetColCount(int count)
{
    const int old = columnCount();
    // A negative count gives no columns.
    setColumnCount(std::max(count, 0));
    for (int column = old; column < columnCount(); ++column) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
        setColumnWidth(column, kDefaultColWidth);
    }
    // Rows are filled from 0 because every existing row needs cells for the new columns.
    FillRows(0);
}

void StringGrid::SetRowCount(int count)
{
    const int old = rowCount();
    // The count includes the heading row: SetRowCount(5) makes 4 table rows, and 0 or 1 makes
    // none.
    setRowCount(std::max(count - 1, 0));
    FillRows(old);
}

QString StringGrid::Cell(int column, int row) const
{
    // Row runs to rowCount inclusive because row 0 is the heading: with 4 table rows, rows 0 to 4
    // are valid and row r reads table row r - 1.
    if (column < 0 || column >= columnCount() || row < 0 || row > rowCount())
        return QString();
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= columnCount() || row < 0 || row > rowCount())
        return;
    QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    if (cell)
        cell->setText(text);
    // A heading may now take another number of lines.
    if (row == 0)
        updateGeometries();
}

void StringGrid::SetColWidth(int column, int width)
{
    setColumnWidth(column, width);
    // Lets the header take a new height for a heading that now wraps onto another number of lines.
    updateGeometries();
}

// ---- Memo ----

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void Memo::Clear()
{
    lines_.clear();
    clear();
}

void Memo::AddLine(const QString& line)
{
    lines_ << line;
    // The whole text is rebuilt from lines_ on every call, so each added line costs more as the
    // memo grows.
    setPlainText(lines_.join(QLatin1Char('\n')));
}

void Memo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ---- Timer ----

Timer::Timer(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    // One second until SetInterval says otherwise; the timer does not run before SetEnabled(true).
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { FireFromUser(OnTimer, static_cast<QObject*>(this)); });
}

int Timer::Interval() const
{
    return timer_->interval();
}

void Timer::SetInterval(int milliseconds)
{
    timer_->setInterval(milliseconds);
}

void Timer::SetEnabled(bool enabled)
{
    // A repeat call is ignored, so enabling a running timer does not restart its count.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}

// ---- MenuItem ----

MenuItem::MenuItem(const QString& caption, QObject* parent) : QAction(caption, parent)
{
    connect(this, &QAction::triggered, this, [this] { FireFromUser(OnClick, static_cast<QObject*>(this)); });
}

void MenuItem::SetKeys(QWidget* window, const QList<QKeySequence>& keys)
{
    keys_ = keys;
    if (!keyAction_) {
        // The keys live on a second action added to the window with window scope, so they work
        // anywhere in it even while the menu is closed; its trigger forwards to this item so
        // OnClick fires once. The window of the first call is kept, and later calls only change
        // the keys.
        keyAction_ = new QAction(window);
        keyAction_->setShortcutContext(Qt::WindowShortcut);
        window->addAction(keyAction_);
        connect(keyAction_, &QAction::triggered, this, [this] { trigger(); });
    }
    keyAction_->setShortcuts(keys);
}

} // namespace tessivo::tk
