/*
 * Plays the spike train through a Qt audio sink that pulls its samples from Source, a sequential
 * read-only QIODevice rendering each requested block from a SpikeTrain. SetRates and readData
 * share the train under one mutex, so the window can change rates while the sink is reading. Start
 * checks availability (a test's answer, or a once-per-run look at the default output), checks the
 * format, opens the source and then starts the sink on it. Stop stops and drops the sink and
 * closes the source, and Playing only reports whether a sink exists, so a second Start while
 * playing does nothing.
 */
#include "ui/spike_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDateTime>
#include <QIODevice>
#include <QMediaDevices>

#include <mutex>
#include <optional>
#include <vector>

namespace tessivo::ui {

namespace {

// About 60 ms of sound in the device's buffer: short enough that a new rate
// is heard at once, long enough not to stutter on a busy machine.
constexpr int kBufferMilliseconds = 60;

// Test hook: while it holds no function, Unavailable falls back to MachineAvailability.
std::function<QString()>& AvailabilityCheck()
{
    static std::function<QString()> check;
    return check;
}

QString MachineAvailability()
{
    // Worked out on the first call only, so an output that appears or vanishes later in the run is
    // not noticed.
    static const QString answer = [] {
        if (QMediaDevices::defaultAudioOutput().isNull())
            return QStringLiteral("No audio output was found (no sound device or sound server is "
                                  "running), so the spikes cannot be heard.");
        return QString();
    }();
    return answer;
}

QAudioFormat SoundFormat()
{
    QAudioFormat format;
    format.setSampleRate(kSpikeSoundSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

// The spike train as an endless stream of samples, read by the audio sink.
class SpikeSound::Source : public QIODevice {
public:
    Source() : train_(std::uint64_t(QDateTime::currentMSecsSinceEpoch())) { }

    void SetRates(const SpikeRates& rates)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        train_.SetRates(rates);
    }

    bool isSequential() const override { return true; }
    // Reports a fixed megabyte as ready, so the stream never looks drained; readData can always
    // make more.
    qint64 bytesAvailable() const override { return qint64(1) << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Odd byte counts round down and one read makes at most 65536 samples: maxSize 5 gives 2
        // samples (4 bytes), maxSize 1 gives 0 and returns 0.
        const int samples = int(std::min<qint64>(maxSize / 2, 1 << 16));
        if (samples <= 0)
            return 0;
        block_.resize(size_t(samples));
        {
            // Only the rendering needs the lock; block_ and the byte conversion are touched by
            // readData alone.
            const std::lock_guard<std::mutex> lock(mutex_);
            train_.Render(block_.data(), samples);
        }
        // Little-endian 16-bit samples, as the format asks.
        for (int i = 0; i < samples; ++i) {
            const auto v = std::uint16_t(block_[size_t(i)]);
            data[2 * i] = char(v & 0xff);
            data[2 * i + 1] = char(v >> 8);
        }
        return qint64(samples) * 2;
    }
    // The stream is read-only, so writes are refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::mutex mutex_;
    SpikeTrain train_;
    std::vector<std::int16_t> block_;
};

QString SpikeSound::Unavailable()
{
    if (AvailabilityCheck())
        return AvailabilityCheck()();
    return MachineAvailability();
}

void SpikeSound::SetAvailabilityCheck(std::function<QString()> check)
{
    AvailabilityCheck() = std::move(check);
}

SpikeSound::SpikeSound(QObject* parent) : QObject(parent), source_(std::make_unique<Source>())
{
}

SpikeSound::~SpikeSound()
{
    Stop();
}

void SpikeSound::SetRates(const SpikeRates& rates)
{
    source_->SetRates(rates);
}

QString SpikeSound::Start()
{
    if (Playing())
        return QString();
    const QString unavailable = Unavailable();
    if (!unavailable.isEmpty())
        return unavailable;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = SoundFormat();
    if (!device.isFormatSupported(format))
        return QStringLiteral("The audio output cannot play 16-bit mono sound at 44.1 kHz.");
    sink_ = std::make_unique<QAudioSink>(device, format);
    // bytesForDuration takes microseconds, so 60 ms is passed as 60000.
    sink_->setBufferSize(format.bytesForDuration(kBufferMilliseconds * 1000));
    // The source must be open before the sink reads from it; Stop closes it again so the next
    // Start can reopen it.
    source_->open(QIODevice::ReadOnly);
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError) {
        // Stop drops the sink, so Playing reports false after a failed start.
        Stop();
        return QStringLiteral("The audio output could not be opened.");
    }
    return QString();
}

void SpikeSound::Stop()
{
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    // Stop also runs from the destructor when nothing was started, so the source may not be open.
    if (source_->isOpen())
        source_->close();
}

bool SpikeSound::Playing() const
{
    return sink_ != nullptr;
}

} // namespace tessivo::ui
