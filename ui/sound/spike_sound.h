#pragma once
// Plays the spike train on the default audio output while the live window's
// "Listen" box is checked. The samples are made on demand in small blocks
// on the sound module's own thread, a little ahead of what is heard: a
// change of the rates is heard within about 60 ms on a quiet machine, and
// a busy machine, which the module then writes further ahead for, drops
// no clicks.
//
// The audio output itself is the sound module's (ui/sound/sound_module.h),
// a shared library opened the first time sound is asked about: starting the
// program loads no audio library, and without the module there is simply no
// sound.

#include "model/spike_train.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

struct TessivoSoundModule;

namespace tessivo::ui {

class SpikeSound : public QObject {
public:
    // Why the spikes cannot be heard on this machine (no sound module, no
    // audio output, no sound server), or an empty text when they can. Asked
    // once per program run unless a test puts in its own answer.
    static QString Unavailable();
    // Tests answer the question themselves; an empty function restores the
    // machine's own answer.
    static void SetAvailabilityCheck(std::function<QString()> check);

    // Where the sound module is looked for: beside the program, in the
    // private library folder it is installed to. Tests may name another
    // file; an empty name restores the program's own.
    static QString ModuleFile();
    static void SetModuleFile(const QString& file);
    // Whether the module at ModuleFile() could be opened and fits this
    // program (opens it if that has not been tried yet).
    static bool ModuleLoaded();

    explicit SpikeSound(QObject* parent = nullptr);
    ~SpikeSound() override;

    // Taken over from the next block on.
    void SetRates(const SpikeRates& rates);

    // Starts playing; returns an empty text, or why it could not start.
    QString Start();
    void Stop();
    bool Playing() const;

    class Source;

private:
    std::unique_ptr<Source> source_;
    const TessivoSoundModule* module_ = nullptr;
    void* player_ = nullptr;
};

} // namespace tessivo::ui
