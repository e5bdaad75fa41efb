/*
 * Provides plain widgets that report user input through the toolkit's event members: an image
 * view, a filled rectangle, a text grid, a read-only text box, a timer and a menu item. ImageView
 * holds either a picture or only the size and format of a black one, and creates those pixels the
 * first time Picture is asked for. StringGrid is a QTableView over GridCells. Grid row 0 is the
 * heading row, so every other grid row is one less in the model. WrappingHeader sizes the heading
 * row to wrapped headings, and GridFocusFrame draws the focus rectangle over header and cells
 * alike. Cell changes made inside a StringGrid::Batch are gathered and reported as one range when
 * the outermost batch ends.
 */
#include "ui/toolkit/tk_widgets.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionHeader>

#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace tessivo::tk {

// ---- ImageView ----

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    // With tracking on, moves without a held button also reach OnMouseMove.
    setMouseTracking(true);
    // The background is cleared before each paint, so the area outside a smaller picture shows the
    // widget's background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::SetPicture(const QImage& picture)
{
    // A pending black picture is dropped so it cannot take the place of the new one in Picture or
    // paintEvent.
    blackSize_ = QSize();
    // copy() gives the view pixels of its own, not shared with the caller's image.
    picture_ = picture.copy();
    update();
}

void ImageView::SetPicture(QImage&& picture)
{
    blackSize_ = QSize();
    // Moving takes the caller's pixels without a copy.
    picture_ = std::move(picture);
    update();
}

// Only the size and format are kept; paintEvent fills the area black, and no image is allocated
// until Picture is called.
void ImageView::SetBlackPicture(QSize size, QImage::Format format)
{
    picture_ = QImage();
    blackSize_ = size;
    blackFormat_ = format;
    update();
}

const QImage& ImageView::Picture() const
{
    // The black picture is created on first access and the pending size cleared, so this happens
    // once per SetBlackPicture.
    if (blackSize_.isValid()) {
        picture_ = QImage(blackSize_, blackFormat_);
        picture_.fill(Qt::black);
        blackSize_ = QSize();
    }
    return picture_;
}

QImage& ImageView::Picture()
{
    // The const overload creates any pending black picture; the returned reference then points at
    // the pixels the next paint draws.
    static_cast<const ImageView*>(this)->Picture();
    return picture_;
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The shown size is the pending black size or the picture's size, whichever is current.
    const QSize shown = blackSize_.isValid() ? blackSize_ : picture_.size();
    if (blackSize_.isValid())
        painter.fillRect(QRect(QPoint(0, 0), blackSize_), Qt::black);
    else if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
    // Reached by the keyboard, it shows the focus as every control does.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame follows the picture, clipped to the widget, or covers the whole widget
        // when there is no picture. Example: a 200x100 widget with a 50x400 picture gets a 50x100
        // frame.
        option.rect = rect().intersected(QRect(QPoint(0, 0), shown.isEmpty() ? size() : shown));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ImageView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A repaint on focus change draws or removes the focus frame.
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
    // Moves report buttons(), the set currently held, because button() names no button for a move;
    // press and release report the one button that changed.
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
    // The brush fills the whole rectangle, then a 1-pixel pen outlines it.
    painter.fillRect(rect(), brush_);
    painter.setPen(QPen(pen_, 1));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one at the right and bottom because a 1-pixel outline is drawn
    // one pixel past a rectangle's far edges.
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
        // The header asks for this at every change of the view's geometry;
        // wrapping a heading is the costly part, so a size is measured
        // once for each heading, width, font and style.
        const QString heading = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        const int width = sectionSize(logicalIndex);
        const QString font = this->font().key();
        // A cached size is reused only when heading, width, font and style all match what was
        // measured.
        if (logicalIndex >= 0 && size_t(logicalIndex) < measured_.size()) {
            const Measured& known = measured_[size_t(logicalIndex)];
            if (known.valid && known.heading == heading && known.width == width && known.font == font
                && known.style == style())
                return known.size;
        }
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        const QRect text = TextRect(logicalIndex, width);
        const int oneLine = fontMetrics().height();
        // The extra height is what the wrapped text needs beyond one line: with 15-pixel lines, a
        // heading wrapped to 3 lines adds 30.
        size.setHeight(size.height() + std::max(0, text.height() - oneLine));
        // Only the first 64 headings are cached; later ones are measured on every request.
        if (logicalIndex >= 0 && logicalIndex < 64) {
            if (measured_.size() <= size_t(logicalIndex))
                measured_.resize(size_t(logicalIndex) + 1);
            measured_[size_t(logicalIndex)] = Measured{true, heading, width, font, style(), size};
        }
        return size;
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        const QString text = option.text;
        // The text is removed so the style draws only the section's frame and background; the
        // wrapped text is drawn below by hand.
        option.text.clear();
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        // The style leaves its own clipping behind; the text keeps to the section.
        painter->save();
        painter->setClipRect(rect);
        // The label area comes from the style, with the same option, so margins match what the
        // style would use.
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(label, Qt::AlignCenter | Qt::TextWordWrap, text);
        painter->restore();
    }

private:
    struct Measured {
        bool valid = false;
        QString heading;
        int width = 0;
        QString font;
        const QStyle* style = nullptr;
        QSize size;
    };
    mutable std::vector<Measured> measured_;

    // Where the wrapped heading goes in a section of that width.
    QRect TextRect(int logicalIndex, int width) const
    {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        // The height of 100000 leaves the wrap unbounded; the width is kept at least 1 so a very
        // narrow column still gives a valid rectangle.
        return fontMetrics().boundingRect(QRect(0, 0, std::max(width - 2 * margin, 1), 100000),
                                          Qt::AlignCenter | Qt::TextWordWrap, text);
    }
};

} // namespace

// The grid's texts, column by column, with the headings apart.
class GridCells : public QAbstractTableModel {
public:
    explicit GridCells(StringGrid* grid) : QAbstractTableModel(grid), grid_(grid) { }

    // The model is flat, and rows_ counts the data rows only; the heading row lives in headings_.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Text(index.column(), index.row());
        case Qt::BackgroundRole:
            // Column 0 takes the button colours of the grid's palette, so it looks like a fixed
            // column.
            return index.column() == 0 ? QVariant(grid_->palette().brush(QPalette::Button)) : QVariant();
        case Qt::ForegroundRole:
            return index.column() == 0 ? QVariant(grid_->palette().brush(QPalette::ButtonText)) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headings and sections out of range fall to the default behaviour.
        if (orientation != Qt::Horizontal || section < 0 || section >= int(headings_.size()))
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return headings_[size_t(section)];
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The fixed column is readable but not selectable.
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Column 0 is left unselectable.
        return index.column() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QString Text(int column, int row) const
    {
        // The column must be in range, which StringGrid::Cell checks; a row past the stored texts
        // reads as empty.
        const std::vector<QString>& cells = columns_[size_t(column)];
        return size_t(row) < cells.size() ? cells[size_t(row)] : QString();
    }
    QString Heading(int column) const { return headings_[size_t(column)]; }

    void SetColumns(int count)
    {
        const int old = int(columns_.size());
        if (count == old)
            return;
        if (count > old) {
            // The resize is wrapped in begin/end calls so attached views update their columns; new
            // columns start with no texts and empty headings.
            beginInsertColumns(QModelIndex(), old, count - 1);
            columns_.resize(size_t(count));
            headings_.resize(size_t(count));
            endInsertColumns();
        } else {
            beginRemoveColumns(QModelIndex(), count, old - 1);
            columns_.resize(size_t(count));
            headings_.resize(size_t(count));
            endRemoveColumns();
        }
    }

    void SetRows(int count)
    {
        if (count == rows_)
            return;
        if (count > rows_) {
            beginInsertRows(QModelIndex(), rows_, count - 1);
            rows_ = count;
            endInsertRows();
        } else {
            // Removed rows also lose their texts.
            beginRemoveRows(QModelIndex(), count, rows_ - 1);
            rows_ = count;
            // Texts of rows that are gone do not come back with the rows.
            for (std::vector<QString>& cells : columns_)
                if (cells.size() > size_t(count))
                    cells.resize(size_t(count));
            endRemoveRows();
        }
    }

    void SetHeading(int column, const QString& text)
    {
        headings_[size_t(column)] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    void SetText(int column, int row, const QString& text)
    {
        std::vector<QString>& cells = columns_[size_t(column)];
        // Columns grow only when written. Example: with rows_ at 10 and 3 texts stored, writing
        // row 7 resizes the column to 10.
        if (size_t(row) >= cells.size()) {
            // Writing an empty text to an unstored row changes nothing.
            if (text.isEmpty())
                return; // already empty
            cells.resize(size_t(rows_));
        }
        // An unchanged text sends no signal.
        if (cells[size_t(row)] == text)
            return;
        cells[size_t(row)] = text;
        if (batches_ > 0) {
            // Inside a batch, changes are only gathered into the bounding rectangle of changed
            // cells.
            changed_ = changed_.isValid() ? changed_.united(QRect(column, row, 1, 1)) : QRect(column, row, 1, 1);
            return;
        }
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }

    void BeginBatch() { ++batches_; }
    void EndBatch()
    {
        // Only the outermost EndBatch reports, and only if something changed.
        if (--batches_ > 0 || !changed_.isValid())
            return;
        const QRect changed = std::exchange(changed_, QRect());
        // One signal covers the bounding rectangle: changes at column 1 row 2 and column 3 row 5
        // report columns 1 to 3, rows 2 to 5.
        emit dataChanged(index(changed.top(), changed.left()), index(changed.bottom(), changed.right()),
                         {Qt::DisplayRole});
    }

private:
    // The grid is used for its palette in data().
    StringGrid* grid_;
    // A column's texts; rows past its end are empty.
    std::vector<std::vector<QString>> columns_;
    std::vector<QString> headings_;
    int rows_ = 0;
    // Nesting depth of open batches.
    int batches_ = 0;
    // Cells changed in the running batch, as columns (x) and rows (y).
    QRect changed_;
};

namespace {

// The focus frame drawn over the grid's edge: above the header and the
// cells, letting every mouse event through to them.
class GridFocusFrame : public QWidget {
public:
    explicit GridFocusFrame(QWidget* grid) : QWidget(grid)
    {
        // Mouse events pass through the frame to the header and cells beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        // The option takes its state and palette from the grid, so the frame is drawn as the
        // grid's own focus.
        option.initFrom(parentWidget());
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, parentWidget());
    }
};

} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent)
    , cells_(new GridCells(this))
    , focusFrame_(new GridFocusFrame(this))
{
    setModel(cells_);
    setHorizontalHeader(new WrappingHeader(this));
    // Cells cannot be edited in place; texts change only through SetCell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // Headings are fixed labels: they cannot be clicked or moved, and the last column keeps its
    // set width.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    // A minimum of 1 lets SetColWidth make columns as narrow as asked.
    horizontalHeader()->setMinimumSectionSize(1);
    // Rows get the font's line height plus 6 pixels of room.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    // Tab leaves the grid like any other control; the arrow keys move
    // between the cells.
    setTabKeyNavigation(false);
    // This gives two columns and two grid rows: the heading row and one data row.
    SetColCount(2);
    SetRowCount(2);
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The frame covers the whole grid and is raised above the header and viewport so it is drawn
    // on top.
    focusFrame_->setGeometry(rect());
    focusFrame_->raise();
    focusFrame_->show();
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    focusFrame_->hide();
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The frame keeps the grid's size even while hidden, ready for the next focus.
    focusFrame_->setGeometry(rect());
}

int StringGrid::ColCount() const
{
    return cells_->columnCount();
}

int StringGrid::RowCount() const
{
    // The heading row is counted as row 0, on top of the model's rows.
    return cells_->rowCount() + 1;
}

void StringGrid::SetColCount(int count)
{
    const int old = cells_->columnCount();
    cells_->SetColumns(std::max(count, 0));
    // Only newly added columns get the default width; existing columns keep theirs.
    for (int column = old; column < cells_->columnCount(); ++column)
        setColumnWidth(column, kDefaultColWidth);
}

void StringGrid::SetRowCount(int count)
{
    // The count includes the heading row: SetRowCount(5) keeps 4 data rows, and 0 or 1 keep none,
    // though RowCount still reports 1.
    cells_->SetRows(std::max(count - 1, 0));
}

QString StringGrid::Cell(int column, int row) const
{
    // A cell out of range reads as empty, and SetCell ignores it.
    if (column < 0 || column >= ColCount() || row < 0 || row >= RowCount())
        return QString();
    return row == 0 ? cells_->Heading(column) : cells_->Text(column, row - 1);
}

void StringGrid::SetCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= ColCount() || row < 0 || row >= RowCount())
        return;
    if (row > 0) {
        cells_->SetText(column, row - 1, text);
        return;
    }
    cells_->SetHeading(column, text);
    // A heading may now take another number of lines.
    updateGeometries();
}

void StringGrid::SetColWidth(int column, int width)
{
    setColumnWidth(column, width);
    // The header geometry is refreshed at once so the heading row takes its new height.
    updateGeometries();
}

StringGrid::Batch::Batch(StringGrid& grid) : grid_(grid)
{
    // Batches nest; only the destructor of the outermost one sends the gathered change.
    grid_.cells_->BeginBatch();
}

StringGrid::Batch::~Batch()
{
    grid_.cells_->EndBatch();
}

// ---- Memo ----

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    // The text box starts read-only and unwrapped, with scroll bars shown only when needed.
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void Memo::SetLines(const QStringList& lines)
{
    // The lines are kept as given; the box shows them joined with newlines.
    lines_ = lines;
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
    // An interval is kept to the millisecond: Qt's default lets a timer
    // fire up to 5% late to group wake-ups, which would hold back the first
    // computed picture of the start-up tick.
    timer_->setTimerType(Qt::PreciseTimer);
    // Each timeout runs OnTimer through FireFromUser.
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
    // Asking for the current state does nothing, so enabling a running timer does not restart its
    // interval.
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
    // Choosing the item runs OnClick through FireFromUser.
    connect(this, &QAction::triggered, this, [this] { FireFromUser(OnClick, static_cast<QObject*>(this)); });
}

void MenuItem::SetKeys(QWidget* window, const QList<QKeySequence>& keys)
{
    // The keys are kept for Menu to show beside the caption.
    keys_ = keys;
    // The key action is created once, on the first call, and parented to that window. Later calls
    // only replace its keys.
    if (!keyAction_) {
        keyAction_ = new QAction(window);
        // A window shortcut lets the keys work anywhere in the window while the menu is closed.
        keyAction_->setShortcutContext(Qt::WindowShortcut);
        window->addAction(keyAction_);
        // The keys trigger the item itself, so they run the same OnClick as a click in the menu.
        connect(keyAction_, &QAction::triggered, this, [this] { trigger(); });
    }
    keyAction_->setShortcuts(keys);
}

} // namespace tessivo::tk
