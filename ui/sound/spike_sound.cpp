#include "ui/sound/spike_sound.h"

#include "ui/sound/sound_module.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLibrary>

#include <mutex>
#include <vector>

namespace tessivo::ui {

namespace {

// The most sound written ahead of what is heard. The module writes about
// 60 ms ahead while the machine keeps up, so a new rate is heard at once,
// and more, up to this, while a busy machine delays the feeding or the
// playing (a recording at a load of 10 lost clicks with 60 ms and none with
// this).
constexpr int kBufferMilliseconds = 400;

std::function<QString()>& AvailabilityCheck()
{
    static std::function<QString()> check;
    return check;
}

QString& ModuleFileSetByTest()
{
    static QString file;
    return file;
}

// The module last asked for: its file, and what opening it gave (nullptr:
// missing or unfit). Once opened, a module stays loaded until the program
// ends; the audio system may keep threads of its own.
struct OpenedModule {
    bool tried = false;
    QString file;
    const TessivoSoundModule* module = nullptr;
};

const TessivoSoundModule* Module()
{
    static OpenedModule opened;
    const QString file = SpikeSound::ModuleFile();
    if (opened.tried && opened.file == file)
        return opened.module;
    opened = OpenedModule{true, file, nullptr};
    QLibrary library(file);
    if (!library.load())
        return nullptr;
    const auto entry = reinterpret_cast<TessivoSoundModuleEntry>(library.resolve(kTessivoSoundModuleEntry));
    const TessivoSoundModule* module = entry ? entry() : nullptr;
    if (module && module->version == kTessivoSoundModuleVersion)
        opened.module = module;
    return opened.module;
}

QString MissingModule()
{
    return QStringLiteral("This installation has no working sound module (Qt Multimedia may be missing), "
                          "so the spikes cannot be heard.");
}

} // namespace

// The spike train, rendered block by block on the audio system's thread
// while the window changes the rates on its own.
class SpikeSound::Source {
public:
    Source() : train_(std::uint64_t(QDateTime::currentMSecsSinceEpoch())) { }

    void SetRates(const SpikeRates& rates)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        train_.SetRates(rates);
    }

    static void Render(void* context, std::int16_t* samples, int count)
    {
        auto* source = static_cast<Source*>(context);
        const std::lock_guard<std::mutex> lock(source->mutex_);
        source->train_.Render(samples, count);
    }

private:
    std::mutex mutex_;
    SpikeTrain train_;
};

QString SpikeSound::Unavailable()
{
    if (AvailabilityCheck())
        return AvailabilityCheck()();
    const TessivoSoundModule* module = Module();
    if (!module)
        return MissingModule();
    const char* none = module->unavailable();
    return none ? QString::fromUtf8(none) : QString();
}

void SpikeSound::SetAvailabilityCheck(std::function<QString()> check)
{
    AvailabilityCheck() = std::move(check);
}

QString SpikeSound::ModuleFile()
{
    if (!ModuleFileSetByTest().isEmpty())
        return ModuleFileSetByTest();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1String("/" TESSIVO_SOUND_MODULE));
}

void SpikeSound::SetModuleFile(const QString& file)
{
    ModuleFileSetByTest() = file;
}

bool SpikeSound::ModuleLoaded()
{
    return Module() != nullptr;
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
    QString unavailable = Unavailable();
    if (!unavailable.isEmpty())
        return unavailable;
    const TessivoSoundModule* module = Module();
    if (!module)
        return MissingModule();
    const char* problem = nullptr;
    player_ = module->start(kSpikeSoundSampleRate, kBufferMilliseconds, &Source::Render, source_.get(), &problem);
    if (!player_)
        return problem ? QString::fromUtf8(problem) : QStringLiteral("The audio output could not be opened.");
    module_ = module;
    return QString();
}

void SpikeSound::Stop()
{
    if (player_)
        module_->stop(player_);
    player_ = nullptr;
}

bool SpikeSound::Playing() const
{
    return player_ != nullptr;
}

} // namespace tessivo::ui
