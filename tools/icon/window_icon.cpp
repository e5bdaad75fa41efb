#include "tools/icon/window_icon.h"

#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace tessivo {

QIcon WindowIcon()
{
    QIcon icon;
    QDirIterator files(QStringLiteral(":/tessivo/icons"), QDir::Files, QDirIterator::Subdirectories);
    // Read as PNG without guessing: guessing the format (as the icon's own
    // file loading does) asks every image-format plugin, loading them all at
    // each start though the pictures are known to be PNGs.
    while (files.hasNext()) {
        QImageReader reader(files.next(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

QString DesktopFileName()
{
    return QStringLiteral(TESSIVO_APP_ID);
}

} // namespace tessivo
