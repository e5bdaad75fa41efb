#pragma once
// The tuning curves window: the neuron's average answer as one parameter is
// varied over a range (stimulus size, stripe width, orientation, position or
// any other stored parameter), for the parameters of this moment. It asks its
// source for the parameters once a frame while it is shown and, when the
// curve would change, starts it again and computes it a few points a frame,
// so that the live pictures keep their pace while a bar is dragged.
//
// Curves may be held (up to six) and are then drawn under the new one, each
// in a colour and line of its own with a legend saying what differed. The
// readouts that fit the choice are listed with their units; the plot says in
// words what the curve looks like, and its points are in a table, for a
// screen reader. The plot goes to a PNG file and the held curves to a CSV
// file through the program's save dialog.
//
// It only reads the parameters it is given: nothing of the main window is
// changed. Hidden, it does nothing at all.

#include "model/parameters.h"
#include "paint/live_plots.h"
#include "session/held_curves.h"
#include "session/tuning.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tessivo::ui {

class FileDialog;
class PlotView;

class TuningWindow : public QWidget {
public:
    static constexpr int kFrameMilliseconds = 16;
    // What the curve may take of a frame: the live window's computation and
    // the drawing need the rest to keep 30 pictures a second.
    static constexpr int kPointBudgetMicroseconds = 4000;

    using ParameterSource = std::function<ModelParameters()>;

    TuningWindow(ParameterSource source, char decimalSeparator, QWidget* parent = nullptr);
    ~TuningWindow() override;

    QComboBox* ChoiceCombo = nullptr;
    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QLineEdit* StepEdit = nullptr;
    QLabel* UnitLabel = nullptr;
    QPushButton* DefaultRangeButton = nullptr;
    // Why the range typed cannot be used (empty while it can); the curve
    // keeps the last range that could.
    QLabel* RefusalLabel = nullptr;
    // Which stimulus the curve is computed with, where it is not the one set.
    QLabel* NoteLabel = nullptr;
    QLabel* ProgressLabel = nullptr;
    PlotView* Plot = nullptr;
    QTableWidget* ReadoutTable = nullptr;
    QTableWidget* PointTable = nullptr;
    QPushButton* HoldButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* SavePictureButton = nullptr;
    QPushButton* SaveCurvesButton = nullptr;

    // The save dialog the commands show: the main window's own, shared with
    // its save commands; one of this window's when none is given.
    FileDialog* SaveDialog = nullptr;

    const session::TuningCurve& Curve() const { return curve_; }
    const session::HeldCurves& Held() const { return held_; }
    const session::TuningChoice& Choice() const { return choice_; }
    const session::TuningRange& Range() const { return range_; }
    // The held curves' legends as the plot shows them, oldest first.
    std::vector<std::string> Legends() const;

    // Chooses what to vary (by its place in TuningChoices()); the range goes
    // back to the one the choice starts at.
    void Choose(int index);
    // Takes the three range fields; shows why when they cannot be used.
    void ApplyRangeFields();
    void Hold();
    void ClearHeld();
    void SavePicture();
    void SaveHeldCurves();

    // One frame: follows the source's parameters and computes what the
    // budget allows of the curve; returns whether anything changed.
    bool Frame();

    // The plot drawn on any device, as the window draws it.
    void PaintPlot(QPaintDevice& device) const;

    // After the window was closed by its user (Escape, the title bar's
    // button) or by the program.
    std::function<void()> OnClosed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ShowRange();
    void DrawPlot();
    void ShowPoints(bool restarted);
    void ShowReadouts();
    void Describe();
    TuningPlotData PlotData() const;
    QString Number(double value) const;
    FileDialog& Dialog();

    ParameterSource source_;
    char decimalSeparator_;
    session::TuningChoice choice_;
    session::TuningRange range_;
    // While the user has not typed a range, it follows the parameters (the
    // field's radius sets the size's range).
    bool rangeTyped_ = false;
    session::TuningCurve curve_;
    session::HeldCurves held_;
    ModelParameters parameters_;
    bool hasParameters_ = false;
    QTimer* frameTimer_ = nullptr;
    std::unique_ptr<FileDialog> ownSaveDialog_;
};

} // namespace tessivo::ui
