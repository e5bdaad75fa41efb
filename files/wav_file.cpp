/*
 * Builds a mono 16-bit PCM WAV file in memory and writes it whole through WriteFileAtomically.
 * WavFileBytes appends the RIFF header, a 16-byte fmt chunk and the data chunk, with every integer
 * written little-endian by PutLittleEndian.
 */
#include "files/wav_file.h"

#include "files/atomic_file.h"
#include "model/errors.h"

namespace tessivo {

namespace {

// Appends the low `size` bytes of value, lowest first: 0x1234 with size 2 gives 0x34 then 0x12.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(char((value >> (8 * i)) & 0xff));
}

} // namespace

std::string WavFileBytes(const std::vector<std::int16_t>& samples, int sampleRate)
{
    constexpr int kChannels = 1;
    constexpr int kBytesPerSample = 2;
    // The RIFF size field holds 36 + dataSize: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header. So 1000 samples give dataSize 2000 and a RIFF field of 2036.
    constexpr std::uint64_t kLargestData = 0xffffffffULL - 36;
    const std::uint64_t dataSize = std::uint64_t(samples.size()) * kBytesPerSample;
    // The sizes in the header are 32 bits wide.
    if (dataSize > kLargestData)
        throw FileError("The sound is too long for a WAV file");

    std::string bytes;
    bytes.reserve(44 + size_t(dataSize));
    bytes += "RIFF";
    PutLittleEndian(bytes, std::uint32_t(36 + dataSize), 4);
    bytes += "WAVE";
    bytes += "fmt ";
    PutLittleEndian(bytes, 16, 4); // size of this chunk
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, kChannels, 2);
    PutLittleEndian(bytes, std::uint32_t(sampleRate), 4);
    // At 44100 Hz this is 88200 bytes per second.
    PutLittleEndian(bytes, std::uint32_t(sampleRate * kChannels * kBytesPerSample), 4); // bytes per second
    PutLittleEndian(bytes, kChannels * kBytesPerSample, 2);                             // block align
    PutLittleEndian(bytes, 8 * kBytesPerSample, 2);                                     // bits per sample
    bytes += "data";
    PutLittleEndian(bytes, std::uint32_t(dataSize), 4);
    // The cast keeps each sample's two's-complement bits, so -1 is written as ff ff.
    for (const std::int16_t sample : samples)
        PutLittleEndian(bytes, std::uint16_t(sample), 2);
    return bytes;
}

void WriteWavFile(const std::string& fileName, const std::vector<std::int16_t>& samples, int sampleRate)
{
    WriteFileAtomically(fileName, WavFileBytes(samples, sampleRate));
}

} // namespace tessivo
