#pragma once
// A sound as the game makes it: mono samples in -1..1 at a sample rate. The synthesis helpers
// write these, and an audio service turns them into whatever its device plays.

#include <vector>

namespace engine {

struct AudioSample {
    static constexpr int kDefaultRate = 44100;

    int sampleRate = kDefaultRate;
    std::vector<float> frames;

    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(frames.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

}  // namespace engine
