/*
 * Computes a tuning curve, the model's average response over a range of one varied quantity, and
 * shows it as a plot, a point table and readouts, beside curves the user has held. While the
 * window is shown, a timer calls Frame every kFrameMilliseconds. Each Frame reads the parameters
 * from source_, lets the default range follow them unless a range was typed, restarts or advances
 * curve_ within a time budget, and then refreshes the table, the plot picture, the readouts and
 * the plot's accessible description. The combo box, the range fields and the buttons all run their
 * work through RunGuarded. Held curves live in held_; they are drawn with legends relative to the
 * latest parameters and can be cleared or saved as CSV.
 */
#include "ui/tuning/tuning_window.h"

#include "base/decimal_text.h"
#include "files/atomic_file.h"
#include "files/export.h"
#include "files/parameter_file.h"
#include "image_files/image_file.h"
#include "session/tuning_readouts.h"
#include "ui/live/live_response_window.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/event_guard.h"
#include "ui/tuning/tuning_words.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace tessivo::ui {

namespace {

const QString kCaption = QStringLiteral("Tuning curves - Tessivo");

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Words(const std::string& text)
{
    return QString::fromStdString(text);
}

// The accessible name is chosen by object name: "ReadoutTable" gets "Readouts", and any other name
// gets "Points of the curve". Tables start with no rows, select whole rows, show no row numbers,
// and let Tab leave the table instead of moving between cells.
QTableWidget* MakeTable(const QStringList& headers, const QString& name, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setAccessibleName(name == QLatin1String("ReadoutTable") ? QStringLiteral("Readouts")
                                                                   : QStringLiteral("Points of the curve"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    // Every column in view at any width: a narrow window shortens texts,
    // it never hides the values behind a scroll bar.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// The item is enabled and selectable but not editable, so the read-only table cannot open an
// editor on it.
QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// choice_ is set before BuildControls, because the ShowRange call at its end reads the unit and
// title from it. The list of choices must not be empty.
TuningWindow::TuningWindow(ParameterSource source, char decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , source_(std::move(source))
    , decimalSeparator_(decimalSeparator)
{
    setObjectName(QStringLiteral("TuningWindow"));
    setWindowTitle(kCaption);
    // Closing this window alone never ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    choice_ = session::TuningChoices().front();
    BuildControls();

    // The timer is only started in showEvent and stopped in hideEvent or after a failed frame.
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(kFrameMilliseconds);
    // Nothing may escape into the event loop: a point that cannot be
    // computed carries its own message, anything else is reported once.
    connect(frameTimer_, &QTimer::timeout, this, [this] {
        // After a failure the timer stays stopped until the window is next shown.
        if (!RunGuarded([this] { Frame(); }))
            frameTimer_->stop();
    });
    resize(820, 700);
}

TuningWindow::~TuningWindow() = default;

void TuningWindow::BuildControls()
{
    auto* vary = new QLabel(QStringLiteral("&Vary:"), this);
    ChoiceCombo = new QComboBox(this);
    ChoiceCombo->setObjectName(QStringLiteral("ChoiceCombo"));
    for (const session::TuningChoice& choice : session::TuningChoices())
        ChoiceCombo->addItem(Words(CapitalisedTitle(choice)));
    vary->setBuddy(ChoiceCombo);

    // Each of the three fields, when editing finishes (Enter or leaving the field), applies all
    // three together.
    auto field = [this](const char* text, const char* name, QLineEdit*& edit) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(110);
        label->setBuddy(edit);
        connect(edit, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { ApplyRangeFields(); }); });
        return label;
    };
    QLabel* from = field("&From:", "FromEdit", FromEdit);
    QLabel* to = field("T&o:", "ToEdit", ToEdit);
    QLabel* step = field("&Step:", "StepEdit", StepEdit);
    UnitLabel = new QLabel(this);
    DefaultRangeButton = new QPushButton(QStringLiteral("&Default range"), this);
    DefaultRangeButton->setObjectName(QStringLiteral("DefaultRangeButton"));

    RefusalLabel = new QLabel(this);
    RefusalLabel->setObjectName(QStringLiteral("RefusalLabel"));
    RefusalLabel->setStyleSheet(QStringLiteral("color: #a00000;"));
    RefusalLabel->setWordWrap(true);
    RefusalLabel->hide();
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->hide();
    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));

    auto* curve = new QLabel(QStringLiteral("C&urve:"), this);
    Plot = new PlotView(this);
    Plot->setObjectName(QStringLiteral("TuningPlot"));
    Plot->setFocusPolicy(Qt::StrongFocus);
    Plot->setAccessibleName(QStringLiteral("Tuning curve"));
    Plot->setMinimumSize(420, 260);
    // The picture is made at the plot's size, so every resize needs a new one.
    Plot->OnResized = [this] { DrawPlot(); };
    curve->setBuddy(Plot);

    auto* readouts = new QLabel(QStringLiteral("&Readouts:"), this);
    ReadoutTable =
        MakeTable({QStringLiteral("Readout"), QStringLiteral("Value")}, QStringLiteral("ReadoutTable"), this);
    readouts->setBuddy(ReadoutTable);
    auto* points = new QLabel(QStringLiteral("Po&ints:"), this);
    // The headers stay empty here; ShowRange names them for the current choice.
    PointTable = MakeTable({QString(), QString()}, QStringLiteral("PointTable"), this);
    points->setBuddy(PointTable);

    auto button = [this](const char* text, const char* name, void (TuningWindow::*run)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, run] { RunGuarded([this, run] { (this->*run)(); }); });
        return b;
    };
    HoldButton = button("&Hold", "HoldButton", &TuningWindow::Hold);
    ClearButton = button("C&lear held", "ClearButton", &TuningWindow::ClearHeld);
    SavePictureButton = button("Save &picture...", "SavePictureButton", &TuningWindow::SavePicture);
    SaveCurvesButton = button("Save held curves (&CSV)...", "SaveCurvesButton", &TuningWindow::SaveHeldCurves);
    // Both stay disabled until a curve is held.
    ClearButton->setEnabled(false);
    SaveCurvesButton->setEnabled(false);

    // activated is used rather than currentIndexChanged, so only the user's choices arrive here.
    // Choosing the same item again also resets the range. The setCurrentIndex inside Choose does
    // not emit activated, so it cannot loop back.
    connect(ChoiceCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { RunGuarded([this, index] { Choose(index); }); });
    // Choosing the current item again drops a typed range and returns to the default.
    connect(DefaultRangeButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Choose(ChoiceCombo->currentIndex()); }); });

    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(vary);
    rangeRow->addWidget(ChoiceCombo, 1);
    for (QWidget* w : {static_cast<QWidget*>(from), static_cast<QWidget*>(FromEdit), static_cast<QWidget*>(to),
                       static_cast<QWidget*>(ToEdit), static_cast<QWidget*>(step), static_cast<QWidget*>(StepEdit),
                       static_cast<QWidget*>(UnitLabel), static_cast<QWidget*>(DefaultRangeButton)})
        rangeRow->addWidget(w);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {HoldButton, ClearButton, SavePictureButton, SaveCurvesButton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* tables = new QGridLayout;
    tables->addWidget(readouts, 0, 0);
    tables->addWidget(ReadoutTable, 1, 0);
    tables->addWidget(points, 0, 1);
    tables->addWidget(PointTable, 1, 1);
    tables->addLayout(buttons, 1, 2);
    tables->setColumnStretch(0, 3);
    tables->setColumnStretch(1, 2);

    auto* all = new QVBoxLayout(this);
    all->addLayout(rangeRow);
    all->addWidget(RefusalLabel);
    all->addWidget(NoteLabel);
    all->addWidget(curve);
    all->addWidget(Plot, 3);
    all->addWidget(ProgressLabel);
    all->addLayout(tables, 1);

    // The order the eye reads them in.
    QWidget* order[] = {ChoiceCombo,  FromEdit,   ToEdit,     StepEdit,    DefaultRangeButton, Plot,
                        ReadoutTable, PointTable, HoldButton, ClearButton, SavePictureButton,  SaveCurvesButton};
    // Links each control to the next: 12 controls give 11 links.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Fills the fields from range_ before any Frame has run.
    ShowRange();
}

// Values in the tables and readouts are rounded to three decimals and written with the window's
// decimal separator.
QString TuningWindow::Number(double value) const
{
    return Words(FormatDecimal(RoundToDecimals(value, 3), decimalSeparator_));
}

// An index outside the list is ignored. The default range is taken from the parameters Frame last
// read, or from source_ if none have been read yet. Clearing rangeTyped_ lets Frame keep the range
// following the parameters. Frame runs at once instead of waiting for the next tick.
void TuningWindow::Choose(int index)
{
    const auto& choices = session::TuningChoices();
    if (index < 0 || index >= int(choices.size()))
        return;
    ChoiceCombo->setCurrentIndex(index);
    choice_ = choices[size_t(index)];
    rangeTyped_ = false;
    RefusalLabel->clear();
    RefusalLabel->setAccessibleName(QString());
    RefusalLabel->hide();
    const ModelParameters parameters = hasParameters_ ? parameters_ : source_();
    range_ = session::DefaultTuningRange(choice_, parameters);
    ShowRange();
    Frame();
}

// Unlike Number, the range is written unrounded, so the fields show exactly the values in use.
void TuningWindow::ShowRange()
{
    FromEdit->setText(Words(FormatDecimal(range_.from, decimalSeparator_)));
    ToEdit->setText(Words(FormatDecimal(range_.to, decimalSeparator_)));
    StepEdit->setText(Words(FormatDecimal(range_.step, decimalSeparator_)));
    UnitLabel->setText(Words(choice_.Unit()));
    for (QLineEdit* edit : {FromEdit, ToEdit, StepEdit})
        edit->setAccessibleDescription(Words(choice_.Unit()));
    PointTable->setHorizontalHeaderLabels(
        {Words(CapitalisedTitle(choice_) + " (" + choice_.Unit() + ")"), QStringLiteral("Average (spikes/s)")});
}

// The fields are parsed in the order From, To, Step. The first that fails stops with a message
// such as "Step is not a number: abc", leaving range_ untouched. A range equal to the current one
// returns before rangeTyped_ is set, so leaving a field unchanged keeps the default following the
// parameters.
void TuningWindow::ApplyRangeFields()
{
    session::TuningRange typed;
    struct Field {
        QLineEdit* edit;
        double* value;
        const char* name;
    };
    for (const Field& f :
         {Field{FromEdit, &typed.from, "From"}, Field{ToEdit, &typed.to, "To"}, Field{StepEdit, &typed.step, "Step"}}) {
        // Surrounding spaces are accepted.
        const std::optional<double> value = ParseDecimal(f.edit->text().trimmed().toStdString(), decimalSeparator_);
        if (!value) {
            RefusalLabel->setText(
                QStringLiteral("%1 is not a number: %2").arg(QString::fromLatin1(f.name), f.edit->text()));
            RefusalLabel->setAccessibleName(RefusalLabel->text());
            RefusalLabel->show();
            return;
        }
        *f.value = *value;
    }
    if (const auto refusal = session::CheckTuningRange(choice_, typed, decimalSeparator_)) {
        RefusalLabel->setText(Words(*refusal));
        RefusalLabel->setAccessibleName(RefusalLabel->text());
        RefusalLabel->show();
        return;
    }
    RefusalLabel->clear();
    RefusalLabel->setAccessibleName(QString());
    RefusalLabel->hide();
    if (typed == range_)
        return;
    range_ = typed;
    rangeTyped_ = true;
    Frame();
}

// Returns true only when something was redrawn. parametersChanged compares the fresh parameters
// with those read by the previous frame; the very first frame always counts as changed.
bool TuningWindow::Frame()
{
    const ModelParameters parameters = source_();
    const bool parametersChanged = !hasParameters_ || !SameParameters(parameters, parameters_);
    parameters_ = parameters;
    hasParameters_ = true;
    if (!rangeTyped_) {
        // The default follows the field's radius, as long as it is taken.
        const session::TuningRange fitting = session::DefaultTuningRange(choice_, parameters);
        if (!(fitting == range_)) {
            range_ = fitting;
            ShowRange();
        }
    }
    const QString note = Words(session::ForcedStimulusNote(choice_, parameters).value_or(std::string()));
    if (note != NoteLabel->text()) {
        NoteLabel->setText(note);
        NoteLabel->setVisible(!note.isEmpty());
    }

    // A curve under way is finished first unless what it varies or its
    // range changed: during a drag the latest parameters win once it is
    // done, so whole curves keep coming instead of ever new beginnings.
    const bool otherCurve = !curve_.Started() || curve_.Choice() != choice_ || !(curve_.Range() == range_);
    // Because of the &&, Follow is only called for a finished curve or a different one. restarted
    // is Follow's own answer, so a call that keeps the curve gives false.
    const bool restarted = (curve_.Complete() || otherCurve) && curve_.Follow(parameters, choice_, range_);
    int computed = 0;
    // Each frame computes a bounded number of points within a time budget, so the GUI thread is
    // never held for a whole curve. computed is how many points were added.
    if (!curve_.Complete())
        computed = curve_.Advance(session::kMaximumTuningPoints, std::chrono::microseconds(kPointBudgetMicroseconds));
    // The legends say what differs from the parameters now.
    const bool legendsMoved = parametersChanged && !held_.Empty();
    // With no new points, no restart and no legend to change, the frame repaints nothing.
    if (!restarted && computed == 0 && !legendsMoved)
        return false;
    if (restarted || computed > 0)
        ShowPoints(restarted);
    DrawPlot();
    if (curve_.Complete())
        ShowReadouts();
    // The words change as a curve begins and as it is done, not at each
    // point.
    if (restarted || curve_.Complete())
        Describe();
    return true;
}

void TuningWindow::ShowPoints(bool restarted)
{
    const std::vector<session::TuningPoint>& points = curve_.Points();
    // A restart empties the table; otherwise only the rows from `shown` onward are new and get
    // filled.
    if (restarted)
        PointTable->setRowCount(0);
    const int shown = PointTable->rowCount();
    PointTable->setRowCount(int(points.size()));
    for (int i = shown; i < int(points.size()); ++i) {
        const session::TuningPoint& point = points[size_t(i)];
        PointTable->setItem(i, 0, Cell(Number(point.value)));
        // A point with no average shows its error text instead.
        PointTable->setItem(i, 1, Cell(point.average ? Number(*point.average) : Words(point.error)));
    }
    ProgressLabel->setText(curve_.Complete()
                               ? QStringLiteral("%1 points").arg(curve_.Count())
                               : QStringLiteral("Computing: %1 of %2 points").arg(points.size()).arg(curve_.Count()));
    // Readouts of an earlier curve are removed while a new one is computing.
    if (!curve_.Complete())
        ReadoutTable->setRowCount(0);
}

// Readouts use the spontaneous activity of the parameters the curve was computed with, which may
// differ from the latest parameters_.
void TuningWindow::ShowReadouts()
{
    const std::vector<session::TuningReadoutLine> lines = session::TuningReadoutLines(
        session::ReadTuningCurve(choice_.variable, curve_.Points(), curve_.Parameters().SpontaneousActivity), choice_);
    ReadoutTable->setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        const session::TuningReadoutLine& line = lines[size_t(i)];
        ReadoutTable->setItem(i, 0, Cell(Words(line.name)));
        ReadoutTable->setItem(i, 1, Cell(Number(line.value) + QLatin1Char(' ') + Words(line.unit)));
    }
}

// One legend per held curve, in held_'s order, each worded against the latest parameters read.
std::vector<std::string> TuningWindow::Legends() const
{
    std::vector<std::string> legends;
    for (const session::HeldCurve& held : held_.Curves())
        legends.push_back(session::HeldCurveLegend(held, parameters_, decimalSeparator_));
    return legends;
}

TuningPlotData TuningWindow::PlotData() const
{
    TuningPlotData plot;
    auto fill = [](TuningPlotCurve& curve, const std::vector<session::TuningPoint>& points) {
        for (const session::TuningPoint& point : points) {
            curve.values.push_back(point.value);
            curve.averages.push_back(point.average);
        }
    };
    fill(plot.current, curve_.Points());
    plot.current.colour = kTuningCurveColour;
    // The current curve is called "now" only when held curves are there to compare it with.
    plot.current.legend = held_.Empty() ? "tuning curve" : "now";
    const std::vector<std::string> legends = Legends();
    for (size_t i = 0; i < held_.Curves().size(); ++i) {
        const session::HeldCurve& held = held_.Curves()[i];
        TuningPlotCurve curve;
        fill(curve, held.points);
        curve.colour = TuningHeldColour(held.style);
        curve.line = TuningHeldLine(held.style);
        // legends lines up with held_.Curves() by index, since both come from the same list.
        curve.legend = legends[i];
        plot.held.push_back(std::move(curve));
    }
    // The plot's spontaneous rate follows the latest parameters, not the curve's.
    plot.spontaneousRate = parameters_.SpontaneousActivity;
    plot.axisTitle = CapitalisedTitle(choice_) + " (" + choice_.Unit() + ")";
    plot.shortAxisTitle = choice_.Unit();
    plot.from = range_.from;
    plot.to = range_.to;
    return plot;
}

void TuningWindow::PaintPlot(QPaintDevice& device) const
{
    DrawTuningPlot(device, PlotData(), RoundedDecimalLabels(decimalSeparator_));
}

// Nothing is drawn before the plot exists or while it has no area.
void TuningWindow::DrawPlot()
{
    if (!Plot || Plot->width() <= 0 || Plot->height() <= 0)
        return;
    QImage picture(Plot->size(), QImage::Format_RGB32);
    PaintPlot(picture);
    // Moving the freshly painted image hands its pixels over to the view without a second copy.
    Plot->SetPicture(std::move(picture));
}

void TuningWindow::Describe()
{
    // The description is only set when its words differ from the current ones.
    const QString words = Words(DescribeTuningCurve(curve_, held_.Curves().size(), decimalSeparator_));
    if (words != Plot->accessibleDescription())
        Plot->setAccessibleDescription(words);
}

void TuningWindow::Hold()
{
    // A curve that has not started or has no points yet cannot be held.
    if (!curve_.Started() || curve_.Points().empty())
        return;
    held_.Hold(curve_);
    ClearButton->setEnabled(true);
    SaveCurvesButton->setEnabled(true);
    DrawPlot();
    Describe();
}

void TuningWindow::ClearHeld()
{
    // The focus is moved before the buttons are disabled, since a disabled button gives up the
    // focus.
    held_.Clear();
    // The focus stays in the row of buttons rather than leaving the window.
    if (ClearButton->hasFocus() || SaveCurvesButton->hasFocus())
        HoldButton->setFocus(Qt::OtherFocusReason);
    ClearButton->setEnabled(false);
    SaveCurvesButton->setEnabled(false);
    DrawPlot();
    Describe();
}

// A dialog placed in SaveDialog takes precedence. Otherwise one dialog is made on first use and
// shared by both save commands.
FileDialog& TuningWindow::Dialog()
{
    if (SaveDialog)
        return *SaveDialog;
    if (!ownSaveDialog_)
        ownSaveDialog_ = std::make_unique<FileDialog>(FileDialog::Kind::Save, QString());
    return *ownSaveDialog_;
}

void TuningWindow::SavePicture()
{
    // What was on the screen when the command was given.
    const QImage picture = Plot->Picture().copy();
    FileDialog& dialog = Dialog();
    // The filter is set on every use because the picture and CSV commands share one dialog.
    dialog.Filter = QString::fromLatin1(kPngFileFilter);
    if (!dialog.Execute())
        return;
    // The file name is encoded for the file system with QFile::encodeName.
    SavePngFile(picture, QFile::encodeName(dialog.FileName).toStdString());
}

void TuningWindow::SaveHeldCurves()
{
    // The CSV text is built before the dialog opens, from the held curves and the latest
    // parameters.
    const std::string csv = session::HeldCurvesCsv(held_, parameters_);
    FileDialog& dialog = Dialog();
    dialog.Filter = QString::fromLatin1(kCsvFileFilter);
    if (!dialog.Execute())
        return;
    // Whatever extension was typed is replaced with ".csv", and the file is written atomically.
    WriteFileAtomically(ReplaceExtension(QFile::encodeName(dialog.FileName).toStdString(), ".csv"), csv);
}

void TuningWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The combo box takes the focus only when the program shows the window, not when the window system
// restores it. Frame runs at once so that the window does not wait a full interval for its first
// curve.
void TuningWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ChoiceCombo->setFocus(Qt::OtherFocusReason);
    // Restarts the timer after a hide or after a failed frame stopped it.
    frameTimer_->start();
    RunGuarded([this] { Frame(); });
}

void TuningWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised it goes on following; closed, nothing runs.
    if (!event->spontaneous())
        frameTimer_->stop();
}

void TuningWindow::closeEvent(QCloseEvent* event)
{
    // The event is accepted before OnClosed runs, so the owner is told of a close that does
    // happen.
    QWidget::closeEvent(event);
    event->accept();
    if (OnClosed)
        OnClosed();
}

} // namespace tessivo::ui
