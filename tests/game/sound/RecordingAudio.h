/*
 * Each request that would make or change sound becomes an entry in a public list, counter or flag,
 * which a test reads directly or through Count. Starting and stopping music also flips the playing
 * flag at once, so fade times are kept as plain numbers and no time passes here. Names given to
 * RegisterSample feed HasSample, so an object built to hold nothing reports a sample as present
 * from its registration on.
 */
#pragma once
// An audio service for tests: records what the game asks of it, in order, and plays nothing.
// It can claim to hold every sample (so nothing is synthesised) or none.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"

namespace soundtest {

class RecordingAudio final : public engine::AudioService {
public:
    explicit RecordingAudio(bool holdsEverything = true) : holdsEverything_(holdsEverything) {}

    // The name and length go into two lists that stay in step by index, even when the sample has
    // no frames; then only the false return tells of it.
    bool RegisterSample(std::string_view name, const engine::AudioSample& sample) override {
        registered.emplace_back(name);
        registeredSeconds.push_back(sample.Seconds());
        return !sample.frames.empty();
    }
    bool HasSample(std::string_view name) const override {
        return holdsEverything_ ||
               std::find(registered.begin(), registered.end(), name) != registered.end();
    }
    // Recording does not depend on the silent flag, so an effects list that stays empty while
    // silent is set shows that the caller held back.
    bool PlayEffect(std::string_view name, float level) override {
        effects.emplace_back(name);
        lastEffectVolume = level;
        return true;
    }
    void StopEffects() override { ++effectStops; }
    bool PlayMusic(std::string_view name, float fadeInSeconds) override {
        musicStarts.push_back({std::string(name), fadeInSeconds});
        playing = true;
        return true;
    }
    void StopMusic(float fadeOutSeconds) override {
        musicStops.push_back(fadeOutSeconds);
        playing = false;
    }
    bool IsMusicPlaying() const override { return playing; }
    void SetMusicVolume(float level) override { volume = level; }
    float MusicVolume() const override { return volume; }
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    bool Silent() const override { return silent; }

    int Count(std::string_view name) const {
        return static_cast<int>(std::count(effects.begin(), effects.end(), name));
    }

    struct MusicStart {
        std::string name;
        float fade = 0.0f;
    };
    std::vector<std::string> registered;
    std::vector<float> registeredSeconds;
    bool silent = false;  // claims to play nothing, as the null service does
    std::vector<std::string> effects;
    float lastEffectVolume = 0.0f;
    int effectStops = 0;
    std::vector<MusicStart> musicStarts;
    std::vector<float> musicStops;
    std::vector<bool> pauses;
    bool playing = false;
    float volume = 1.0f;

private:
    bool holdsEverything_;
};

}  // namespace soundtest
