// The File and Edit menu commands: loading and saving neuron parameter
// files, saving the pictures and the PSTH numbers, and the clipboard.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "batch/batch.h"
#include "files/export.h"
#include "files/parameter_file.h"
#include "model/parameter_application.h"
#include "model/parameters.h"
#include "files/ini_store.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "session/parameter_save.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>

#include <sstream>

#include <sys/stat.h>

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file
// compares as having no content instead of failing the read itself; the checks that some entry is
// absent rely on that.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens for writing and every byte of the content is written. Callers wrap
// it in QVERIFY so that a failed setup stops the test before any menu command runs.
bool Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Brings both sides of an image comparison to one 24-bit format, so pictures from a file, the
// clipboard or the renderer compare by their colours and not by how their pixels are stored.
QImage AsRgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

// Each private slot is a QtTest test function. init and cleanup wrap every function, and every
// data row of it, so each row starts with its own temporary folder and a freshly started window.
class TestFileCommands : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this static before it constructs the application object, the last point at
    // which a platform choice can still take effect.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    // Runs once before all tests; if Prepare fails, no test function runs at all.
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init();
    // QtTest calls cleanup after each test function and each data row even when it failed, so the
    // window is ended before the next init starts a new one.
    void cleanup() { fixture_.End(); }

    // A slot named with _data fills the table of rows that the slot of the same name reads with
    // QFETCH, and the test runs once per row.
    void loadAppliesUnderTheLoadingCaption();
    void loadedRadiusMeetsItsBar_data();
    void loadedRadiusMeetsItsBar();
    void loadingTheSettingsFileRestoresEverything();
    void loadWithoutKeysGivesDefaults();
    void loadRefusesWhatIsNoParameterFile_data();
    void loadRefusesWhatIsNoParameterFile();
    void commandLineGivesWhatTheLoadGives_data();
    void commandLineGivesWhatTheLoadGives();
    void commandLineFailsWhereTheLoadFails_data();
    void commandLineFailsWhereTheLoadFails();
    void loadCancelledOrUnreadableChangesNothing();
    void saveNamesAndEntries_data();
    void saveNamesAndEntries();
    void saveKeepsOtherEntries();
    void saveStopsAtATextThatIsNoNumber();
    void savedAndLoadedComesBackAsSaved_data();
    void savedAndLoadedComesBackAsSaved();

    void saveImages_data();
    void saveImages();
    void saveCancelledWritesNothing();
    void dialogsStartFromTheLastChoice();
    void failedSaveRestoresTheCursor_data();
    void failedSaveRestoresTheCursor();
    void savePSTHData();
    void clipboard();

private:
    // Only valid between a successful Start in init and End in cleanup, while the fixture holds a
    // window.
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    // Queues one reply for the fake file dialogs, which take replies in order, one per request. A
    // command triggered with nothing queued is treated as cancelled. The filter index counts from
    // 1, the first filter.
    void Answer(const QString& name, int filterIndex = 1)
    {
        fixture_.dialogs->answers << FakeDialogs::Answer{name, filterIndex};
    }

    WindowFixture fixture_;
    // A fresh folder for each test's files.
    std::unique_ptr<QTemporaryDir> folder_;
    // Looks up folder_ at every call instead of holding the directory, so files_ keeps pointing at
    // the current folder after init replaces it.
    struct Files {
        TestFileCommands* test;
        QString filePath(const QString& name) const { return test->folder_->filePath(name); }
        QString path() const { return test->folder_->path(); }
    } files_{this};
};

// The folder is made before the window starts. Reassigning the unique_ptr destroys the previous
// QTemporaryDir, which by default removes that folder and the files an earlier test left in it.
void TestFileCommands::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    fixture_.Begin();
    QVERIFY(fixture_.Start());
}

// ---------------------------------------------------------------- load

void TestFileCommands::loadAppliesUnderTheLoadingCaption()
{
    // Checks the whole load path: one open request with the text filter, the caption while values
    // are applied, the caption restored afterwards, and which page and picture follow from the
    // file.
    TNeuronModelMainForm& form = Form();
    // A stimulus that misses the field brings up the PSTH computation's
    // message in the middle of the apply, where the caption is looked at.
    const QString path = files_.filePath("far.txt");
    // Offsets of ±240 with a radius of 3 place the spot where the message is raised, and
    // ActivePage=3 should leave the PSTH sheet showing.
    QVERIFY(Write(path, "[Stimulus]\nStimulusXOffset=240\nStimulusYOffset=-240\nRadiusOfStimulus=3\n"
                        "[NeuronModelDemo]\nActivePage=3\n"));
    QString captionDuring;
    // Records the caption at the moment a message box is asked for, which happens in the middle of
    // the apply and not after it.
    fixture_.dialogs->onMessage = [&](const QString&) { captionDuring = form.windowTitle(); };
    Answer(path);
    form.menuLoadNeuronParameters->trigger();

    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QVERIFY(!fixture_.dialogs->requests[0].save);
    // The filter is written as description and pattern pairs, each followed by '|'.
    QCOMPARE(fixture_.dialogs->requests[0].filter, QString("TXT file (*.txt)|*.txt|"));
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    QCOMPARE(captionDuring, QString("Loading... Tessivo"));
    QCOMPARE(form.windowTitle(), QString("Tessivo"));
    QCOMPARE(form.State.StimulusXOffset, 240.0);
    QCOMPARE(form.StimulusYOffsetEdit->Text(), QString("-240"));
    QCOMPARE(form.State.ActivePage, 3);
    QCOMPARE(form.NeuronPageControl->ActivePage(), form.PSTHTabSheet);
    // Because page 3 is active, the output image must be the PSTH buffer as rendered, not the
    // stimulus picture.
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->PSTHImage));
}

void TestFileCommands::commandLineGivesWhatTheLoadGives_data()
{
    // The first column is the file given to both the window and the command line. The second
    // lists, in the order they appear on stderr, the values the command line reports as changed.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("changed");

    QTest::addRow("spontaneous activity far above its bar") << QByteArray("[PSTH]\nSpontaneousActivity=1E308\n")
                                                            << QStringList{"SpontaneousActivity 1E308 is taken as 100"};
    QTest::addRow("decay far below its bar") << QByteArray("[ReceptiveField]\nExponentialDecay=-100\n")
                                             << QStringList{"ExponentialDecay -100 is taken as 0"};
    QTest::addRow("soma far away") << QByteArray("[ReceptiveField]\nDistanceToSoma=1E308\n")
                                   << QStringList{"DistanceToSoma 1E308 is taken as 50"};
    QTest::addRow("time scale next to nothing")
        << QByteArray("[PSTH]\nTimeScale=1E-300\n") << QStringList{"TimeScale 1E-300 is taken as 0.001"};
    // The radius bar starts at 36, so 36.5 keeps its fraction. With 40.5 the bar moves to 40, and
    // its new position is then written back as the radius, which is why the change is reported.
    QTest::addRow("radius where its bar already stands")
        << QByteArray("[Stimulus]\nRadiusOfStimulus=36.5\n") << QStringList{};
    QTest::addRow("radius that moves its bar")
        << QByteArray("[Stimulus]\nRadiusOfStimulus=40.5\n") << QStringList{"RadiusOfStimulus 40.5 is taken as 40"};
    // Values outside what a control accepts are replaced, as here: a distance of -5 becomes 1 and
    // an unknown stimulus type 7 becomes 1. Both are reported.
    QTest::addRow("repaired values") << QByteArray("[ReceptiveField]\nDistanceToSoma=-5\n[Stimulus]\nStimulusType=7\n")
                                     << QStringList{"DistanceToSoma -5 is taken as 1", "StimulusType 7 is taken as 1"};
    QTest::addRow("grating beyond every range")
        << QByteArray("[Stimulus]\nStimulusType=2\nStimulusXOffset=1E308\nStimulusYOffset=-1E308\n"
                      "StimulusRotationAngle=270\nRadiusOfStimulus=12.25\n"
                      "[CircularStimulusExperiment]\n"
                      "end_PSTH_circular_stimulus_of_variable_radius_experiment=2147483647\n")
        << QStringList{"RadiusOfStimulus 12.25 is taken as 12", "StimulusXOffset 1E308 is taken as 250",
                       "StimulusYOffset -1E308 is taken as -250", "StimulusRotationAngle 270 is taken as 180"};
    // The fields show 15 significant digits, and the field generation reads
    // them back: the speed computes as 11.1234567890123.
    QTest::addRow("more digits than a field shows")
        << QByteArray("[ReceptiveField]\nParameter1=11.123456789012345\nDistanceToSoma=18.000000000000004\n")
        << QStringList{"DistanceToSoma 18.000000000000004 is taken as 18",
                       "Parameter1 11.123456789012345 is taken as 11.1234567890123"};
    // The grating is generated when its button is checked, with the offsets
    // not yet clamped by their bars; the PSTH then with the clamped ones.
    QTest::addRow("grating generated before its bars clamp")
        << QByteArray("[Stimulus]\nStimulusType=2\nStimulusXOffset=400.5\nRadiusOfStimulus=1.5\n"
                      "InvertedStimulus=5\n[CircularStimulusExperiment]\n"
                      "begin_PSTH_circular_stimulus_of_variable_radius_experiment=50\n"
                      "end_PSTH_circular_stimulus_of_variable_radius_experiment=20\n")
        << QStringList{"RadiusOfStimulus 1.5 is taken as 1", "StimulusXOffset 400.5 is taken as 250",
                       "InvertedStimulus 5 is taken as 1"};
}

void TestFileCommands::commandLineFailsWhereTheLoadFails_data()
{
    // Each row makes the load fail at a different step of the apply, from a stimulus click before
    // the bars up to the PSTH computation after them, so that the comparison of partial state
    // below covers several stopping points.
    QTest::addColumn<QByteArray>("file");
    // At the stimulus type's click, before any bar is set.
    QTest::addRow("grating of width 0 at its click")
        << QByteArray("[Stimulus]\nStimulusType=2\nRadiusOfStimulus=0\nStimulusXOffset=300\n");
    // At the inversion box's click.
    QTest::addRow("period 0 at the inversion's click")
        << QByteArray("[ReceptiveField]\nParameter2=0\n[Stimulus]\nInvertedStimulus=1\n");
    // At the PSTH computation, after every bar.
    QTest::addRow("speed 0 at the PSTH") << QByteArray(
        "[ReceptiveField]\nParameter1=0\n[Stimulus]\nStimulusXOffset=300\n");
    // The radius bar moves 0.5 to 0 only after the grating's click.
    QTest::addRow("grating whose bar takes its width")
        << QByteArray("[Stimulus]\nStimulusType=2\nRadiusOfStimulus=0.5\nStimulusYOffset=-300\n");
}

// An error part way through the application ends the load and the command
// line alike, with the same message, at the same step: the values set
// before it are the same, those after it are not yet taken.
void TestFileCommands::commandLineFailsWhereTheLoadFails()
{
    QFETCH(QByteArray, file);
    TNeuronModelMainForm& form = Form();
    const QString path = files_.filePath("params.txt");
    QVERIFY(Write(path, file));
    Answer(path);
    // Clearing first means the single message counted below comes from this load alone.
    fixture_.dialogs->messages.clear();
    form.menuLoadNeuronParameters->trigger();
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    const QString error = fixture_.dialogs->messages[0];

    // Repeats the load without a window: the file is read into a fresh state, and the same
    // application steps run from the start-up control positions. The run must throw with exactly
    // the text the window showed.
    tessivo::ModelState state;
    tessivo::ModelImages images(&tessivo::PlotPainter());
    tessivo::Simulation simulation(state, images);
    const tessivo::IniStore store = tessivo::IniStore::FromText(ReadAll(path).toStdString());
    tessivo::ReadParameters(store, state, form.DecimalSeparator);
    tessivo::ParameterApplication application(simulation, state, form.DecimalSeparator,
                                              tessivo::ControlStands::Startup());
    try {
        application.Run();
        QFAIL("the application went through");
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
    // After the throw, every parameter must equal the window's, except ActivePage, which only the
    // window keeps. This shows that both paths stopped at the same step with the same values
    // taken.
    for (const tessivo::Parameter& p : tessivo::Parameters())
        QVERIFY2(p.ValueIn(state) == p.ValueIn(form.State) || p.integerValue == &tessivo::ModelParameters::ActivePage,
                 p.key);

    std::ostringstream out, err;
    // The command line with the same file must exit with status 1 and print the window's error
    // text somewhere on stderr.
    const int status =
        tessivo::batch::Run({"--params", path.toStdString(), "--out", files_.filePath("failed").toStdString()}, out,
                            err, form.DecimalSeparator);
    QCOMPARE(status, 1);
    QVERIFY(QString::fromStdString(err.str()).contains(error));
}

// The command line's --params gives the model what loading the same file
// gives it in a window showing the start-up defaults, and names each value
// that differs from the file's.
void TestFileCommands::commandLineGivesWhatTheLoadGives()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, changed);
    TNeuronModelMainForm& form = Form();
    const QString path = files_.filePath("params.txt");
    QVERIFY(Write(path, file));
    Answer(path);
    // The window loads the file first, so form.State holds the reference values and the PSTH that
    // the run's output is compared against.
    form.menuLoadNeuronParameters->trigger();

    std::ostringstream out, err;
    const QString results = files_.filePath("run");
    const int status = tessivo::batch::Run({"--params", path.toStdString(), "--out", results.toStdString()}, out, err,
                                           form.DecimalSeparator);
    QCOMPARE(status, 0);

    tessivo::ModelState run;
    // The run writes its own parameters.txt into the --out folder. Reading it back into a fresh
    // state gives the values the run used.
    tessivo::LoadParameterFile((results + "/parameters.txt").toStdString(), run, form.DecimalSeparator);
    using P = tessivo::ModelParameters;
    for (const tessivo::Parameter& p : tessivo::Parameters()) {
        // Of the window alone.
        if (p.integerValue == &P::ActivePage)
            continue;
        QVERIFY2(p.ValueIn(run) == p.ValueIn(form.State), p.key);
    }
    // The same values, so the same PSTH to the last digit.
    QCOMPARE(ReadAll(results + "/psth.txt"),
             QByteArray::fromStdString(
                 tessivo::PSTHText(form.State.PSTH, tessivo::PSTHTextForm::Comma, form.DecimalSeparator)));
    QStringList said;
    // Keeps only the report lines and, from each, the text after the first ": " up to ", as the
    // window". This leaves a phrase such as "RadiusOfStimulus 40.5 is taken as 40" to compare with
    // the row.
    for (const QString& line : QString::fromStdString(err.str()).split('\n'))
        if (line.contains(" is taken as "))
            said << line.section(": ", 1).section(", as the window", 0, 0);
    QCOMPARE(said, changed);
}

void TestFileCommands::loadedRadiusMeetsItsBar_data()
{
    QTest::addColumn<int>("barBefore");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("text");
    QTest::addRow("bar moves") << 30 << 36.0 << "36";
    QTest::addRow("bar already there") << 36 << 36.5 << "36.5";
}

// The loaded radius 36.5 ends with the bar at 36 in both rows. When the bar had to move there from
// 30, its position overwrites the radius as 36. When it was already at 36, the value keeps its
// fraction.
void TestFileCommands::loadedRadiusMeetsItsBar()
{
    QFETCH(int, barBefore);
    QFETCH(double, radius);
    QFETCH(QString, text);
    TNeuronModelMainForm& form = Form();
    form.RadiusOfStimulusTrackBar->SetPosition(barBefore);
    const QString path = files_.filePath("radius.txt");
    QVERIFY(Write(path, "[Stimulus]\nRadiusOfStimulus=36.5\n"));
    Answer(path);
    form.menuLoadNeuronParameters->trigger();
    QCOMPARE(form.State.RadiusOfStimulus, radius);
    QCOMPARE(form.RadiusOfStimulusEdit->Text(), text);
    QCOMPARE(form.RadiusOfStimulusTrackBar->Position(), 36);
}

void TestFileCommands::loadingTheSettingsFileRestoresEverything()
{
    TNeuronModelMainForm& form = Form();
    const QString path = files_.filePath("neuron.ini");
    // A complete file with every section and key. None of its values are out of range, so no
    // message is expected. ActivePage=2 should select the stimulus sheet.
    QVERIFY(Write(path, "[NeuronModelDemo]\nActivePage=2\n\n"
                        "[ReceptiveField]\nRadiusOfReceptiveField=50\nDistanceToSoma=20\n"
                        "ExponentialDecay=0.04\nParameter1=12\nParameter2=14\n\n"
                        "[Stimulus]\nRadiusOfStimulus=40\nStimulusXOffset=-10\nStimulusYOffset=15\n"
                        "StimulusType=2\nStimulusRotationAngle=45\nInvertedStimulus=1\n\n"
                        "[PSTH]\nSpontaneousActivity=25\nTimeScale=0.5\n\n"
                        "[CircularStimulusExperiment]\nturn_off_signal_PSTH_response=7\n"
                        "begin_PSTH_circular_stimulus_of_variable_radius_experiment=5\n"
                        "end_PSTH_circular_stimulus_of_variable_radius_experiment=40\n"));
    Answer(path);
    form.menuLoadNeuronParameters->trigger();
    const tessivo::ModelState& s = form.State;
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    QCOMPARE(s.ActivePage, 2);
    QCOMPARE(form.NeuronPageControl->ActivePage(), form.StimulusTabSheet);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->StimulusImage));
    QCOMPARE(s.DistanceToSoma, 20.0);
    QCOMPARE(s.ExponentialDecay, 0.04);
    QCOMPARE(s.Parameter1, 12.0);
    QCOMPARE(s.Parameter2, 14.0);
    QCOMPARE(s.RadiusOfStimulus, 40.0);
    QCOMPARE(s.StimulusXOffset, -10.0);
    QCOMPARE(s.StimulusYOffset, 15.0);
    QCOMPARE(s.StimulusType, 2);
    QCOMPARE(s.StimulusRotationAngle, 45.0);
    QCOMPARE(s.InvertedStimulus, 1);
    QCOMPARE(s.SpontaneousActivity, 25.0);
    QCOMPARE(s.TimeScale, 0.5);
    QCOMPARE(s.PSTHBegin, 5);
    QCOMPARE(s.PSTHEnd, 40);
    QCOMPARE(form.PSTHendLabeledEdit->Text(), QString("40"));
    // Computed afresh: the field's radius and the switch-off bin are results.
    QCOMPARE(form.RadiusOfReceptiveFieldEdit->Text(), QString::number(s.RadiusOfReceptiveField));
    // The end bar's maximum follows the switch-off bin computed from the loaded values. That bin
    // exceeding 40 is what lets the loaded end of 40 stand unclamped.
    QCOMPARE(form.PSTHendTrackBar->Max(), s.StimulusOffBin);
    QVERIFY(s.StimulusOffBin > 40);
}

void TestFileCommands::loadWithoutKeysGivesDefaults()
{
    TNeuronModelMainForm& form = Form();
    const QString path = files_.filePath("some.txt");
    // A first load sets Parameter1 to 7, so the later loads must move it away from a loaded value,
    // not merely leave a default in place.
    QVERIFY(Write(path, "[ReceptiveField]\nParameter1=7\nDistanceToSoma=25\n"));
    Answer(path);
    form.menuLoadNeuronParameters->trigger();
    QCOMPARE(form.State.Parameter1, 7.0);

    // A name that leads to no file, and a file of the sections alone.
    const QString sectionsOnly = files_.filePath("sections.txt");
    QVERIFY(Write(sectionsOnly, "[ReceptiveField]\n[Stimulus]\n"));
    // A name with no file behind it and a file holding only section headers are both loaded
    // without a message. Every key they lack takes its default.
    for (const QString& name : {files_.filePath("missing.txt"), sectionsOnly}) {
        // Reset on each pass so that the default seen afterwards must come from that pass's load.
        form.State.Parameter1 = 7;
        Answer(name);
        form.menuLoadNeuronParameters->trigger();
        QCOMPARE(form.State.Parameter1, tessivo::DefaultParameter1);
        QCOMPARE(form.State.DistanceToSoma, tessivo::DefaultDistanceToSoma);
        // The edits show the defaults as text: speed 11 and distance to soma 18.
        QCOMPARE(form.SpeedEdit->Text(), QString("11"));
        QCOMPARE(form.DistanceToSomaEdit->Text(), QString("18"));
    }
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestFileCommands::loadRefusesWhatIsNoParameterFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");

    // Builds a small real PNG in memory as binary content. QVERIFY inside a _data slot aborts the
    // whole table if encoding fails.
    QByteArray png;
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
    }
    QTest::addRow("picture") << png << "it is not plain text.";
    QTest::addRow("prose") << QByteArray("Dear reader,\n\nthese are the notes of Tuesday.\n")
                           << "line 1 is neither a [section] nor a key=value line.";
    // An equals sign on a later line does not help: the first line already has neither form.
    QTest::addRow("words with an equals sign")
        << QByteArray("just some words\nno = sections\n") << "line 1 is neither a [section] nor a key=value line.";
    // Valid key=value syntax, but without any of the five known sections, so it is still refused.
    QTest::addRow("another program's settings") << QByteArray("[Window]\nWidth=640\n")
                                                << "it has none of the sections ReceptiveField, Stimulus, PSTH, "
                                                   "CircularStimulusExperiment and NeuronModelDemo.";
}

// A file that is not a parameter file is refused with a message and changes
// nothing: no parameter, no field, no picture, no caption.
void TestFileCommands::loadRefusesWhatIsNoParameterFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    TNeuronModelMainForm& form = Form();
    // Puts the window into a state that differs from start-up in both a field and the model, then
    // takes a snapshot of all parameters as text, the off bin and the shown picture, so any change
    // the refused load made would show.
    form.SpeedEdit->SetText("7");
    form.State.Parameter1 = 7;
    form.State.ActivePage = 1;
    const std::string before = tessivo::session::ParameterFileText(form.State, '.');
    const int offBinBefore = form.State.StimulusOffBin;
    const QImage shown = form.OutputImage->Picture();
    const QString path = files_.filePath("chosen.txt");
    QVERIFY(Write(path, content));
    QString captionDuring;
    fixture_.dialogs->onMessage = [&](const QString&) { captionDuring = form.windowTitle(); };
    Answer(path);
    form.menuLoadNeuronParameters->trigger();

    QCOMPARE(fixture_.dialogs->messages, QStringList{"This is not a parameter file: " + why});
    // The caption never took the "Loading... " prefix, so the refusal comes before the apply
    // begins.
    QCOMPARE(captionDuring, QString("Tessivo"));
    QCOMPARE(form.windowTitle(), QString("Tessivo"));
    QCOMPARE(tessivo::session::ParameterFileText(form.State, '.'), before);
    QCOMPARE(form.State.StimulusOffBin, offBinBefore);
    QCOMPARE(form.SpeedEdit->Text(), QString("7"));
    QCOMPARE(form.DistanceToSomaEdit->Text(), QString("18"));
    QCOMPARE(form.OutputImage->Picture(), shown);
}

void TestFileCommands::loadCancelledOrUnreadableChangesNothing()
{
    TNeuronModelMainForm& form = Form();
    form.State.Parameter1 = 7;
    form.SpeedEdit->SetText("7");
    form.State.ActivePage = 1;
    form.MenuAbout->trigger();

    form.menuLoadNeuronParameters->trigger(); // no answer: cancelled
    // A folder is no file to read.
    Answer(files_.path());
    form.menuLoadNeuronParameters->trigger();
    QCOMPARE(fixture_.dialogs->requests.size(), 2);
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    QVERIFY(fixture_.dialogs->messages[0].contains(files_.path()));
    // Nor are a pipe nobody writes to, a device or a file the kernel makes
    // up: each is refused at once with its reason, none is waited on.
    const QString pipe = files_.filePath("pipe.txt");
    // Creates a FIFO that no process opens for writing. If the load tried to read it, it would
    // block, so reaching the next checks shows it is refused first.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QList<QPair<QString, QString>> refused = {
        {pipe, "It is a pipe that no program writes to."},
        {"/dev/zero", "It is a device, not a file."},
        {"/proc/self/status", "It is a file the system makes up"},
    };
    for (const auto& [name, reason] : refused) {
        Answer(name);
        form.menuLoadNeuronParameters->trigger();
        // Each message must hold the quoted name, then ". ", then its reason; the full message is
        // printed if the check fails.
        QVERIFY2(fixture_.dialogs->messages.last().contains("\"" + name + "\". " + reason),
                 qPrintable(fixture_.dialogs->messages.last()));
    }
    // One message per refused name plus the folder's; the cancelled first load added none.
    QCOMPARE(fixture_.dialogs->messages.size(), 1 + refused.size());
    QCOMPARE(form.State.Parameter1, 7.0);
    QCOMPARE(form.SpeedEdit->Text(), QString("7"));
    QCOMPARE(form.NeuronPageControl->ActivePage(), form.AboutTabSheet);
    QCOMPARE(form.windowTitle(), QString("Tessivo"));
}

// ---------------------------------------------------------------- save

void TestFileCommands::saveNamesAndEntries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Whatever extension is typed is replaced by .txt, or .txt is added when there is none. A
    // leading dot counts as part of the name, and a dot in a folder name is not an extension.
    QTest::addRow("other extension") << "params.ini"
                                     << "params.txt";
    QTest::addRow("no extension") << "params"
                                  << "params.txt";
    QTest::addRow("leading dot") << ".params"
                                 << ".params.txt";
    QTest::addRow("dotted folder") << "v1.2/params"
                                   << "v1.2/params.txt";
}

void TestFileCommands::saveNamesAndEntries()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TNeuronModelMainForm& form = Form();
    // The dotted folder must exist beforehand, since that row writes into it.
    QDir(files_.path()).mkpath("v1.2");
    form.PeriodEdit->SetText("13.5"); // the text as shown, not the parameter
    Answer(files_.filePath(typed));
    form.menuSaveNeuronParameters->trigger();

    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QVERIFY(fixture_.dialogs->requests[0].save);
    QCOMPARE(fixture_.dialogs->requests[0].filter, QString("TXT file (*.txt)|*.txt|"));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    const QString text = QString::fromUtf8(ReadAll(files_.filePath(written)));
    const QStringList lines = text.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // Fixes the whole written file: section order, key order within each section, and the start-up
    // values. Both the two flag keys and StimulusType are present. Empty lines are dropped, and
    // CRLF or LF endings are both accepted.
    QCOMPARE(lines, (QStringList{"[ReceptiveField]",
                                 "RadiusOfReceptiveField=106",
                                 "ExponentialDecay=0.05",
                                 "DistanceToSoma=18",
                                 "Parameter1=11",
                                 "Parameter2=13.5",
                                 "[Stimulus]",
                                 "CircularStimulus=1",
                                 "GratingStimulus=0",
                                 "RadiusOfStimulus=36",
                                 "StimulusXOffset=0",
                                 "StimulusYOffset=30",
                                 "RotationOfStimulus=0",
                                 "InvertedStimulus=0",
                                 "StimulusType=1",
                                 "StimulusRotationAngle=0",
                                 "[PSTH]",
                                 "SpontaneousActivity=30",
                                 "TimeScale=0.3",
                                 "[NeuronModelDemo]",
                                 "ActivePage=1",
                                 "[CircularStimulusExperiment]",
                                 "begin_PSTH_circular_stimulus_of_variable_radius_experiment=0",
                                 "end_PSTH_circular_stimulus_of_variable_radius_experiment=30"}));
    // Saving changes nothing.
    QCOMPARE(form.State.Parameter2, 13.0);
}

void TestFileCommands::saveKeepsOtherEntries()
{
    TNeuronModelMainForm& form = Form();
    const QString path = files_.filePath("kept.txt");
    // An existing file holding a section of its own, a grating, and an extra section the program
    // does not know.
    QVERIFY(Write(path, "[Stimulus]\nStimulusType=2\nRadiusOfStimulus=99\n\n[Notes]\nwho=me\n"));
    form.SpeedEdit->SetText("12");
    Answer(path);
    form.menuSaveNeuronParameters->trigger();
    const QByteArray written = ReadAll(path);
    // The spot the window shows replaces the file's grating, in its place.
    QVERIFY(written.startsWith("[Stimulus]\nStimulusType=1\nRadiusOfStimulus=36\n"));
    QVERIFY(written.contains("RadiusOfStimulus=36"));
    QVERIFY(!written.contains("RadiusOfStimulus=99"));
    QVERIFY(written.contains("[Notes]"));
    QVERIFY(written.contains("who=me"));
    // The speed edit's text 12 is saved as Parameter1, even though the model was never given it.
    QVERIFY(written.contains("Parameter1=12"));
}

void TestFileCommands::saveStopsAtATextThatIsNoNumber()
{
    TNeuronModelMainForm& form = Form();
    form.SpeedEdit->SetText("abc");
    const QString path = files_.filePath("broken.txt");
    Answer(path);
    form.menuSaveNeuronParameters->trigger();
    // The text that cannot be read as a number is named in the one message.
    QCOMPARE(fixture_.dialogs->messages, QStringList{"\"abc\" is an invalid float"});
    const QByteArray written = ReadAll(path);
    // The file is left written up to the failing entry: DistanceToSoma, which comes before
    // Parameter1, is there, while Parameter1 and Parameter2 after it are not.
    QVERIFY(written.contains("DistanceToSoma=18"));
    QVERIFY(!written.contains("Parameter1"));
    QVERIFY(!written.contains("Parameter2"));
    // The window goes on.
    form.SpeedEdit->SetText("11");
    Answer(path);
    form.menuSaveNeuronParameters->trigger();
    // With a valid speed, the next save reaches the PSTH section and adds no message.
    QVERIFY(ReadAll(path).contains("TimeScale=0.3"));
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
}

// What a window showed when its parameters were saved comes back when they
// are loaded into a window that has since changed everything.
void TestFileCommands::savedAndLoadedComesBackAsSaved_data()
{
    QTest::addColumn<bool>("grating");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    // Each row gives the stimulus kind, the rotation bar position, the page index to show, and the
    // PSTH begin and end bar positions. Page 4 is About.
    QTest::addRow("grating at 45 on the stimulus page") << true << 45 << 1 << 0 << 30;
    QTest::addRow("grating at 135 on the PSTH page") << true << 135 << 3 << 4 << 20;
    QTest::addRow("spot on the experiment page") << false << 0 << 2 << 10 << 11;
    QTest::addRow("spot whose hidden angle is 90, field page") << false << 90 << 0 << 0 << 0;
    QTest::addRow("grating at 180, About after the PSTH page") << true << 180 << 4 << 2 << 25;
}

void TestFileCommands::savedAndLoadedComesBackAsSaved()
{
    QFETCH(bool, grating);
    QFETCH(int, angle);
    QFETCH(int, pageIndex);
    QFETCH(int, begin);
    QFETCH(int, end);
    TNeuronModelMainForm& form = Form();
    // The grating is chosen before the rotation is set, so a spot row still carries an angle that
    // is hidden behind the spot.
    form.GratingStimulusRadioButton->click();
    form.RotationOfStimulusTrackBar->SetPosition(angle);
    if (!grating)
        form.CircularStimulusRadioButton->click();
    form.PSTHbeginTrackBar->SetPosition(begin);
    form.PSTHendTrackBar->SetPosition(end);
    // About keeps the page before it.
    form.NeuronPageControl->setCurrentIndex(pageIndex == 4 ? 3 : pageIndex);
    form.NeuronPageControl->setCurrentIndex(pageIndex);
    // Read from the model after the page switch, because for the About row the saved page is not
    // 4.
    const int savedPage = form.State.ActivePage;
    const QString path = files_.filePath("lesson.txt");
    Answer(path);
    form.menuSaveNeuronParameters->trigger();
    QVERIFY(fixture_.dialogs->messages.isEmpty());

    // Everything else, then the load.
    form.ResetStimulusButton->click();
    form.ResetCircularExperimentButton->click();
    form.GratingStimulusRadioButton->click();
    form.RotationOfStimulusTrackBar->SetPosition(-77);
    form.NeuronPageControl->setCurrentIndex(pageIndex == 0 ? 1 : 0);
    Answer(path);
    form.menuLoadNeuronParameters->trigger();
    QVERIFY(fixture_.dialogs->messages.isEmpty());

    QCOMPARE(form.State.StimulusType, grating ? tessivo::GratingStimulus : tessivo::CircularStimulus);
    QCOMPARE(form.GratingStimulusRadioButton->Checked(), grating);
    QCOMPARE(form.State.StimulusRotationAngle, double(angle));
    QCOMPARE(form.RotationOfStimulusEdit->Text(), QString::number(angle));
    QCOMPARE(form.State.ActivePage, savedPage);
    QCOMPARE(form.NeuronPageControl->ActivePageIndex(), pageIndex == 4 ? 3 : pageIndex);
    QCOMPARE(form.State.PSTHBegin, begin);
    QCOMPARE(form.State.PSTHEnd, end);
    QCOMPARE(form.PSTHendLabeledEdit->Text(), QString::number(end));
}

// ---------------------------------------------------------------- export

void TestFileCommands::saveImages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    // The filter index picks the format and the extension. A typed extension is replaced, as .png
    // becomes .jpg, and index 7, which matches no filter, saves as BMP.
    QTest::addRow("field as PNG") << "MenuSaveNeuronReceptiveFieldImage" << 1 << "picture"
                                  << "picture.png" << QByteArray("png");
    QTest::addRow("stimulus as JPEG") << "MenuSaveStimulusImage" << 2 << "picture.png"
                                      << "picture.jpg" << QByteArray("jpeg");
    QTest::addRow("PSTH as BMP") << "MenuSavePSTHimage" << 3 << "picture"
                                 << "picture.bmp" << QByteArray("bmp");
    QTest::addRow("unknown filter as BMP") << "MenuSavePSTHimage" << 7 << "plot.jpg"
                                           << "plot.bmp" << QByteArray("bmp");
}

void TestFileCommands::saveImages()
{
    QFETCH(QString, command);
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    TNeuronModelMainForm& form = Form();
    // The name is matched against "Receptive" before "Stimulus", and every other command falls
    // back to the PSTH buffer.
    const tessivo::ImageBuffer* image = command.contains("Receptive")  ? &form.Images->ReceptiveFieldImage
                                        : command.contains("Stimulus") ? &form.Images->StimulusImage
                                                                       : &form.Images->PSTHImage;
    // A preview on the output image is not part of what is saved.
    form.NeuronPageControl->setCurrentIndex(1);
    form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, {}, 250, 220);

    Answer(files_.filePath(typed), filterIndex);
    // The menu item is found by its object name, which is why the rows give the member names as
    // strings.
    form.findChild<tessivo::tk::MenuItem*>(command)->trigger();
    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QCOMPARE(fixture_.dialogs->requests[0].filter, QString(tessivo::kImageFileFilter));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    // No busy cursor may be left pushed after the save.
    QVERIFY(!QApplication::overrideCursor());

    QImageReader reader(files_.filePath(written));
    QCOMPARE(reader.format(), format);
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(500, 500));
    // JPEG is lossy, so only its format and size are checked, not its pixels.
    if (format != "jpeg")
        QCOMPARE(AsRgb(saved), AsRgb(tessivo::ToQImage(*image)));
    // The dialog keeps the filter index that was chosen, which the next save starts from.
    QCOMPARE(form.SaveDialog->FilterIndex, filterIndex);
}

void TestFileCommands::saveCancelledWritesNothing()
{
    TNeuronModelMainForm& form = Form();
    // Three commands with no queued answers, all cancelled.
    for (auto* item : {form.MenuSaveNeuronReceptiveFieldImage, form.MenuSavePSTHdata, form.menuSaveNeuronParameters})
        item->trigger();
    QCOMPARE(fixture_.dialogs->requests.size(), 3);
    // The folder must still be empty: not even an empty file was created.
    QCOMPARE(QDir(files_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// Each dialog comes back with the name and the filter chosen last in it;
// the save dialog is one for every save command, the open dialog its own.
void TestFileCommands::dialogsStartFromTheLastChoice()
{
    TNeuronModelMainForm& form = Form();
    QVERIFY(Write(files_.filePath("in.txt"), "[ReceptiveField]\nParameter1=11\n"));
    // Five requests follow: three saves that share one dialog, and two loads through the open
    // dialog.
    Answer(files_.filePath("picture"), 3);
    form.MenuSaveStimulusImage->trigger();
    Answer(files_.filePath("params.ini"));
    form.menuSaveNeuronParameters->trigger();
    form.MenuSavePSTHdata->trigger(); // cancelled: the choice stays
    Answer(files_.filePath("in.txt"));
    form.menuLoadNeuronParameters->trigger();
    form.menuLoadNeuronParameters->trigger(); // cancelled

    const QList<FileRequest>& asked = fixture_.dialogs->requests;
    QCOMPARE(asked.size(), 5);
    // The first save starts with no name.
    QCOMPARE(asked[0].fileName, QString());
    // The parameter save shows the image save's name and its filter index 3, even though its own
    // filter list differs.
    QCOMPARE(asked[1].fileName, files_.filePath("picture"));
    QCOMPARE(asked[1].filterIndex, 3);
    // The PSTH data save shows the name as typed, params.ini, and not the params.txt that was
    // written.
    QCOMPARE(asked[2].fileName, files_.filePath("params.ini"));
    QCOMPARE(asked[2].filterIndex, 1);
    QCOMPARE(asked[3].save, false);
    // The open dialog ignores every save choice; its first request starts empty.
    QCOMPARE(asked[3].fileName, QString());
    QCOMPARE(asked[4].fileName, files_.filePath("in.txt"));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestFileCommands::failedSaveRestoresTheCursor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addRow("image") << "MenuSaveStimulusImage";
    QTest::addRow("PSTH data") << "MenuSavePSTHdata";
}

void TestFileCommands::failedSaveRestoresTheCursor()
{
    QFETCH(QString, command);
    TNeuronModelMainForm& form = Form();
    auto* item = form.findChild<tessivo::tk::MenuItem*>(command);
    // A folder that cannot exist: its parent is a file.
    QVERIFY(Write(files_.filePath("blocker"), "x"));
    Answer(files_.filePath("blocker/out"));
    item->trigger();
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    // The message must name the failing path; the full message is printed if it does not.
    QVERIFY2(fixture_.dialogs->messages[0].contains(files_.filePath("blocker")),
             qPrintable(fixture_.dialogs->messages[0]));
    QVERIFY(!QApplication::overrideCursor());

    // The next save goes through.
    Answer(files_.filePath("out"));
    item->trigger();
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    QVERIFY(!QApplication::overrideCursor());
    // Exactly one file named out is created, with whatever extension the command adds.
    QCOMPARE(QDir(files_.path()).entryList({"out.*"}).size(), 1);
}

void TestFileCommands::savePSTHData()
{
    TNeuronModelMainForm& form = Form();
    // A typed .csv is replaced by .txt, as with the parameter files.
    Answer(files_.filePath("bins.csv"));
    form.MenuSavePSTHdata->trigger();
    QCOMPARE(fixture_.dialogs->requests[0].filter, QString("TXT file (*.txt)|*.txt|"));
    const QByteArray written = ReadAll(files_.filePath("bins.txt"));
    QVERIFY(written.endsWith("\r\n"));
    const QList<QByteArray> lines = written.split('\n');
    // 1024 bins, each line ending in CRLF, so splitting on '\n' leaves an empty piece after the
    // last line.
    QCOMPARE(lines.size(), 1025); // 1024 lines, each ended
    // Each line is the bin index, a comma and a space, then the value; the first and last bins
    // read 30.
    QCOMPARE(lines[0], QByteArray("0, 30\r"));
    QCOMPARE(lines[1023], QByteArray("1023, 30\r"));
    // Bin 100 is checked against its own formatting with '.', independently of the whole-text
    // check on the next line.
    QCOMPARE(lines[100], "100, " + QByteArray::fromStdString(tessivo::FormatDecimal(form.State.PSTH[100], '.')) + "\r");
    QCOMPARE(written, QByteArray::fromStdString(tessivo::PSTHText(form.State.PSTH, tessivo::PSTHTextForm::Comma, '.')));
}

void TestFileCommands::clipboard()
{
    TNeuronModelMainForm& form = Form();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Each copy command is paired with the buffer it should place on the clipboard.
    const QList<QPair<tessivo::tk::MenuItem*, const tessivo::ImageBuffer*>> commands = {
        {form.MenuCopyNeuronFieldImage, &form.Images->ReceptiveFieldImage},
        {form.MenuCopyStimulusImage, &form.Images->StimulusImage},
        {form.MenuCopyPSTHImage, &form.Images->PSTHImage},
    };
    for (const auto& [item, image] : commands) {
        item->trigger();
        // The clipboard is read after each trigger, so every command must replace the image the
        // previous one put there.
        QCOMPARE(AsRgb(clipboard->image()), AsRgb(tessivo::ToQImage(*image)));
    }
    form.MenuCopyPSTHData->trigger();
    const QString text = clipboard->text();
    QCOMPARE(text, QString::fromStdString(tessivo::PSTHText(form.State.PSTH, tessivo::PSTHTextForm::Tab, '.')));
    // The tab form puts a tab and a space between index and value, and ends each line with CRLF;
    // 1024 line ends, one per bin.
    QVERIFY(text.startsWith("0\t 30\r\n1\t 30\r\n"));
    QCOMPARE(text.count("\r\n"), 1024);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

// Provides main, which calls initMain, creates the application object and runs every test slot in
// declaration order.
QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
