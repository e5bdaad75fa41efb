// One parameter file, loaded three ways: by the window's menu, by the
// command line's --params and by the browser page's load (its C functions,
// built natively; the browser build is held to these by the page's own
// equality test). All three run the model's one parameter application, so
// they end with the same parameters, the same PSTH to the last bit and the
// same error.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "base/same_bits.h"
#include "batch/batch.h"
#include "files/export.h"
#include "files/parameter_file.h"
#include "model/model_state.h"
#include "model/parameters.h"
#include "web/api/tessivo_api.h"

#include <QTemporaryDir>

#include <sstream>
#include <vector>

using tessivo::SameBits;

Q_DECLARE_METATYPE(std::string)

namespace {

bool Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page as it comes up: every group at its defaults, computed.
void StartPage()
{
    for (const char* group : {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"})
        tessivo_reset(group);
    tessivo_compute();
}

} // namespace

class TestLoadAgreement : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        UseOffscreenWithoutDisplay();
        qputenv("LC_ALL", "C");
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init()
    {
        fixture_.Begin();
        QVERIFY(folder_.isValid());
        QVERIFY(fixture_.Start());
    }
    void cleanup() { fixture_.End(); }

    void windowCommandLineAndPageAgree_data();
    void windowCommandLineAndPageAgree();
    void startUpLoadAndCommandLineAgree_data();
    void startUpLoadAndCommandLineAgree();

private:
    WindowFixture fixture_;
    QTemporaryDir folder_;
};

void TestLoadAgreement::windowCommandLineAndPageAgree_data()
{
    QTest::addColumn<QByteArray>("file");
    // A member and the value all three must end with; empty: none checked.
    QTest::addColumn<std::string>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");

    // The receptive-field generation reads its inputs back from the fields,
    // which show 15 significant digits.
    QTest::addRow("more digits than a field shows")
        << QByteArray("[ReceptiveField]\nParameter1=11.123456789012345\nDistanceToSoma=18.000000000000004\n")
        << std::string("Parameter1") << 11.1234567890123 << QString();
    // The grating is generated when its button is checked, before the
    // offset's bar clamps the offset; the PSTH with the clamped one.
    QTest::addRow("grating generated before its bars clamp")
        << QByteArray("[Stimulus]\nStimulusType=2\nStimulusXOffset=400.5\nStimulusYOffset=-300\n"
                      "RadiusOfStimulus=1.5\nInvertedStimulus=5\n[CircularStimulusExperiment]\n"
                      "begin_PSTH_circular_stimulus_of_variable_radius_experiment=50\n")
        << std::string("StimulusXOffset") << 250.0 << QString();
    // An error part way: at the grating's click, and at the PSTH.
    QTest::addRow("grating of width 0 at its click")
        << QByteArray("[Stimulus]\nStimulusType=2\nRadiusOfStimulus=0\nStimulusXOffset=300\n") << std::string() << 0.0
        << QString("Floating point division by zero");
    QTest::addRow("speed 0 at the PSTH") << QByteArray(
        "[ReceptiveField]\nParameter1=0\n[Stimulus]\nStimulusXOffset=300\n")
                                         << std::string("StimulusXOffset") << 250.0
                                         << QString("Floating point division by zero");
}

void TestLoadAgreement::windowCommandLineAndPageAgree()
{
    QFETCH(QByteArray, file);
    QFETCH(std::string, key);
    QFETCH(double, value);
    QFETCH(QString, error);
    TNeuronModelMainForm& form = *fixture_.form;
    QCOMPARE(form.DecimalSeparator, '.');
    const QString path = folder_.filePath("params.txt");
    QVERIFY(Write(path, file));

    // The window.
    fixture_.dialogs->answers << FakeDialogs::Answer{path, 1};
    fixture_.dialogs->messages.clear();
    form.menuLoadNeuronParameters->trigger();
    const QString windowError = fixture_.dialogs->messages.value(0);
    QCOMPARE(windowError, error);

    // The page.
    StartPage();
    QCOMPARE(tessivo_load(file.constData()), 0);
    if (!error.isEmpty())
        QCOMPARE(QString::fromUtf8(tessivo_message()), error);
    using P = tessivo::ModelParameters;
    for (const tessivo::Parameter& p : tessivo::Parameters()) {
        if (p.integerValue == &P::ActivePage)
            continue; // where the window opens
        QVERIFY2(SameBits(tessivo_get(p.key), p.ValueIn(form.State)), p.key);
    }
    const double* pagePSTH = tessivo_psth();
    for (int bin = 0; bin < tessivo_psth_length(); ++bin)
        QVERIFY2(SameBits(pagePSTH[bin], form.State.PSTH[size_t(bin)]), qPrintable(QString::number(bin)));
    if (!key.empty())
        QVERIFY2(SameBits(tessivo_get(key.c_str()), value), key.c_str());

    // The command line.
    std::ostringstream out, err;
    const QString results = folder_.filePath("run");
    const int status = tessivo::batch::Run({"--params", path.toStdString(), "--out", results.toStdString()}, out, err,
                                           form.DecimalSeparator);
    if (!error.isEmpty()) {
        QCOMPARE(status, 1);
        QVERIFY(QString::fromStdString(err.str()).contains(error));
        return;
    }
    QCOMPARE(status, 0);
    tessivo::ModelState run;
    tessivo::LoadParameterFile((results + "/parameters.txt").toStdString(), run, form.DecimalSeparator);
    for (const tessivo::Parameter& p : tessivo::Parameters()) {
        if (p.integerValue == &P::ActivePage)
            continue;
        QVERIFY2(SameBits(p.ValueIn(run), p.ValueIn(form.State)), p.key);
    }
    QCOMPARE(ReadAll(results + "/psth.txt"),
             QByteArray::fromStdString(
                 tessivo::PSTHText(form.State.PSTH, tessivo::PSTHTextForm::Comma, form.DecimalSeparator)));
}

// Files with values that no track bar holds, or that fall between a bar's
// steps: the window's start-up takes such a file as its settings just as its
// Load takes it in a window started with the defaults, and as the command
// line's --params takes it.
void TestLoadAgreement::startUpLoadAndCommandLineAgree_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("decay below its bar") << QByteArray("[ReceptiveField]\nExponentialDecay=-1\n");
    QTest::addRow("time scale below the bar's first step") << QByteArray("[PSTH]\nTimeScale=1E-7\n");
    QTest::addRow("distance between the first steps") << QByteArray("[ReceptiveField]\nDistanceToSoma=0.5\n");
    QTest::addRow("spontaneous activity between the first steps") << QByteArray("[PSTH]\nSpontaneousActivity=0.25\n");
    QTest::addRow("averaging range below 0")
        << QByteArray("[CircularStimulusExperiment]\nbegin_PSTH_circular_stimulus_of_variable_radius_experiment=-3\n"
                      "end_PSTH_circular_stimulus_of_variable_radius_experiment=-5\n");
    QTest::addRow("averaging end beyond the computed bins")
        << QByteArray("[PSTH]\nTimeScale=0.01\n[CircularStimulusExperiment]\n"
                      "end_PSTH_circular_stimulus_of_variable_radius_experiment=5000\n");
    QTest::addRow("offsets and rotation beyond their bars") << QByteArray(
        "[Stimulus]\nStimulusType=2\nStimulusRotationAngle=270\nStimulusXOffset=0.5\nStimulusYOffset=-0.5\n");
    QTest::addRow("all of them") << QByteArray(
        "[ReceptiveField]\nExponentialDecay=-1\nDistanceToSoma=0.5\n[PSTH]\nTimeScale=1E-7\n"
        "SpontaneousActivity=0.25\n[CircularStimulusExperiment]\n"
        "end_PSTH_circular_stimulus_of_variable_radius_experiment=-5\n");
}

void TestLoadAgreement::startUpLoadAndCommandLineAgree()
{
    QFETCH(QByteArray, file);
    const QString path = folder_.filePath("params.txt");
    QVERIFY(Write(path, file));
    using P = tessivo::ModelParameters;

    // Load, in the window started with the defaults.
    fixture_.dialogs->answers << FakeDialogs::Answer{path, 1};
    fixture_.form->menuLoadNeuronParameters->trigger();
    QCOMPARE(fixture_.dialogs->messages, QStringList());
    const tessivo::ModelParameters loaded = fixture_.form->State;
    const std::vector<double> loadedPSTH(fixture_.form->State.PSTH.begin(), fixture_.form->State.PSTH.end());
    const char separator = fixture_.form->DecimalSeparator;

    // --params.
    std::ostringstream out, err;
    const QString results = folder_.filePath("run");
    QCOMPARE(tessivo::batch::Run({"--params", path.toStdString(), "--out", results.toStdString()}, out, err, separator),
             0);
    tessivo::ModelState run;
    tessivo::LoadParameterFile((results + "/parameters.txt").toStdString(), run, separator);

    // The same file as the settings of a new start.
    fixture_.form.reset();
    QFile::remove(fixture_.SettingsPath());
    fixture_.WriteSettings(file);
    QVERIFY(fixture_.Start());
    const tessivo::ModelState& started = fixture_.form->State;

    for (const tessivo::Parameter& p : tessivo::Parameters()) {
        if (p.integerValue == &P::ActivePage)
            continue;
        const QByteArray what = QByteArray(p.key) + ": start " + QByteArray::number(p.ValueIn(started), 'g', 17)
                                + ", Load " + QByteArray::number(p.ValueIn(loaded), 'g', 17) + ", --params "
                                + QByteArray::number(p.ValueIn(run), 'g', 17);
        QVERIFY2(SameBits(p.ValueIn(started), p.ValueIn(loaded)), what.constData());
        QVERIFY2(SameBits(p.ValueIn(run), p.ValueIn(loaded)), what.constData());
    }
    for (size_t bin = 0; bin < loadedPSTH.size(); ++bin)
        QVERIFY2(SameBits(started.PSTH[bin], loadedPSTH[bin]), qPrintable(QString::number(bin)));
}

QTEST_MAIN(TestLoadAgreement)
#include "tst_load_agreement.moc"
