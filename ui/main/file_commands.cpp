// The File and Edit menu commands that move data in and out of the window:
// neuron parameter files, the three result pictures and the PSTH numbers,
// to files and to the clipboard. None of them recomputes anything; each
// works on what the model holds at that moment.

#include "ui/main/main_form.h"

#include "files/export.h"
#include "files/atomic_file.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "image_files/image_file.h"
#include "paint/qt_canvas.h"
#include "base/decimal_text.h"
#include "base/scope_exit.h"
#include "model/simulation.h"
#include "session/parameter_load.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <optional>
#include <string>

namespace {

const QString kParameterFileFilter = QString::fromLatin1(tessivo::kTextFileFilter);

// A name from a dialog as the system spells it.
std::string FileNameBytes(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

// The whole application shows the busy cursor while a file is written, and
// the normal one again when writing ends, also when it fails.
auto BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return tessivo::ScopeExit([] { QApplication::restoreOverrideCursor(); });
}

// What the parameter controls show, exactly as typed: each entry's field,
// the stimulus type's buttons and the inversion box; the parameters no
// control shows as the model holds them.
tessivo::ParameterTexts EditTextsOf(TNeuronModelMainForm& form)
{
    using P = tessivo::ModelParameters;
    tessivo::ParameterTexts texts = tessivo::ParameterTexts::Of(form.State, form.DecimalSeparator);
    for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(form))
        if (!m.IsInteger())
            texts.SetText(*m.parameter, m.edit->Text().toStdString());
    texts.SetInteger(tessivo::ParameterOf(&P::StimulusType),
                     form.GratingStimulusRadioButton->Checked()    ? tessivo::GratingStimulus
                     : form.CircularStimulusRadioButton->Checked() ? tessivo::CircularStimulus
                                                                   : 0);
    texts.SetInteger(tessivo::ParameterOf(&P::InvertedStimulus), form.InvertedStimulusCheckBox->Checked() ? 1 : 0);
    return texts;
}

// The save dialog with the image formats; the filter chosen decides the
// format and the extension (PNG, JPEG, anything else BMP).
void SaveImage(TNeuronModelMainForm& form, const tessivo::ImageBuffer& image)
{
    tessivo::ui::FileDialog& dialog = *form.SaveDialog;
    dialog.Filter = QString::fromLatin1(tessivo::kImageFileFilter);
    if (!dialog.Execute())
        return;
    const auto busy = BusyCursor();
    tessivo::SaveImageFile(image, FileNameBytes(dialog.FileName), dialog.FilterIndex);
}

void CopyImage(const tessivo::ImageBuffer& image)
{
    QGuiApplication::clipboard()->setImage(tessivo::ToQImage(image));
}

} // namespace

// ---------------------------------------------------------------- parameter files

void TNeuronModelMainForm::menuLoadNeuronParametersClick(QObject*)
{
    if (!OpenDialog)
        return; // the window has closed
    OpenDialog->Filter = kParameterFileFilter;
    if (!OpenDialog->Execute())
        return;
    // The whole file is read before anything changes, so a file that cannot
    // be read leaves every parameter as it was.
    const std::string name = FileNameBytes(OpenDialog->FileName);
    if (const std::optional<std::string> content = tessivo::ReadWholeFile(name, tessivo::IniStore::kMaxFileSize)) {
        // A picture or a document chosen by mistake is refused, not read as
        // a file without keys (which would reset every parameter).
        const tessivo::session::ReadOutcome read = tessivo::session::ReadParameterText(
            *content, State, DecimalSeparator, [](const std::string& text) { return text; });
        if (read.refusal) {
            tessivo::ui::CurrentDialogs().ShowMessage(QString::fromStdString(*read.refusal));
            return;
        }
    } else {
        // A name that leads to no file gives every parameter its start-up default.
        tessivo::LoadParameterFile(name, State, DecimalSeparator);
    }
    setWindowTitle(kLoadingCaption);
    // A failed computation ends the command, not the window: it goes back
    // to its plain caption either way.
    const tessivo::ScopeExit loaded([this] { setWindowTitle(kCaption); });
    ApplyNeuronParameters();
}

void TNeuronModelMainForm::menuSaveNeuronParametersClick(QObject*)
{
    if (!SaveDialog)
        return;
    SaveDialog->Filter = kParameterFileFilter;
    if (!SaveDialog->Execute())
        return;
    tessivo::SaveParameterFile(FileNameBytes(SaveDialog->FileName), EditTextsOf(*this), DecimalSeparator);
}

// ---------------------------------------------------------------- images and PSTH data to files

void TNeuronModelMainForm::MenuSaveNeuronReceptiveFieldImageClick(QObject*)
{
    if (SaveDialog && Images)
        SaveImage(*this, Images->ReceptiveFieldImage);
}

void TNeuronModelMainForm::MenuSaveStimulusImageClick(QObject*)
{
    if (SaveDialog && Images)
        SaveImage(*this, Images->StimulusImage);
}

void TNeuronModelMainForm::MenuSavePSTHimageClick(QObject*)
{
    if (SaveDialog && Images)
        SaveImage(*this, Images->PSTHImage);
}

void TNeuronModelMainForm::MenuSavePSTHdataClick(QObject*)
{
    if (!SaveDialog)
        return;
    SaveDialog->Filter = kParameterFileFilter;
    if (!SaveDialog->Execute())
        return;
    const auto busy = BusyCursor();
    tessivo::SavePSTHData(State.PSTH, FileNameBytes(SaveDialog->FileName), DecimalSeparator);
}

// ---------------------------------------------------------------- clipboard

void TNeuronModelMainForm::MenuCopyNeuronFieldImageClick(QObject*)
{
    if (Images)
        CopyImage(Images->ReceptiveFieldImage);
}

void TNeuronModelMainForm::MenuCopyStimulusImageClick(QObject*)
{
    if (Images)
        CopyImage(Images->StimulusImage);
}

void TNeuronModelMainForm::MenuCopyPSTHImageClick(QObject*)
{
    if (Images)
        CopyImage(Images->PSTHImage);
}

void TNeuronModelMainForm::MenuCopyPSTHDataClick(QObject*)
{
    const std::string text = tessivo::PSTHText(State.PSTH, tessivo::PSTHTextForm::Tab, DecimalSeparator);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
