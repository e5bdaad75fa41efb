// The error guard around event handlers and the seam for message boxes and
// file dialogs.

#include "ui_test_env.h"
#include "fake_dialogs.h"

#include "model/errors.h"
#include "ui/toolkit/event_guard.h"
#include "ui/toolkit/tk_buttons.h"
#include "ui/toolkit/tk_trackbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>

using tessivo::ui::RunGuarded;

// Each test runs against the fake dialogs held in dialogs_, which are what CurrentDialogs returns
// while a test runs, as scopedDialogsPutThePreviousOnesBack checks; messages shown and file-dialog
// requests pile up there for the test to compare.
class TestEventGuard : public QObject {
    Q_OBJECT

public:
    // QTest calls initMain before it constructs the application object, so this setting is in
    // place before any widget is made.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    // QTest calls init before every test function and before every data row, so each row starts
    // with an empty list of messages, requests and answers; the exact QCOMPARE on messages depends
    // on that.
    void init() { dialogs_ = std::make_unique<InstalledFakeDialogs>(); }
    void cleanup() { dialogs_.reset(); }

    void errorMessageIsShown_data();
    void errorMessageIsShown();
    void userEventErrorsLetTheLoopGoOn();
    void errorInNestedHandlerStopsTheOuterOne();
    void scopedDialogsPutThePreviousOnesBack();

    void nameFilters_data();
    void nameFilters();
    void fileDialogKeepsChoiceOnlyWhenAccepted_data();
    void fileDialogKeepsChoiceOnlyWhenAccepted();
    void qtFileDialogStartsFromTheLastChoice_data();
    void qtFileDialogStartsFromTheLastChoice();
    void qtFileDialogTellsFilesApartByNameAlone();
    void qtFileDialogsKeepTheirOwnFolders();

private:
    std::unique_ptr<InstalledFakeDialogs> dialogs_;
};

// Each row names the error the guarded lambda throws, the messages the fake must receive, and
// whether the lambda ran to its end; "none" throws nothing and "int" throws a value that is not an
// exception.
void TestEventGuard::errorMessageIsShown_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("completed");

    QTest::addRow("no error") << "none" << QStringList{} << true;
    QTest::addRow("division by zero") << "math" << QStringList{"Floating point division by zero"} << false;
    QTest::addRow("conversion") << "conversion" << QStringList{"\"abc\" is an invalid float"} << false;
    QTest::addRow("file") << "file" << QStringList{"Permission denied: /x/neuron.ini"} << false;
    QTest::addRow("standard library") << "std" << QStringList{"vector::_M_range_check"} << false;
    QTest::addRow("line breaks kept")
        << "breaks"
        << QStringList{"Error: stimulus does not cover the receptive field of neuron.\r\n"
                       "Please create new stimulus which covers the receptive field of neuron."}
        << false;
    QTest::addRow("not an exception") << "int" << QStringList{"Unknown error"} << false;
}

// RunGuarded returns true only when the lambda returns normally; a thrown error's text is shown
// unchanged, line breaks included, and a thrown int shows "Unknown error".
void TestEventGuard::errorMessageIsShown()
{
    QFETCH(QString, error);
    QFETCH(QStringList, messages);
    QFETCH(bool, completed);

    bool reachedEnd = false;
    // Example: for "conversion" the lambda throws before reachedEnd is set, so result and
    // reachedEnd are both false and the one message is the error's text.
    const bool result = RunGuarded([&] {
        if (error == "math")
            throw tessivo::MathError(tessivo::kDivisionByZeroMessage);
        if (error == "conversion")
            throw tessivo::ConversionError("\"abc\" is an invalid float");
        if (error == "file")
            throw tessivo::FileError("Permission denied: /x/neuron.ini");
        if (error == "std")
            throw std::out_of_range("vector::_M_range_check");
        if (error == "breaks")
            throw tessivo::TessivoError("Error: stimulus does not cover the receptive field of neuron.\r\n"
                                        "Please create new stimulus which covers the receptive field of neuron.");
        if (error == "int")
            throw 42;
        reachedEnd = true;
    });
    QCOMPARE(result, completed);
    QCOMPARE(reachedEnd, completed);
    QCOMPARE(dialogs_->messages, messages);
}

// Each click runs OnClick, which throws; the second click still reaches the handler and both
// errors are shown, so the error is stopped in the guard rather than leaving the event loop.
void TestEventGuard::userEventErrorsLetTheLoopGoOn()
{
    tessivo::tk::Button button("Calculate");
    button.resize(100, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    button.OnClick = [&](QObject*) {
        ++clicks;
        throw tessivo::MathError(tessivo::kDivisionByZeroMessage);
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(dialogs_->messages.size(), 2);

    // Events keep flowing after the failures.
    bool later = false;
    // A zero-delay single shot fires only once control is back in the event loop; QTRY_VERIFY
    // keeps processing events until it has fired or the time runs out.
    QTimer::singleShot(0, this, [&] { later = true; });
    QTRY_VERIFY(later);
}

void TestEventGuard::errorInNestedHandlerStopsTheOuterOne()
{
    // The user clicks a button whose handler moves a track bar; the bar's
    // change handler fails. The click handler stops at the move, and the
    // error is shown once.
    tessivo::tk::Button button("Reset");
    tessivo::tk::TrackBar bar;
    bar.SetMax(10);
    bar.OnChange = [](QObject*) { throw tessivo::MathError(tessivo::kDivisionByZeroMessage); };
    bool afterMove = false;
    button.OnClick = [&](QObject*) {
        bar.SetPosition(5);
        afterMove = true;
    };
    button.resize(100, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(!afterMove);
    // The bar keeps position 5 although OnChange threw, so SetPosition stores the value before it
    // calls OnChange.
    QCOMPARE(bar.Position(), 5);
    QCOMPARE(dialogs_->messages, QStringList{"Floating point division by zero"});
}

// ScopedDialogs makes inner the current dialogs for the scope's lifetime and, when it ends, puts
// back the ones that were current before; each error goes to whichever dialogs are current when it
// is thrown.
void TestEventGuard::scopedDialogsPutThePreviousOnesBack()
{
    FakeDialogs inner;
    {
        tessivo::ui::ScopedDialogs scope(inner);
        QCOMPARE(&tessivo::ui::CurrentDialogs(), static_cast<tessivo::ui::Dialogs*>(&inner));
        RunGuarded([] { throw tessivo::TessivoError("inner"); });
    }
    QCOMPARE(&tessivo::ui::CurrentDialogs(), static_cast<tessivo::ui::Dialogs*>(dialogs_.get()));
    RunGuarded([] { throw tessivo::TessivoError("outer"); });
    QCOMPARE(inner.messages, QStringList{"inner"});
    QCOMPARE(dialogs_->messages, QStringList{"outer"});
}

// Each row turns a list of "description|pattern|" pairs into Qt name filters; when the description
// does not hold the patterns they are added in brackets with ';' turned into spaces, and a missing
// final bar or an empty string still parses.
void TestEventGuard::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");

    QTest::addRow("one") << "TXT files (*.txt)|*.txt|" << QStringList{"TXT files (*.txt)"};
    QTest::addRow("three") << "PNG image (*.png)|*.png|JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|"
                           << QStringList{"PNG image (*.png)", "JPG image (*.jpg)", "BMP image (*.bmp)"};
    QTest::addRow("pattern not in the description") << "Text|*.txt;*.ini|" << QStringList{"Text (*.txt *.ini)"};
    QTest::addRow("no closing bar") << "TXT file (*.txt)|*.txt" << QStringList{"TXT file (*.txt)"};
    QTest::addRow("empty") << "" << QStringList{};
}

void TestEventGuard::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(tessivo::ui::NameFiltersOf(filter), nameFilters);
}

// An empty answer stands for a cancelled dialog; then FileName and FilterIndex keep "old.txt" and
// 2, while an accepted answer replaces both with the answer's name and index.
void TestEventGuard::fileDialogKeepsChoiceOnlyWhenAccepted_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("answerIndex");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("filterIndex");

    // The dialog starts with the file name "old.txt" and filter index 2.
    QTest::addRow("save accepted") << true << "/tmp/picture" << 3 << true << "/tmp/picture" << 3;
    QTest::addRow("save cancelled") << true << "" << 1 << false << "old.txt" << 2;
    QTest::addRow("open accepted") << false << "/tmp/params.txt" << 1 << true << "/tmp/params.txt" << 1;
    QTest::addRow("open cancelled") << false << "" << 1 << false << "old.txt" << 2;
}

void TestEventGuard::fileDialogKeepsChoiceOnlyWhenAccepted()
{
    QFETCH(bool, save);
    QFETCH(QString, answer);
    QFETCH(int, answerIndex);
    QFETCH(bool, accepted);
    QFETCH(QString, fileName);
    QFETCH(int, filterIndex);

    using tessivo::ui::FileDialog;
    const QString filter = "PNG image (*.png)|*.png|JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|";
    // The filter passed here is replaced on the next line; the request at the end shows that the
    // dialog sends the Filter in force when Execute runs.
    FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open, "TXT files (*.txt)|*.txt|");
    dialog.Filter = filter;
    dialog.FileName = "old.txt";
    dialog.FilterIndex = 2;
    // The fake returns this answer to the one request Execute makes.
    dialogs_->answers << FakeDialogs::Answer{answer, answerIndex};

    // Whatever the answer, the request carries the values the dialog held before Execute:
    // "old.txt" and filter index 2.
    QCOMPARE(dialog.Execute(), accepted);
    QCOMPARE(dialog.FileName, fileName);
    QCOMPARE(dialog.FilterIndex, filterIndex);
    QCOMPARE(dialogs_->requests.size(), 1);
    QCOMPARE(dialogs_->requests[0].save, save);
    QCOMPARE(dialogs_->requests[0].filter, filter);
    QCOMPARE(dialogs_->requests[0].filterIndex, 2);
    QCOMPARE(dialogs_->requests[0].fileName, QString("old.txt"));
}

void TestEventGuard::qtFileDialogStartsFromTheLastChoice_data()
{
    QTest::addColumn<bool>("save");
    QTest::addRow("save") << true;
    QTest::addRow("open") << false;
}

// The real dialog comes up with the file and the filter it is given; it is
// looked at while it is up and then cancelled.
void TestEventGuard::qtFileDialogStartsFromTheLastChoice()
{
    QFETCH(bool, save);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("picture.jpg");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly)); // an open dialog lists only what exists
    file.close();

    QStringList selected;
    QString nameFilter;
    bool seen = false;
    // The shot is queued before the dialog opens and fires inside the modal dialog's own event
    // loop, while the dialog is the active modal widget; rejecting it makes SaveFile or OpenFile
    // return an empty string.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        selected = dialog->selectedFiles();
        nameFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    tessivo::ui::QtDialogs qt;
    // Index 2 selects the second pair of the filter, so the dialog must show "JPG image (*.jpg)",
    // and after the cancel the index stays 2.
    int index = 2;
    const QString filter = "PNG image (*.png)|*.png|JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|";
    const QString chosen = save ? qt.SaveFile(filter, &index, name) : qt.OpenFile(filter, &index, name);
    QVERIFY(seen);
    QCOMPARE(chosen, QString());
    QCOMPARE(index, 2);
    QCOMPARE(selected, QStringList{name});
    QCOMPARE(nameFilter, QString("JPG image (*.jpg)"));
}

namespace {

// Runs `look` on the real file dialog once it is up, every 20 ms until it
// returns true or five seconds have passed; then cancels the dialog unless
// `look` closed it.
void WhenDialogIsUp(const std::function<bool(QFileDialog&)>& look)
{
    // Both timers live on the heap because this function returns long before the dialog opens; the
    // lambda keeps the pointers and frees them once it is done. The five seconds count from this
    // call, and ticks with no modal file dialog up simply return.
    auto* timer = new QTimer;
    auto* started = new QElapsedTimer;
    started->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, started, look] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const bool done = look(*dialog);
        if (!done && started->elapsed() < 5000)
            return;
        // When look has already closed the dialog it is no longer visible, so it is not rejected a
        // second time.
        if (dialog->isVisible())
            dialog->reject();
        timer->stop();
        timer->deleteLater();
        delete started;
    });
    timer->start();
}

} // namespace

// A folder holding a named pipe and files whose names do not tell their
// type: the dialog lists them all, opens none of them and comes back.
void TestEventGuard::qtFileDialogTellsFilesApartByNameAlone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Opening a named pipe for reading blocks until a writer appears, so a dialog that read these
    // entries to find their type would not come back; one pipe carries an image extension.
    QVERIFY(mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600) == 0);
    QVERIFY(mkfifo(QFile::encodeName(folder.filePath("pipe.png")).constData(), 0600) == 0);
    for (const char* name : {"picture", "notes.txt"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given explicitly because the literal holds zero bytes that would end it
        // early.
        file.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); // a PNG's first bytes
    }

    QMap<QString, QString> types;
    // The file-system model fills its rows in the background, so early ticks may find entries
    // missing; the map is rebuilt on each tick and look reports done only once both regular files
    // have a type.
    WhenDialogIsUp([&](QFileDialog& dialog) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        if (!model)
            return false;
        const QModelIndex parent = model->index(folder.path());
        types.clear();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex entry = model->index(row, 0, parent);
            const QString type = model->type(entry);
            if (!type.isEmpty())
                types[model->fileName(entry)] = type;
        }
        return types.contains("notes.txt") && types.contains("picture");
    });
    tessivo::ui::QtDialogs qt;
    int index = 1;
    // Filter index 1 picks the only pair; no file name is given and the folder is passed as the
    // starting place, and the dialog is cancelled by WhenDialogIsUp, so the result is empty.
    const QString chosen = qt.OpenFile("All files (*)|*|", &index, QString(), folder.path());
    QCOMPARE(chosen, QString());
    // The pipes are system entries, which the dialog does not list; it looked
    // at them all the same.
    QVERIFY(types.contains("notes.txt"));
    QVERIFY(types.contains("picture"));
    // Only the name counts: the PNG bytes make neither file a PNG image.
    QCOMPARE(types["notes.txt"], QMimeDatabase().mimeTypeForName("text/plain").comment());
    QVERIFY2(types["picture"] != QMimeDatabase().mimeTypeForName("image/png").comment(), qPrintable(types["picture"]));
}

// Qt remembers one folder for all its dialogs; each of ours starts where it
// itself chose last, or in the working folder.
void TestEventGuard::qtFileDialogsKeepTheirOwnFolders()
{
    QTemporaryDir pictures, parameters;
    QVERIFY(pictures.isValid() && parameters.isValid());
    const QString parameterFile = parameters.filePath("p.txt");
    {
        QFile file(parameterFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    tessivo::ui::QtDialogs qt;
    // While real exists, FileDialog::Execute goes to the Qt dialogs instead of the fake installed
    // by init.
    const tessivo::ui::ScopedDialogs real(qt);
    using tessivo::ui::FileDialog;
    FileDialog save(FileDialog::Kind::Save, "PNG image (*.png)|*.png|");
    FileDialog open(FileDialog::Kind::Open, "TXT files (*.txt)|*.txt|");

    // If the name field is not found, look returns false and keeps being retried until the five
    // seconds pass and the dialog is rejected.
    auto choose = [](const QString& name) {
        WhenDialogIsUp([name](QFileDialog& dialog) {
            // The whole name typed, then the Open or Save button.
            auto* typed = dialog.findChild<QLineEdit*>("fileNameEdit");
            if (!typed)
                return false;
            typed->setText(name);
            static_cast<QDialog&>(dialog).accept();
            return true;
        });
    };
    QString shown;
    // The look returns true at once, so the dialog is rejected right after its folder is read and
    // Execute returns false.
    auto lookAtFolder = [&shown] {
        WhenDialogIsUp([&shown](QFileDialog& dialog) {
            shown = dialog.directory().absolutePath();
            return true;
        });
    };

    // Sequence: save chooses field.png in pictures; open, never used before, starts in the working
    // folder and not in pictures; open then chooses p.txt; save with no file name starts in
    // pictures; open starts in parameters.
    choose(pictures.filePath("field.png"));
    QVERIFY(save.Execute());
    QCOMPARE(save.Folder, pictures.path());

    lookAtFolder();
    QVERIFY(!open.Execute());
    QCOMPARE(shown, QDir::currentPath());

    choose(parameterFile);
    QVERIFY(open.Execute());
    QCOMPARE(open.Folder, parameters.path());

    save.FileName.clear(); // the folder alone brings it back
    lookAtFolder();
    QVERIFY(!save.Execute());
    QCOMPARE(shown, pictures.path());

    lookAtFolder();
    QVERIFY(!open.Execute());
    QCOMPARE(shown, parameters.path());
}

// QTEST_MAIN supplies main: it calls initMain, builds the application and runs the private slots
// with init and cleanup around each; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestEventGuard)
#include "tst_event_guard.moc"
