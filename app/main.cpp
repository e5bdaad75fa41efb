#include "ui/neuron_unit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivo"));
    TNeuronModelMainForm form;
    form.show();
    return app.exec();
}
