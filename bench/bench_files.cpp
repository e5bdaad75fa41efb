// Reading damaged settings files: a file of millions of sections, keys or
// empty lines is read in time linear in its size, as a good one is.
#include "files/ini_store.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The largest cases of the files tests' damaged-file table, read as the
// settings file reads them (18 look-ups).
void ReadDamagedSettings(benchmark::State& state)
{
    const std::string texts[] = {
        std::string(12 << 20, '\n') + "[PSTH]\nTimeScale=0.5\n",
        Repeat("[a]\n", 3 << 20) + "[PSTH]\nTimeScale=0.5\n",
        "[PSTH]\n" + Repeat("k=1\n", 3 << 20) + "TimeScale=0.5\n",
    };
    const std::string& text = texts[state.range(0)];
    for (auto _ : state) {
        const tessivo::IniStore store = tessivo::IniStore::FromText(text);
        double timeScale = 0;
        for (int i = 0; i < 18; ++i)
            timeScale = store.ReadFloat("PSTH", "TimeScale", 0.3, '.');
        benchmark::DoNotOptimize(timeScale);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(ReadDamagedSettings)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
