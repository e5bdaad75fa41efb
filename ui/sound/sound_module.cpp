// The sound module: plays blocks of samples that the window renders on the
// default audio output through Qt Multimedia. Built as a shared library of
// its own (see sound_module.h for why).
#include "ui/sound/sound_module.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The samples as an endless stream, read by the audio sink.
class RenderedStream : public QIODevice {
public:
    RenderedStream(TessivoSoundRender render, void* context) : render_(render), context_(context) { }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return qint64(1) << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int samples = int(std::min<qint64>(maxSize / 2, 1 << 16));
        if (samples <= 0)
            return 0;
        block_.resize(size_t(samples));
        render_(context_, block_.data(), samples);
        // Little-endian 16-bit samples, as the format asks.
        for (int i = 0; i < samples; ++i) {
            const auto v = std::uint16_t(block_[size_t(i)]);
            data[2 * i] = char(v & 0xff);
            data[2 * i + 1] = char(v >> 8);
        }
        return qint64(samples) * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    TessivoSoundRender render_;
    void* context_;
    std::vector<std::int16_t> block_;
};

struct Player {
    std::unique_ptr<RenderedStream> stream;
    std::unique_ptr<QAudioSink> sink;
};

const char* Unavailable()
{
    static const bool none = QMediaDevices::defaultAudioOutput().isNull();
    return none ? "No audio output was found (no sound device or sound server is running), so the spikes "
                  "cannot be heard."
                : nullptr;
}

void Stop(void* handle)
{
    auto* player = static_cast<Player*>(handle);
    if (!player)
        return;
    if (player->sink)
        player->sink->stop();
    player->sink.reset();
    if (player->stream->isOpen())
        player->stream->close();
    delete player;
}

void* Start(int sampleRate, int bufferMilliseconds, TessivoSoundRender render, void* context, const char** problem)
{
    if (const char* none = Unavailable()) {
        *problem = none;
        return nullptr;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        *problem = "The audio output cannot play 16-bit mono sound at 44.1 kHz.";
        return nullptr;
    }
    auto player = std::make_unique<Player>();
    player->stream = std::make_unique<RenderedStream>(render, context);
    player->sink = std::make_unique<QAudioSink>(device, format);
    player->sink->setBufferSize(format.bytesForDuration(qint64(bufferMilliseconds) * 1000));
    player->stream->open(QIODevice::ReadOnly);
    player->sink->start(player->stream.get());
    if (player->sink->error() != QAudio::NoError) {
        Stop(player.release());
        *problem = "The audio output could not be opened.";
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
