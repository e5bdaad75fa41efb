#include "tools/icon/window_icon.h"
#include "ui/neuron_unit.h"
#include "ui/screen_fit.h"

#include <QApplication>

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

} // namespace

int main(int argc, char** argv)
{
    if (const int status = AnswerInformationRequest(argc, argv); status >= 0)
        return std::fflush(stdout) == 0 ? status : 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivo"));
    QApplication::setDesktopFileName(tessivo::DesktopFileName());
    QApplication::setWindowIcon(tessivo::WindowIcon());
    TNeuronModelMainForm form;
    // On a screen too small for it the window opens smaller, and its client
    // area scrolls.
    form.ClientAreaFit->FitToScreen();
    form.show();
    return app.exec();
}
