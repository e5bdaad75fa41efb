#include "ui/tk_widgets.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tessivo::tk {

// ---- ImageView ----

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::SetPicture(const QImage& picture)
{
    picture_ = picture.copy();
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FireFromUser(OnMouseDown, static_cast<QObject*>(this), event->button(), event->modifiers(),
                 at.x(), at.y());
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FireFromUser(OnMouseMove, static_cast<QObject*>(this), event->buttons(), event->modifiers(),
                 at.x(), at.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FireFromUser(OnMouseUp, static_cast<QObject*>(this), event->button(), event->modifiers(),
                 at.x(), at.y());
}

// ---- Shape ----

Shape::Shape(QWidget* parent) : QWidget(parent) {}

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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- StringGrid ----

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    horizontalHeader()->setMinimumSectionSize(1);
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
    setColumnCount(std::max(count, 0));
    for (int column = old; column < columnCount(); ++column) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
        setColumnWidth(column, kDefaultColWidth);
    }
    FillRows(0);
}

void StringGrid::SetRowCount(int count)
{
    const int old = rowCount();
    setRowCount(std::max(count - 1, 0));
    FillRows(old);
}

QString StringGrid::Cell(int column, int row) const
{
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
    setPlainText(lines_.join(QLatin1Char('\n')));
}

void Memo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ---- Timer ----

Timer::Timer(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this,
            [this] { FireFromUser(OnTimer, static_cast<QObject*>(this)); });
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
    connect(this, &QAction::triggered, this,
            [this] { FireFromUser(OnClick, static_cast<QObject*>(this)); });
}

void MenuItem::SetKeys(QWidget* window, const QList<QKeySequence>& keys)
{
    keys_ = keys;
    if (!keyAction_) {
        keyAction_ = new QAction(window);
        keyAction_->setShortcutContext(Qt::WindowShortcut);
        window->addAction(keyAction_);
        connect(keyAction_, &QAction::triggered, this, [this] { trigger(); });
    }
    keyAction_->setShortcuts(keys);
}

} // namespace tessivo::tk
