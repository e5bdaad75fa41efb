#pragma once
// The live response window: the neuron's answer to the parameters as they
// are this moment, drags included. It asks its source for the parameters
// once a frame while it is shown, and when they changed computes the PSTH
// on a model of its own (the latest parameters win; at most one computation
// a frame), then shows the PSTH plot, the average over the averaging range
// as a large number and a strip chart of that average over the last 20
// seconds. "Listen" plays the answer as spike clicks.
//
// By keyboard and screen reader: it is a window of its own that opens with
// the focus on the average; the plots and the field take the focus and
// describe what they show in words, kept to a few changes a second; Tab
// reaches every control (Listen too, read as unavailable where there is no
// sound); Escape closes it.
//
// It only reads the parameters it is given: the main window's model, pages,
// images and flags are never touched. Hidden, it does nothing at all.

#include "model/live_model.h"
#include "paint/live_plots.h"

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QMenu;
class QPaintDevice;
class QTimer;
class QToolButton;

namespace tessivo::ui {

class Announcer;
class FieldView;
class ScreenFit;
class FileDialog;
class SpikeSound;
class ThrottledCall;

// Shows a picture drawn to its own size; tells its owner when the size
// changed so the picture can be drawn again.
class PlotView : public QWidget {
public:
    explicit PlotView(QWidget* parent = nullptr);
    const QImage& Picture() const { return picture_; }
    void SetPicture(QImage picture);
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture_;
};

// The picture `paint` draws at the size `shown`, scaled to `width` pixels
// (the height in proportion): text, lines and places as shown, only larger
// or smaller. A null image for an empty size.
QImage PictureAtWidth(const std::function<void(QPaintDevice&)>& paint, QSize shown, int width);

class LiveResponseWindow : public QWidget {
public:
    static constexpr int kFrameMilliseconds = 16;
    static constexpr double kStripSeconds = 20;
    // What a screen reader is told changes at most this often.
    static constexpr int kDescribeMilliseconds = 500;
    // The average is said once it has stood this long after a change: not
    // at each step of a drag, and never more than about twice a second.
    static constexpr int kSettleMilliseconds = 600;

    using ParameterSource = std::function<ModelParameters()>;

    LiveResponseWindow(ParameterSource source, char decimalSeparator, QWidget* parent = nullptr);
    ~LiveResponseWindow() override;

    // The field with the stimulus, as the Stimulus page shows it; the mouse
    // moves and resizes the stimulus there as on that page.
    FieldView* FieldPicture = nullptr;
    PlotView* PSTHPlot = nullptr;
    QLabel* AverageCaption = nullptr;
    QLabel* AverageNumber = nullptr;
    PlotView* StripChart = nullptr;
    QCheckBox* ListenCheckBox = nullptr;
    QLabel* ListenStatus = nullptr;
    // On a screen smaller than the window's least size (a large scale
    // factor), the window fits the screen and its content scrolls, the
    // focused control always brought into view.
    ScreenFit* ClientAreaFit = nullptr;
    // The least size of the content, as the text at a desktop's size needs.
    QSize minimumSizeHint() const override { return leastSize_; }

    // Keeping what was shown (ui/live/live_response_exports.cpp): the plots
    // to the clipboard, to PNG files at the size shown, at double size or at
    // a chosen width (for slides), or to SVG files; the PSTH's bins and the
    // strip's points to CSV files. The same actions are in the plots' context
    // menus and in the "Keep" button's menu.
    QToolButton* KeepButton = nullptr;
    QAction* CopyPSTHPlotAction = nullptr;
    QAction* SavePSTHPlotAction = nullptr;
    QAction* SavePSTHPlotLargeAction = nullptr;
    QAction* SavePSTHPlotSvgAction = nullptr;
    QAction* SavePSTHBinsAction = nullptr;
    QAction* CopyStripChartAction = nullptr;
    QAction* SaveStripChartAction = nullptr;
    QAction* SaveStripChartLargeAction = nullptr;
    QAction* SaveStripChartSvgAction = nullptr;
    QAction* SaveStripPointsAction = nullptr;
    // The plots as PNG at the widths slides and screens use, in submenus of
    // the same menus; each action's data is its width.
    static constexpr int kSlideWidths[] = {1280, 1920, 3840};
    QMenu* SavePSTHPlotAtWidthMenu = nullptr;
    QMenu* SaveStripChartAtWidthMenu = nullptr;
    QList<QAction*> SavePSTHPlotAtWidthActions;
    QList<QAction*> SaveStripChartAtWidthActions;
    // For a projector: full screen (F11; Escape leaves it), and the text
    // larger (Ctrl+plus, Ctrl+wheel up), smaller (Ctrl+minus, Ctrl+wheel
    // down) or back to the size that follows the window (Ctrl+0). In the
    // pictures' context menus too.
    QAction* FullScreenAction = nullptr;
    QAction* LargerTextAction = nullptr;
    QAction* SmallerTextAction = nullptr;
    QAction* TextAsWindowAction = nullptr;
    static constexpr double kSmallestTextScale = 0.5;
    static constexpr double kLargestTextScale = 4.0;
    // The user's text size over the one that follows the window, 1 as it
    // follows it; held within the bounds above.
    double TextScale() const { return textScale_; }
    void SetTextScale(double scale);
    // After the user changed the text size.
    std::function<void(double scale)> OnTextScaleChanged;
    // The save dialog the commands show: the main window's own, shared with
    // its save commands; one of this window's when none is given.
    FileDialog* SaveDialog = nullptr;
    // The strip's points as a saved CSV file holds them this moment.
    std::string StripCsv() const;
    // The plots drawn on any device (a larger image, a vector file), as the
    // window draws them, text and lines following the device's size.
    void PaintPSTH(QPaintDevice& device) const;
    void PaintStrip(QPaintDevice& device) const;

    const LiveModel& Model() const { return model_; }
    const std::vector<StripPoint>& StripPoints() const { return strip_; }

    // One frame: takes the source's parameters and, when they differ from
    // the ones last computed, computes and shows the response. Returns
    // whether it computed. The frame timer calls it while the window is shown.
    bool Frame();
    // Follows the parameters now and gives the field picture its new
    // description at once, not a throttled moment later: a step taken by
    // key is said as it is taken.
    void DescribeFieldNow();

    // The line that says the average once it has settled, where the live
    // window has the keyboard.
    Announcer* AverageAnnouncement = nullptr;
    // Says the settled average ("Average spike frequency: 23.5 spikes per
    // second"); the owner says it where the user works. Unset, the live
    // window's own line says it.
    std::function<void(const QString& sentence)> OnAverageSettled;
    // The sentence said last (empty before the first).
    QString SettledSaid() const { return settledSaid_; }

    // After every computation, with the parameters it used (for tests and
    // measurements).
    std::function<void(const ModelParameters&)> OnComputed;
    // After the window was closed by its user (Escape, the title bar's
    // button) or by the program.
    std::function<void()> OnClosed;
    // After the window went to another screen.
    std::function<void()> OnScreenChanged;
    // Whether a drag of the stimulus is under way: the field picture then
    // shows the drag's preview, a white disc over the receptive field.
    std::function<bool()> Dragging;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Compute(const ModelParameters& parameters);
    void DrawPSTH();
    void DrawStrip();
    void ListenToggled(bool on);
    double Now() const;
    void BuildKeepActions();
    void BuildViewActions();
    // The large number's and the captions' fonts for the window's size and
    // the text scale.
    void ScaleText();
    // Whether the picture changed.
    bool UpdateFieldPicture(const ModelParameters& parameters);
    void ArrangeForSize();
    void SavePicture(const QImage& shown);
    void SaveLargePicture(const std::function<void(QPaintDevice&)>& paint, QSize shown);
    void SaveSvg(const std::function<void(QPaintDevice&)>& paint, QSize shown, const char* title);
    void SavePSTHBins();
    void SaveStripPoints();
    void MakeAccessible(const QString& soundUnavailable);
    void Describe();
    void SaySettledAverage();

    // Words for a screen reader, at most a few times a second.
    std::unique_ptr<ThrottledCall> describe_;
    ParameterSource source_;
    char decimalSeparator_;
    LiveModel model_;
    bool computed_ = false;
    QTimer* frameTimer_ = nullptr;
    int framesSinceStrip_ = 0;
    QElapsedTimer clock_;
    std::vector<StripPoint> strip_;
    SpikeSound* sound_ = nullptr;
    std::unique_ptr<FileDialog> ownSaveDialog_;
    bool screenWatched_ = false;
    LiveFieldPicture fieldPicture_;
    bool previewShown_ = false;
    bool fieldShown_ = false;
    ModelParameters previewedWith_;
    QBoxLayout* arrangement_ = nullptr;
    QTimer* settle_ = nullptr;
    double textScale_ = 1.0;
    QSize leastSize_;
    QFont baseFont_;
    QString settledSaid_;
};

} // namespace tessivo::ui
