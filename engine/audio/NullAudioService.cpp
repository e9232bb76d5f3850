/*
 * Accepts calls without playing anything: samples still go through CheckSample, so a bad one is
 * logged and refused, while the music flag and the clamped volume are kept for the getters.
 */
#include "engine/audio/NullAudioService.h"

#include <algorithm>

#include "engine/audio/PcmConversion.h"

namespace engine {

bool NullAudioService::RegisterSample(std::string_view name, const AudioSample& sample) {
    return CheckSample(name, sample);
}

bool NullAudioService::PlayEffect(std::string_view name, float volume) {
    (void)name;
    (void)volume;
    return true;
}

bool NullAudioService::PlayMusic(std::string_view name, float fadeInSeconds) {
    (void)name;
    (void)fadeInSeconds;
    musicPlaying_ = true;
    return true;
}

void NullAudioService::StopMusic(float fadeOutSeconds) {
    (void)fadeOutSeconds;
    // Cleared at once whatever the fade length, since a fade in progress counts as stopped.
    musicPlaying_ = false;
}

void NullAudioService::SetMusicVolume(float volume) {
    musicVolume_ = ClampVolume(volume);
}

}  // namespace engine
