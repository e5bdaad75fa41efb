#include "model/simulation.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivo"));
    QLabel label;
    label.setWindowTitle(QStringLiteral("Tessivo"));
    label.show();
    return app.exec();
}
