#pragma once
// The narrow interface between the window and its sound module, a shared
// library opened only when sound is first asked for. The program itself
// does not link the audio libraries, so it starts without loading them, and
// it runs (silently) where the module or the audio libraries are missing.
//
// Plain C types only, so that neither side depends on the other's build: the
// window hands over a function that fills blocks of 16-bit mono samples, the
// module plays them on the default audio output.

#include <cstdint>

extern "C" {

// Fills `count` samples; called on the audio system's thread.
using TessivoSoundRender = void (*)(void* context, std::int16_t* samples, int count);

struct TessivoSoundModule {
    // kTessivoSoundModuleVersion of the module's build; another number means
    // a module that does not fit this program.
    int version;
    // Why nothing can be played on this machine (no audio output, no sound
    // server), or nullptr when something can. A fixed English text.
    const char* (*unavailable)();
    // Starts playing what `render` gives, on a thread of the module's own,
    // writing ahead of what is heard by up to about `bufferMilliseconds`. Returns the player, or nullptr with
    // `*problem` set to a fixed English text.
    void* (*start)(int sampleRate, int bufferMilliseconds, TessivoSoundRender render, void* context,
                   const char** problem);
    // Stops and frees a player that start returned; `render` is not called
    // once this has returned.
    void (*stop)(void* player);
};

// The one function the module exports.
using TessivoSoundModuleEntry = const TessivoSoundModule* (*)();
}

constexpr int kTessivoSoundModuleVersion = 1;
constexpr const char* kTessivoSoundModuleEntry = "tessivo_sound_module";
