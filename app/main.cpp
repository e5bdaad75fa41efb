#include "files/standard_streams.h"
#include "tools/icon/window_icon.h"
#include "ui/main/main_form.h"
#include "ui/toolkit/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include <chrono>
#include <cstdlib>

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    R"(Usage: tessivo [--help | --version]

Opens the Tessivo window, a teaching tool that simulates one visual neuron:
its antagonistic centre-surround receptive field, a light stimulus (a spot or
a grating) laid over it, the neuron's peri-stimulus time histogram (PSTH) and
a variable-radius experiment. Everything else is done in the window.

Options:
  --help     show this text and exit
  --version  show the version and exit

Qt's own options, such as -platform or -style, are accepted too.

The parameters are kept between runs in $XDG_CONFIG_HOME/Orvanta/Tessivo/neuron.ini
(~/.config/Orvanta/Tessivo/neuron.ini when XDG_CONFIG_HOME is not set), written
when the window closes. tessivo-batch computes and exports the same from the
command line.
)";

// --help and --version are answered before any window or display exists,
// so they work in a terminal without a graphical session. Anything else is
// left to Qt and the window, as before.
int AnswerInformationRequest(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("tessivo " TESSIVO_VERSION "\n", stdout);
            return 0;
        }
    }
    return -1;
}

// For the start-up benchmark (bench/startup): with TESSIVO_REPORT_STARTUP set
// the program prints when main began, when the application object and the
// window were made, when the window first becomes visible and when the
// first computed picture is painted after that, then ends at once. Times are
// steady-clock nanoseconds, comparable with the benchmark's own clock.
class StartupReport : public QObject {
public:
    explicit StartupReport(TNeuronModelMainForm& form) : form_(form) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!visible_ && event->type() == QEvent::Expose && watched == form_.windowHandle()
            && form_.windowHandle()->isExposed()) {
            visible_ = true;
            Print("visible");
            std::printf("size %d %d\n", form_.width(), form_.height());
        } else if (visible_ && event->type() == QEvent::Paint && watched == form_.OutputImage && form_.StartupDone == 1
                   && !form_.OutputImage->Picture().isNull()) {
            // The first paint of the output image once the first tick has
            // computed its picture (on a busy machine the tick may even
            // come before the window is visible).
            Print("picture");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

    static long long Now()
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    }
    static void Print(const char* what, long long when = Now()) { std::printf("%s %lld\n", what, when); }

private:
    TNeuronModelMainForm& form_;
    bool visible_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    const long long mainBegan = StartupReport::Now();
    tessivo::HoldClosedStandardStreams();
    if (const int status = AnswerInformationRequest(argc, argv); status >= 0) {
        if (const auto failure = tessivo::StandardOutputFailure()) {
            std::fprintf(stderr, "tessivo: cannot write to standard output: %s\n", failure->c_str());
            return 1;
        }
        return status;
    }
    QApplication app(argc, argv);
    const long long applicationMade = StartupReport::Now();
    QApplication::setApplicationName(QStringLiteral("Tessivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivo"));
    QApplication::setDesktopFileName(tessivo::DesktopFileName());
    QApplication::setWindowIcon(tessivo::WindowIcon());
    TNeuronModelMainForm form;
    // On a screen too small for it the window opens smaller, and its client
    // area scrolls.
    form.ClientAreaFit->FitToScreen();
    StartupReport report(form);
    if (std::getenv("TESSIVO_REPORT_STARTUP")) {
        StartupReport::Print("main", mainBegan);
        StartupReport::Print("application", applicationMade);
        StartupReport::Print("created");
        app.installEventFilter(&report);
    }
    form.show();
    return app.exec();
}
