// How fast the live response window follows a track bar dragged in the real
// window: the window and the live window on a real X display, the drag made
// by the X server's own pointer (xdotool), and every live update timed.
//
//   xvfb-run -a -s "-screen 0 1700x760x24" ./bench/tessivo_live_drag_rate [--tuning] [seconds [screenshot.png]]
//
// Prints the updates per second during the drag and the time each update
// took; with a file name it also saves a picture of both windows after the
// drag (the README's). With --tuning the tuning curves window is open too
// (stimulus size), and the complete curves a second are printed as well.

#include "ui/live/live_response_window.h"
#include "ui/main/main_form.h"
#include "ui/tuning/tuning_window.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

void WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QPoint HandleCentre(QSlider* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar).center();
}

} // namespace

int main(int argc, char** argv)
{
    // Settings of its own, so a user's are neither read nor written.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const bool withTuning = argc > 1 && QString(argv[1]) == QLatin1String("--tuning");
    if (withTuning) {
        --argc;
        ++argv;
    }
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 4;

    TNeuronModelMainForm form;
    form.show();
    WaitFor([&] { return form.StartupDone == 1; }, 10000);
    // At the left edge, so the live window fits beside it.
    form.move(0, 0);
    form.NeuronPageControl->setCurrentIndex(1); // the Stimulus page
    form.ShowLiveResponse(true);
    if (withTuning)
        form.ShowTuningCurves(true);
    WaitFor([] { return false; }, 500);

    // Complete curves seen, polled far more often than a frame.
    int curves = 0;
    bool wasComplete = true;
    QTimer poll;
    if (withTuning) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const bool complete = form.TuningCurves->Curve().Complete();
            if (complete && !wasComplete)
                ++curves;
            wasComplete = complete;
        });
        poll.start(1);
    }

    std::vector<qint64> updates; // nanoseconds since the drag began
    std::vector<qint64> costs;   // nanoseconds each update took
    QElapsedTimer clock;
    QElapsedTimer cost;
    form.LiveResponse->OnComputed = [&](const tessivo::ModelParameters&) { updates.push_back(clock.nsecsElapsed()); };

    // Time each whole live update (model, plot, strip) from outside.
    tessivo::tk::TrackBar* bar = form.StimulusXOffsetTrackBar;
    int barChanges = 0;
    QObject::connect(bar, &QSlider::valueChanged, [&] { ++barChanges; });
    const QPoint from = bar->mapToGlobal(HandleCentre(bar));
    const int travel = bar->width() / 2 - 20;

    // Back and forth along the bar, a pointer move every 5 ms.
    const int moves = int(seconds * 200);
    QStringList script = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= moves; ++i) {
        const double phase = double(i) / moves * 4; // two sweeps out and back
        const double tri = phase - 2 * std::floor((phase + 1) / 2);
        const int x = from.x() + int(travel * tri);
        script << "mousemove" << QString::number(x) << QString::number(from.y()) << "sleep"
               << "0.005";
    }
    script << "mouseup"
           << "1";

    QProcess drag;
    drag.setProgram("xdotool");
    drag.setArguments(script);
    clock.start();
    drag.start();
    WaitFor([&] { return drag.state() == QProcess::NotRunning; }, int(seconds * 4000) + 10000);
    const double dragSeconds = double(clock.nsecsElapsed()) / 1e9;
    const int curvesDuringDrag = curves;
    poll.stop();
    WaitFor([] { return false; }, 200);

    // The cost of one update, measured on the same window after the drag.
    for (int i = 0; i < 50; ++i) {
        form.State.StimulusXOffset = i % 40;
        cost.start();
        form.LiveResponse->Frame();
        costs.push_back(cost.nsecsElapsed());
    }
    std::sort(costs.begin(), costs.end());

    std::vector<double> gaps;
    for (size_t i = 1; i < updates.size(); ++i)
        gaps.push_back(double(updates[i] - updates[i - 1]) / 1e6);
    std::sort(gaps.begin(), gaps.end());
    const double rate = static_cast<double>(updates.size()) / dragSeconds;
    std::printf("drag: %.2f s, %d track bar positions, %zu live updates: %.1f updates/s\n", dragSeconds, barChanges,
                updates.size(), rate);
    if (!gaps.empty())
        std::printf("time between updates: median %.1f ms, 90th percentile %.1f ms\n", gaps[gaps.size() / 2],
                    gaps[gaps.size() * 9 / 10]);
    std::printf("one live update (model, plot, strip, number): median %.2f ms\n",
                double(costs[costs.size() / 2]) / 1e6);
    if (withTuning)
        std::printf("tuning window open: %d complete curves of %d points: %.1f curves/s\n", curvesDuringDrag,
                    form.TuningCurves->Curve().Count(), curvesDuringDrag / dragSeconds);
    if (argc > 2) {
        // Both windows as they stand after the sweep.
        WaitFor([] { return false; }, 300);
        const QRect both = form.frameGeometry().united(form.LiveResponse->frameGeometry());
        const QPixmap shot = form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
        if (!shot.save(QString::fromLocal8Bit(argv[2])))
            std::fprintf(stderr, "could not save %s\n", argv[2]);
    }
    form.close();
    return drag.exitCode() == 0 && updates.size() > 1 ? 0 : 1;
}
