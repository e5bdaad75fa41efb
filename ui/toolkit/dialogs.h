#pragma once
// Every message box and file dialog of the window goes through one seam, so
// that the window's tests can answer them without a modal loop and without a
// person in front of the screen.
//
// Filters are written as "Description (*.ext)|*.ext|Other (*.x)|*.x|": pairs
// of a description and a pattern, each ended by '|'. Filter indexes count
// from 1, as the save commands expect them.

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace tessivo::ui {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal box with the text and one OK button; returns when it is closed.
    virtual void ShowMessage(const QString& text) = 0;

    // The chosen file name, or an empty text when the user cancels.
    // filterIndex: in, the filter shown first; out, the filter in use.
    // fileName: the name the dialog starts from (empty: none).
    // folder: the folder it shows when no file name says otherwise (empty:
    // the working folder), never one another dialog used last.
    virtual QString OpenFile(const QString& filter, int* filterIndex, const QString& fileName,
                             const QString& folder = QString()) = 0;
    virtual QString SaveFile(const QString& filter, int* filterIndex, const QString& fileName,
                             const QString& folder = QString()) = 0;
};

// Modal QMessageBox and QFileDialog over the active window. The file dialog
// is Qt's own, never the desktop's, and tells files apart by their names
// alone: it opens no file to guess its type or icon, so a folder holding a
// named pipe or a file of /proc that blocks on reading cannot hang it.
class QtDialogs : public Dialogs {
public:
    void ShowMessage(const QString& text) override;
    QString OpenFile(const QString& filter, int* filterIndex, const QString& fileName,
                     const QString& folder = QString()) override;
    QString SaveFile(const QString& filter, int* filterIndex, const QString& fileName,
                     const QString& folder = QString()) override;
};

// The dialogs in use. Until something else is installed these are a
// process-wide QtDialogs.
Dialogs& CurrentDialogs();

// Installs `dialogs` (nullptr: back to the Qt ones) and returns what was
// installed before. The caller keeps ownership.
Dialogs* InstallDialogs(Dialogs* dialogs);

// Installs dialogs for the lifetime of the object and puts the previous
// ones back afterwards.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& dialogs) : previous_(InstallDialogs(&dialogs)) { }
    ~ScopedDialogs() { InstallDialogs(previous_); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous_;
};

// The "Description (*.ext)" entries of a '|' filter, in order, in the form
// QFileDialog takes them. A trailing description without a pattern is kept.
QStringList NameFiltersOf(const QString& filter);

// One open or save dialog as the window keeps it: the filter the next
// command sets, the filter index chosen last and the file name chosen last.
class FileDialog {
public:
    enum class Kind { Open, Save };

    FileDialog(Kind kind, QString filter) : kind_(kind), Filter(std::move(filter)) { }

    // Shows the dialog through CurrentDialogs(), starting from the file name,
    // folder and filter this dialog chose last. False when the user cancels;
    // then FileName, Folder and FilterIndex keep their values.
    bool Execute();

    Kind DialogKind() const { return kind_; }

private:
    Kind kind_;

public:
    QString Filter;
    int FilterIndex = 1;
    QString FileName;
    // The folder of the last file chosen here (empty: the working folder).
    QString Folder;
};

} // namespace tessivo::ui
