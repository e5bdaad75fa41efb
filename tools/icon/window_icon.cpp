#include "tools/icon/window_icon.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstring>
#include <map>
#include <utility>

namespace tessivo {

QIcon WindowIcon()
{
    // Each size is a square of 32-bit ARGB pixels named by its side, kept
    // uncompressed in the program, so the pictures are copied, not decoded.
    // Smallest first: that is the order the window hands them on in, and a
    // reader that stops early still finds the small ones title bars use.
    std::map<int, QString> sizes;
    QDirIterator files(QStringLiteral(":/tessivo/icons"), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        bool ok = false;
        const int size = QFileInfo(path).baseName().toInt(&ok);
        if (ok && size >= 1 && size <= 4096)
            sizes.emplace(size, path);
    }
    QIcon icon;
    for (const auto& [size, path] : sizes) {
        const QResource pixels(path);
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != qint64(size) * size * 4)
            continue;
        QImage picture(size, size, QImage::Format_ARGB32);
        if (picture.isNull())
            continue;
        const auto* rows = reinterpret_cast<const uchar*>(pixels.data());
        for (int y = 0; y < size; ++y)
            std::memcpy(picture.scanLine(y), rows + qsizetype(y) * size * 4, size_t(size) * 4);
        icon.addPixmap(QPixmap::fromImage(std::move(picture)));
    }
    return icon;
}

QString DesktopFileName()
{
    return QStringLiteral(TESSIVO_APP_ID);
}

} // namespace tessivo
