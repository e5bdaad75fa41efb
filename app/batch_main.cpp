// tessivo-batch: the window's computations and exports from the command line.
#include "batch/batch.h"
#include "files/standard_streams.h"
#include "paint/number_format.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <iostream>
#include <string>
#include <vector>

namespace {
// Qt's own notices (a missing runtime folder and the like) are not the
// tool's output; only its fatal errors are let through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << '\n';
}
} // namespace

int main(int argc, char** argv)
{
    tessivo::HoldClosedStandardStreams();
    // The summary and the usage text stay in the buffer until the end, where
    // a failed write is seen with its reason.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    qInstallMessageHandler(QuietQtMessages);
    // Plots draw text, which needs a GUI application, but never a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = tessivo::batch::Run(arguments, std::cout, std::cerr, tessivo::SystemDecimalSeparator(),
                                           isatty(STDERR_FILENO) != 0);
    // A run whose output did not arrive has not done its work.
    if (const auto failure = tessivo::StandardOutputFailure()) {
        std::cerr << "tessivo-batch: cannot write to standard output: " << *failure << '\n';
        return status == 0 ? 1 : status;
    }
    return status;
}
