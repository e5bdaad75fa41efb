#include "ui/neuron_unit.h"
#include "ui/screen_fit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivo"));
    TNeuronModelMainForm form;
    // On a screen too small for it the window opens smaller, and its client
    // area scrolls.
    form.ClientAreaFit->FitToScreen();
    form.show();
    return app.exec();
}
