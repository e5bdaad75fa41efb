// tessivo-batch: the window's computations and exports from the command line.
#include "batch/batch.h"
#include "paint/number_format.h"

#include <QGuiApplication>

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
    qInstallMessageHandler(QuietQtMessages);
    // Plots draw text, which needs a GUI application, but never a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return tessivo::batch::Run(arguments, std::cout, std::cerr, tessivo::SystemDecimalSeparator(),
                               isatty(STDERR_FILENO) != 0);
}
