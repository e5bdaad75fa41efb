#pragma once
// Plays the spike train on the default audio output while the live window's
// "Listen" box is checked. The samples are made on demand in small blocks,
// so a change of the rates is heard within a block and the device's short
// buffer (well under 100 ms).

#include "model/spike_train.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAudioSink;

namespace tessivo::ui {

class SpikeSound : public QObject {
public:
    // Why the spikes cannot be heard on this machine (no audio output, no
    // sound server), or an empty text when they can. Asked once per program
    // run unless a test puts in its own answer.
    static QString Unavailable();
    // Tests answer the question themselves; an empty function restores the
    // machine's own answer.
    static void SetAvailabilityCheck(std::function<QString()> check);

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
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace tessivo::ui
