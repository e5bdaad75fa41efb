// Writes the program's icon into a hicolor icon-theme tree:
//
//   make_icon OUTDIR NAME SIZE...
//
// OUTDIR/hicolor/scalable/apps/NAME.svg and, for every SIZE,
// OUTDIR/hicolor/SIZExSIZE/apps/NAME.png, and beside the theme the same
// pictures as plain pixels for the window (OUTDIR/pixels/SIZE.argb: rows of
// 32-bit ARGB values in this machine's byte order), which it shows without
// decoding anything at start-up.
#include "tools/icon/field_icon.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <iostream>
#include <string>

// Writes the SVG first, then the PNG and raw pixel file for each SIZE in argument order, and stops
// at the first failure; files already written stay in place.
int main(int argc, char** argv)
{
    // Exit code 2 marks wrong arguments and 1 a field that cannot be drawn or a file that cannot
    // be written.
    if (argc < 4) {
        std::cerr << "usage: make_icon OUTDIR NAME SIZE...\n";
        return 2;
    }
    // Every folder handed to write is resolved against OUTDIR/hicolor, so the "../pixels" folder
    // below lands at OUTDIR/pixels, beside the theme.
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("hicolor"));
    const QString name = QString::fromLocal8Bit(argv[2]);
    const tessivo::icon::FieldIcon field = tessivo::icon::ComputeFieldIcon();
    // An empty colour list means the scan from the centre met blue at once or ran off the image,
    // and a zero ring width means no blue border follows the field. Either would give a picture
    // without its field or its ring.
    if (field.radialColors.empty() || field.ringWidth <= 0) {
        std::cerr << "make_icon: the receptive field has no border to draw\n";
        return 1;
    }

    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // save leaves no half-written icon behind.
    auto write = [&](const QString& folder, const QString& fileName, auto&& save) {
        const QString dir = QDir(root).filePath(folder);
        if (!QDir().mkpath(dir)) {
            std::cerr << "make_icon: cannot create " << dir.toStdString() << '\n';
            return false;
        }
        QSaveFile file(QDir(dir).filePath(fileName));
        if (!file.open(QIODevice::WriteOnly) || !save(file) || !file.commit()) {
            std::cerr << "make_icon: cannot write " << file.fileName().toStdString() << '\n';
            return false;
        }
        return true;
    };

    const std::string svg = tessivo::icon::IconSvg(field);
    if (!write(QStringLiteral("scalable/apps"), name + QStringLiteral(".svg"),
               [&](QSaveFile& f) { return f.write(svg.data(), qint64(svg.size())) == qint64(svg.size()); }))
        return 1;
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // This is the same range WindowIcon accepts when it reads the pixel files back.
        if (!ok || size < 1 || size > 4096) {
            std::cerr << "make_icon: not a size: " << argv[i] << '\n';
            return 2;
        }
        const QImage image = tessivo::icon::IconImage(field, size);
        if (!write(QStringLiteral("%1x%1/apps").arg(size), name + QStringLiteral(".png"),
                   [&](QSaveFile& f) { return image.save(&f, "PNG"); }))
            return 1;
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        // Each row is written as exactly size*4 bytes, so the file is size*size*4 bytes long, the
        // length WindowIcon checks before copying it.
        if (!write(QStringLiteral("../pixels"), QStringLiteral("%1.argb").arg(size), [&](QSaveFile& f) {
                for (int y = 0; y < size; ++y)
                    if (f.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), qint64(size) * 4)
                        != qint64(size) * 4)
                        return false;
                return true;
            }))
            return 1;
    }
    return 0;
}
