// The sound module: plays blocks of samples that the window renders on the
// default audio output through Qt Multimedia, from a thread of its own. Built as a shared library of
// its own (see sound_module.h for why).
#include "ui/sound/sound_module.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QMediaDevices>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// How often the feeding thread tops the output up. Each time it fills all
// the room there is, so a tick that comes late (a busy machine) is made up
// at once, and the output's buffer, not the tick, decides what a busy
// machine can take.
constexpr int kFeedMilliseconds = 10;
const char* Unavailable()
{
    static const bool none = QMediaDevices::defaultAudioOutput().isNull();
    return none ? "No audio output was found (no sound device or sound server is running), so the spikes "
                  "cannot be heard."
                : nullptr;
}

// Plays on a thread of its own: the window's thread may be busy computing
// for a long while (a drag, an experiment) and must not hold the sound up.
// The samples are written ahead into the output (push mode) as far as its
// buffer goes.
class Player : public QThread {
public:
    Player(int sampleRate, int bufferMilliseconds, TessivoSoundRender render, void* context)
        : sampleRate_(sampleRate)
        , bufferMilliseconds_(bufferMilliseconds)
        , render_(render)
        , context_(context)
    {
    }

    // Starts the thread and waits until the output plays or has failed:
    // nullptr, or why it failed.
    const char* Begin()
    {
        start(QThread::TimeCriticalPriority);
        started_.acquire();
        return problem_;
    }

    void End()
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(sampleRate_);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            Fail("The audio output cannot play 16-bit mono sound at 44.1 kHz.");
            return;
        }
        QAudioSink sink(device, format);
        sink.setBufferSize(format.bytesForDuration(qint64(bufferMilliseconds_) * 1000));
        QIODevice* output = sink.start();
        if (!output || sink.error() != QAudio::NoError) {
            sink.stop();
            Fail("The audio output could not be opened.");
            return;
        }
        Feed(sink, *output);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] { Feed(sink, *output); });
        tick.start(kFeedMilliseconds);
        started_.release();
        exec();
        tick.stop();
        sink.stop();
    }

private:
    void Fail(const char* problem)
    {
        problem_ = problem;
        started_.release();
    }

    // Everything the output has room for, in blocks.
    void Feed(QAudioSink& sink, QIODevice& output)
    {
        constexpr int kBlockSamples = 2048;
        int room = int(sink.bytesFree() / 2);
        while (room > 0) {
            const int samples = std::min(room, kBlockSamples);
            block_.resize(size_t(samples));
            bytes_.resize(qsizetype(samples) * 2);
            render_(context_, block_.data(), samples);
            // Little-endian 16-bit samples, as the format asks.
            for (int i = 0; i < samples; ++i) {
                const auto v = std::uint16_t(block_[size_t(i)]);
                bytes_[2 * i] = char(v & 0xff);
                bytes_[2 * i + 1] = char(v >> 8);
            }
            const qint64 written = output.write(bytes_.constData(), bytes_.size());
            if (written < bytes_.size()) {
                // The output took less than it said it had room for; what
                // it did not take is lost, the next tick goes on.
                return;
            }
            room -= samples;
        }
    }

    int sampleRate_;
    int bufferMilliseconds_;
    TessivoSoundRender render_;
    void* context_;
    QSemaphore started_;
    const char* problem_ = nullptr;
    std::vector<std::int16_t> block_;
    QByteArray bytes_;
};

void Stop(void* handle)
{
    auto* player = static_cast<Player*>(handle);
    if (!player)
        return;
    player->End();
    delete player;
}

void* Start(int sampleRate, int bufferMilliseconds, TessivoSoundRender render, void* context, const char** problem)
{
    if (const char* none = Unavailable()) {
        *problem = none;
        return nullptr;
    }
    auto player = std::make_unique<Player>(sampleRate, bufferMilliseconds, render, context);
    if (const char* failed = player->Begin()) {
        player->End();
        *problem = failed;
        return nullptr;
    }
    return player.release();
}

const TessivoSoundModule kModule = {kTessivoSoundModuleVersion, Unavailable, Start, Stop};

} // namespace

extern "C" Q_DECL_EXPORT const TessivoSoundModule* tessivo_sound_module()
{
    return &kModule;
}
