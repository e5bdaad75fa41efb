#pragma once
// Sound files: 16-bit mono PCM in a RIFF/WAVE container, the form every
// slide program and audio player reads.

#include <cstdint>
#include <string>
#include <vector>

namespace tessivo {

// The whole file: the 44-byte header, then the samples little-endian.
std::string WavFileBytes(const std::vector<std::int16_t>& samples, int sampleRate);

// Writes the file whole or not at all (FileError on failure).
void WriteWavFile(const std::string& fileName, const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace tessivo
