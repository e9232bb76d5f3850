#pragma once
// The engine's sound output, as the game sees it: named samples registered from float PCM,
// short effects played on a pool of channels, and one looping music track with its own
// volume and fades. The app installs one into the engine's services: the SDL2_mixer service
// when a sound device is open, otherwise the null service, which accepts everything and plays
// nothing. Game code never learns which one it has.

#include <string_view>

#include "engine/audio/AudioSample.h"

namespace engine {

class AudioService {
public:
    virtual ~AudioService() = default;

    // Keeps `sample` under `name` for later plays; a sample of the same name is replaced
    // (and stopped if it was playing). False, logged, for an empty sample or a bad rate.
    virtual bool RegisterSample(std::string_view name, const AudioSample& sample) = 0;
    // True when a play of `name` would find a sample. The null service has every sample, so
    // nothing is synthesised for it.
    virtual bool HasSample(std::string_view name) const = 0;

    // Plays a registered sample once on a free effect channel (the oldest effect gives way
    // when all are busy), at `volume` in 0..1. False when the name is unknown.
    virtual bool PlayEffect(std::string_view name, float volume = 1.0f) = 0;
    // Silences every effect at once; the music goes on.
    virtual void StopEffects() = 0;

    // Starts `name` as the looping music track, rising from silence over `fadeInSeconds`
    // (0: at once). A track already playing is replaced. False when the name is unknown.
    virtual bool PlayMusic(std::string_view name, float fadeInSeconds) = 0;
    // Fades the music out over `fadeOutSeconds` (0: at once) and stops it.
    virtual void StopMusic(float fadeOutSeconds) = 0;
    // True from PlayMusic until StopMusic (a fade-out in progress counts as stopped).
    virtual bool IsMusicPlaying() const = 0;
    // The music's level in 0..1, applied at once and kept for later tracks.
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;

    // Holds or resumes every sound where it is (the app going to the background).
    virtual void SetPaused(bool paused) = 0;
    // True for a service that plays nothing at all (the null service): what only chooses
    // effects to play may skip its work.
    virtual bool Silent() const { return false; }
};

}  // namespace engine
