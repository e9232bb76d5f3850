#pragma once
// The audio service of runs without a sound device (headless runs, tests, a machine with no
// audio): it keeps the music state and volume that the game sets, so the game behaves the
// same, and plays nothing.

#include "engine/audio/AudioService.h"

namespace engine {

class NullAudioService final : public AudioService {
public:
    bool RegisterSample(std::string_view name, const AudioSample& sample) override;
    bool HasSample(std::string_view name) const override {
        (void)name;
        return true;
    }
    bool PlayEffect(std::string_view name, float volume) override;
    void StopEffects() override {}
    bool PlayMusic(std::string_view name, float fadeInSeconds) override;
    void StopMusic(float fadeOutSeconds) override;
    bool IsMusicPlaying() const override { return musicPlaying_; }
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return musicVolume_; }
    void SetPaused(bool paused) override { (void)paused; }
    bool Silent() const override { return true; }

private:
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
};

}  // namespace engine
