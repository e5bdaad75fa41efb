#include "ui/toolkit/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace tessivo::ui {

namespace {

Dialogs* g_installed = nullptr;

QtDialogs& QtInstance()
{
    static QtDialogs dialogs;
    return dialogs;
}

// Types and icons from the file name only. Qt's own provider reads the
// first bytes of a file whose name does not tell its type, and a read that
// never returns (a file of /proc, a device) would hang the dialog.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        const QMimeType mime = MimeOf(info);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        // Folders, pipes, devices: Qt names them without opening them.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = MimeOf(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType MimeOf(const QFileInfo& info) const
    {
        return database_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase database_;
};

QString RunFileDialog(QFileDialog::AcceptMode mode, const QString& filter, int* filterIndex, const QString& fileName,
                      const QString& folder)
{
    // The dialog starts listing the folder it is made with at once, before
    // the icon provider below is in place: let that be an empty one.
    const QTemporaryDir empty;
    QFileDialog dialog(QApplication::activeWindow(), QString(), empty.isValid() ? empty.path() : QDir::currentPath());
    NameOnlyIconProvider icons;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&icons);
    // Every dialog its own folder: Qt would otherwise start in whichever
    // folder any dialog of the program visited last.
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The save commands put the extension on themselves; the dialog must
    // hand back the name exactly as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFiltersOf(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = filterIndex ? *filterIndex : 1;
        if (index >= 1 && index <= filters.size())
            dialog.selectNameFilter(filters.at(index - 1));
    }
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (filterIndex && !filters.isEmpty()) {
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0)
            *filterIndex = static_cast<int>(chosen) + 1; // one of a dialog's few filters
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtDialogs::ShowMessage(const QString& text)
{
    // The program's texts break lines the Windows way; Qt wants '\n' alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shown, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

QString QtDialogs::OpenFile(const QString& filter, int* filterIndex, const QString& fileName, const QString& folder)
{
    return RunFileDialog(QFileDialog::AcceptOpen, filter, filterIndex, fileName, folder);
}

QString QtDialogs::SaveFile(const QString& filter, int* filterIndex, const QString& fileName, const QString& folder)
{
    return RunFileDialog(QFileDialog::AcceptSave, filter, filterIndex, fileName, folder);
}

Dialogs& CurrentDialogs()
{
    return g_installed ? *g_installed : QtInstance();
}

Dialogs* InstallDialogs(Dialogs* dialogs)
{
    Dialogs* previous = g_installed;
    g_installed = dialogs;
    return previous;
}

QStringList NameFiltersOf(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        if (description.isEmpty())
            continue;
        // Qt reads the patterns from the parentheses of the description; add
        // them when the description does not carry its pattern itself.
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        if (pattern.isEmpty() || description.contains(QLatin1Char('(')))
            result << description;
        else
            result << description + QStringLiteral(" (") + QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '))
                          + QLatin1Char(')');
    }
    return result;
}

bool FileDialog::Execute()
{
    int index = FilterIndex;
    const QString name = kind_ == Kind::Open ? CurrentDialogs().OpenFile(Filter, &index, FileName, Folder)
                                             : CurrentDialogs().SaveFile(Filter, &index, FileName, Folder);
    if (name.isEmpty())
        return false;
    FileName = name;
    Folder = QFileInfo(name).absolutePath();
    FilterIndex = index;
    return true;
}

} // namespace tessivo::ui
