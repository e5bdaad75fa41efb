/*
 * Routes the program's message boxes and open or save file dialogs through a replaceable Dialogs
 * object. CurrentDialogs returns the one set with InstallDialogs, or else a single QtDialogs made
 * on first use, which runs modal Qt dialogs over the active window. FileDialog::Execute hands its
 * Filter, FilterIndex and FileName to the current dialogs and writes them back only when a file
 * was chosen.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tessivo::ui {

namespace {

// Null means the built-in Qt dialogs are used.
Dialogs* g_installed = nullptr;

QtDialogs& QtInstance()
{
    static QtDialogs dialogs;
    return dialogs;
}

QString RunFileDialog(QFileDialog::AcceptMode mode, const QString& filter, int* filterIndex,
                      const QString& fileName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // The save commands put the extension on themselves; the dialog must
    // hand back the name exactly as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFiltersOf(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1. A null pointer picks the first filter. An index outside 1 to
        // the filter count leaves Qt's own choice.
        const int index = filterIndex ? *filterIndex : 1;
        if (index >= 1 && index <= filters.size())
            dialog.selectNameFilter(filters.at(index - 1));
    }
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A cancel returns an empty name and leaves *filterIndex as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (filterIndex && !filters.isEmpty()) {
        // Turns the chosen filter back into the 1-based index the caller passed in.
        const int chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0)
            *filterIndex = chosen + 1;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtDialogs::ShowMessage(const QString& text)
{
    // The program's texts break lines the Windows way; Qt wants '\n' alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shown,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString QtDialogs::OpenFile(const QString& filter, int* filterIndex, const QString& fileName)
{
    return RunFileDialog(QFileDialog::AcceptOpen, filter, filterIndex, fileName);
}

QString QtDialogs::SaveFile(const QString& filter, int* filterIndex, const QString& fileName)
{
    return RunFileDialog(QFileDialog::AcceptSave, filter, filterIndex, fileName);
}

Dialogs& CurrentDialogs()
{
    return g_installed ? *g_installed : QtInstance();
}

Dialogs* InstallDialogs(Dialogs* dialogs)
{
    // Hands back the previous object so a caller can restore it; installing nullptr goes back to
    // the Qt dialogs.
    Dialogs* previous = g_installed;
    g_installed = dialogs;
    return previous;
}

QStringList NameFiltersOf(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts alternate description and pattern. For example, "Text|*.txt;*.csv|All (*.*)|*.*" gives
    // "Text (*.txt *.csv)" and "All (*.*)".
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // A pair with an empty description is dropped together with its pattern.
        if (description.isEmpty())
            continue;
        // Qt reads the patterns from the parentheses of the description; add
        // them when the description does not carry its pattern itself.
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        if (pattern.isEmpty() || description.contains(QLatin1Char('(')))
            result << description;
        else
            result << description + QStringLiteral(" (") + QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

bool FileDialog::Execute()
{
    // Works on a copy, so a cancelled dialog leaves FilterIndex untouched.
    int index = FilterIndex;
    const QString name = kind_ == Kind::Open ? CurrentDialogs().OpenFile(Filter, &index, FileName)
                                             : CurrentDialogs().SaveFile(Filter, &index, FileName);
    if (name.isEmpty())
        return false;
    FileName = name;
    FilterIndex = index;
    return true;
}

} // namespace tessivo::ui
