#include "tools/icon/window_icon.h"

#include <QDirIterator>

namespace tessivo {

QIcon WindowIcon()
{
    QIcon icon;
    QDirIterator files(QStringLiteral(":/tessivo/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

QString DesktopFileName()
{
    return QStringLiteral(TESSIVO_APP_ID);
}

} // namespace tessivo
