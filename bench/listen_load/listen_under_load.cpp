// Whether "Listen" keeps its clicks coming on a busy machine: plays the
// default cell's spike train through the program's own sound path (the
// sound module, on the default audio output) while the window's thread
// computes live responses without a pause, as during a drag, and `load`
// busy processes keep every core occupied; records what the sound server
// plays and counts the clicks against the rate the PSTH asks for.
//
//   listen_under_load [--seconds S] [--load N] [--idle-window] [--source NAME]
//                     [--module FILE] [--keep FILE.raw]
//
// Needs a sound server with a sink to play to and its monitor to record from
// (pacat from pulseaudio-utils records it): bench/listen_load/run_listen_load.sh
// starts a private one with a null sink and runs this. A measurement, not a
// test: it prints the clicks heard per second, the clicks due, the longest
// silence and how many stretches of silence no rate in the cycle explains.

#include "model/live_model.h"
#include "model/model_state.h"
#include "model/spike_train.h"
#include "ui/sound/spike_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Options {
    double seconds = 30;
    int load = 10;
    bool busyWindow = true;
    QString source = QStringLiteral("@DEFAULT_MONITOR@");
    QString module;
    QString keep;
};

Options Parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--seconds" && !next.isEmpty())
            o.seconds = std::clamp(next.toDouble(), 2.0, 600.0), ++i;
        else if (a == "--load" && !next.isEmpty())
            o.load = std::clamp(next.toInt(), 0, 64), ++i;
        else if (a == "--idle-window")
            o.busyWindow = false;
        else if (a == "--source" && !next.isEmpty())
            o.source = next, ++i;
        else if (a == "--module" && !next.isEmpty())
            o.module = next, ++i;
        else if (a == "--keep" && !next.isEmpty())
            o.keep = next, ++i;
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            std::exit(2);
        }
    }
    return o;
}

// The clicks in a recording: a click starts where the sound rises above a
// threshold after at least a click's length of quiet. Returns the sample
// index of each.
std::vector<long long> ClickStarts(const std::vector<std::int16_t>& sound)
{
    constexpr int threshold = 3000;
    std::vector<long long> starts;
    long long quietSince = -tessivo::kClickSamples;
    bool loud = false;
    for (size_t i = 0; i < sound.size(); ++i) {
        const bool above = std::abs(int(sound[i])) >= threshold;
        if (above && !loud && (long long)i - quietSince >= tessivo::kClickSamples / 2)
            starts.push_back((long long)i);
        if (above)
            loud = true;
        else if (loud) {
            loud = false;
            quietSince = (long long)i;
        }
    }
    return starts;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options options = Parse(app.arguments());
    // The sound module as the build places it, beside this benchmark's
    // build folder, unless named.
    tessivo::ui::SpikeSound::SetModuleFile(options.module.isEmpty()
                                               ? QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../"
                                                                 + QLatin1String(TESSIVO_BENCH_SOUND_MODULE))
                                               : options.module);
    const QString unavailable = tessivo::ui::SpikeSound::Unavailable();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "no sound: %s\n", qPrintable(unavailable));
        return 1;
    }

    // The default cell, as the live window computes it.
    tessivo::ModelParameters parameters;
    tessivo::LiveModel model;
    if (!model.Compute(parameters)) {
        std::fprintf(stderr, "the default parameters give no response\n");
        return 1;
    }
    const tessivo::SpikeRates rates = tessivo::SpikeRates::FromState(model.State());
    // The clicks due a second: the rate averaged over one on/off cycle.
    const double cycleSeconds = rates.CycleTime() * tessivo::kSoundSecondsPerTimeUnit;
    const int steps = std::max(1, int(std::lround(cycleSeconds * tessivo::kSpikeSoundSampleRate)));
    double sum = 0;
    for (int i = 0; i < steps; ++i)
        sum += rates.RateAt(rates.CycleTime() * (i + 0.5) / steps);
    const double due = sum / steps;

    // The recording, raw 16-bit mono at the sound's own rate.
    QTemporaryDir folder;
    const QString raw = options.keep.isEmpty() ? folder.filePath("recorded.raw") : options.keep;
    QProcess recorder;
    recorder.setStandardOutputFile(raw);
    recorder.start("pacat", {"--record", "--device=" + options.source, "--format=s16le", "--channels=1",
                             QStringLiteral("--rate=%1").arg(tessivo::kSpikeSoundSampleRate), "--latency-msec=50"});
    if (!recorder.waitForStarted(5000)) {
        std::fprintf(stderr, "pacat (pulseaudio-utils) could not be started\n");
        return 1;
    }

    // The busy processes, each one of this program's own children but in a
    // session of its own, as other programs on the machine are (the kernel
    // shares the processor between sessions first).
    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < options.load; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start("setsid", {"yes"});
        if (p->waitForStarted(2000))
            busy.push_back(std::move(p));
    }

    tessivo::ui::SpikeSound sound;
    sound.SetRates(rates);
    // The window's thread busy as during a drag: one live computation after
    // another, the stimulus moving a pixel each time.
    QTimer work;
    int frames = 0;
    QObject::connect(&work, &QTimer::timeout, [&] {
        tessivo::ModelParameters moved = parameters;
        moved.StimulusXOffset = (frames++ % 40) - 20;
        model.Compute(moved);
    });
    const QString problem = sound.Start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "Listen could not start: %s\n", qPrintable(problem));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    if (options.busyWindow)
        work.start(0);
    QTimer::singleShot(int(options.seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    work.stop();
    const double played = double(clock.nsecsElapsed()) / 1e9;
    sound.Stop();
    for (auto& p : busy) {
        p->kill();
        p->waitForFinished(2000);
    }
    // Let the last played sound reach the recording.
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    recorder.terminate();
    recorder.waitForFinished(3000);

    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no recording\n");
        return 1;
    }
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> recorded(size_t(bytes.size() / 2));
    for (size_t i = 0; i < recorded.size(); ++i)
        recorded[i] = std::int16_t(std::uint16_t(std::uint8_t(bytes[int(2 * i)]))
                                   | std::uint16_t(std::uint8_t(bytes[int(2 * i + 1)]) << 8));
    const std::vector<long long> clicks = ClickStarts(recorded);
    if (clicks.size() < 2) {
        std::fprintf(stderr, "no clicks were recorded (is the recorded source the monitor of the sink played to?)\n");
        return 1;
    }
    // Counted from the first click to the last, so the recorder's start and
    // end do not count as silence.
    const double span = double(clicks.back() - clicks.front()) / tessivo::kSpikeSoundSampleRate;
    const double heard = double(clicks.size() - 1) / span;
    auto longestSilence = [](const std::vector<long long>& starts) {
        long long longest = 0;
        for (size_t i = 1; i < starts.size(); ++i)
            longest = std::max(longest, starts[i] - starts[i - 1]);
        return double(longest) / tessivo::kSpikeSoundSampleRate;
    };
    // The same sound made without an audio output, counted the same way:
    // what the counting itself misses (clicks that overlap) and how long a
    // silence the train itself has.
    const std::vector<long long> ideal =
        ClickStarts(tessivo::RenderSpikeSound(rates, span, std::uint64_t(clicks.size())));
    const double idealRate = double(ideal.size()) / span;
    const double expected = due * span;
    std::printf("played %.1f s with %d busy processes%s; window frames computed: %d\n", played, int(busy.size()),
                options.busyWindow ? " and the window's thread busy" : "", frames);
    std::printf("clicks recorded %zu over %.2f s: %.2f a second; due %.2f a second (%.0f expected, +-%.0f)\n",
                clicks.size(), span, heard, due, expected, std::sqrt(expected));
    std::printf("the same train made offline and counted alike: %.2f a second, longest silence %.3f s\n", idealRate,
                longestSilence(ideal));
    std::printf("recorded against offline: %.3f; longest silence recorded %.3f s\n", heard / idealRate,
                longestSilence(clicks));
    return 0;
}
