#pragma once
// The remaining controls of the window: the output image, the legend's
// squares, string grids, the read-only memo, the timer and menu items.

#include "ui/toolkit/tk_events.h"

#include <QAction>
#include <QColor>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableView>
#include <QWidget>

class QTimer;

namespace tessivo::tk {

// Shows its own copy of a picture, unscaled, from its top-left corner, so
// mouse coordinates are picture pixels. Handlers may draw on Picture() and
// then call PictureChanged(); the picture it was copied from stays as it is.
class ImageView : public QWidget {
public:
    explicit ImageView(QWidget* parent = nullptr);

    // Shows a copy of the picture, so that drawing on the control's picture
    // never touches the caller's. A picture handed over as a temporary that
    // owns its pixels (ToQImage's copy of a model image) is that copy
    // already and is taken over as it is.
    void SetPicture(const QImage& picture);
    void SetPicture(QImage&& picture);
    // Shows a black picture of that size and format. Its memory is taken
    // only when the picture is first read or drawn on (Picture()): until
    // then the control paints black without it, so a window that opens on
    // a blank picture does not first write half a megabyte of zeros.
    void SetBlackPicture(QSize size, QImage::Format format);
    QImage& Picture();
    const QImage& Picture() const;
    void PictureChanged() { update(); }

    // Pointer moves are reported with and without a button held down.
    MouseMoveEvent OnMouseMove;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Made on first use, also through the const Picture().
    mutable QImage picture_;
    // A black picture of this size and format waits to be made.
    mutable QSize blackSize_;
    QImage::Format blackFormat_ = QImage::Format_Invalid;
};

// A filled square (or rectangle) with a one-pixel outline.
class Shape : public QWidget {
public:
    explicit Shape(QWidget* parent = nullptr);

    QColor PenColor() const { return pen_; }
    QColor BrushColor() const { return brush_; }
    void SetPenColor(const QColor& color);
    void SetBrushColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor pen_ = Qt::black;
    QColor brush_ = Qt::white;
};

class GridCells;

// A read-only text grid addressed as (column, row) with a fixed heading row 0
// and a fixed column 0. Row 0 is the grid's header, so it stays in view while
// the rows scroll; RowCount() counts it, so a grid of RowCount() n has n - 1
// rows below the header (the model's rowCount() is n - 1). Column 0 is drawn
// in the header's colours and cannot be selected. Tab leaves the grid.
//
// The cells are plain texts in a model of the grid's own: a grid of a
// thousand rows costs a vector of strings, not an item object per cell, and
// filling it is one update of the view (see Batch).
//
// With the focus the whole grid, header included, gets the style's focus
// frame over its edge, as every other control does; the grid has no frame
// of its own to carry it.
class StringGrid : public QTableView {
public:
    // Width of a column nobody has sized.
    static constexpr int kDefaultColWidth = 64;

    explicit StringGrid(QWidget* parent = nullptr);

    int ColCount() const;
    int RowCount() const;
    void SetColCount(int count);
    void SetRowCount(int count);
    int ColWidth(int column) const { return columnWidth(column); }
    void SetColWidth(int column, int width);

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    // Cells set while a Batch lives reach the view, and a screen reader, as
    // one change when it ends instead of one per cell.
    class Batch {
    public:
        explicit Batch(StringGrid& grid);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        StringGrid& grid_;
    };

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GridCells* cells_;
    QWidget* focusFrame_;
};

// A read-only multi-line text kept as a list of lines.
class Memo : public QPlainTextEdit {
public:
    explicit Memo(QWidget* parent = nullptr);

    const QStringList& Lines() const { return lines_; }
    // All lines at once: one layout of the text.
    void SetLines(const QStringList& lines);
    void SetWordWrap(bool wrap);
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

private:
    QStringList lines_;
};

// Ticks every Interval() milliseconds on the GUI thread while enabled. It
// keeps ticking until it is disabled, also from its own handler.
class Timer : public QObject {
public:
    explicit Timer(QObject* parent = nullptr);

    int Interval() const;
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    NotifyEvent OnTimer;

private:
    QTimer* timer_;
    bool enabled_ = false;
};

// A menu command.
class MenuItem : public QAction {
public:
    MenuItem(const QString& caption, QObject* parent);

    // Runs OnClick as a click by the program would.
    void Click() { Fire(OnClick, this); }

    // Keys that choose the item from anywhere in `window`, also while the
    // focus is in an edit field; a disabled item ignores them. They are
    // kept beside the item, which has no shortcut of its own, and the menu
    // (tk::Menu) shows the first of them after the caption.
    void SetKeys(QWidget* window, const QList<QKeySequence>& keys);
    const QList<QKeySequence>& Keys() const { return keys_; }

    NotifyEvent OnClick;

private:
    QList<QKeySequence> keys_;
    QAction* keyAction_ = nullptr;
};

} // namespace tessivo::tk
