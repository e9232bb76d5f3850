#pragma once
// The game's sounds, made in code when the game scene starts: which sample means what, and how
// each one is synthesised (no sound file is shipped). The sound director plays them by these
// names; an audio service that already holds a sound keeps it, so a scene reload synthesises
// nothing again.

#include <string_view>
#include <vector>

#include "engine/audio/AudioSample.h"

namespace engine {
class AudioService;
}

namespace rooftops {

class GameSoundSet final {
public:
    // One soft tick for each part the ladder grows by.
    static constexpr std::string_view LadderTick = "LadderTick";
    // The character's kick against the standing ladder.
    static constexpr std::string_view Kick = "Kick";
    // The wooden clatter of the ladder landing flat across the gap.
    static constexpr std::string_view LadderClatter = "LadderClatter";
    // Footsteps while walking, left and right in turn.
    static constexpr std::string_view FootstepLeft = "FootstepLeft";
    static constexpr std::string_view FootstepRight = "FootstepRight";
    // The coin taken from a chest.
    static constexpr std::string_view CoinChime = "CoinChime";
    // The rush of air of a fall.
    static constexpr std::string_view FallWhoosh = "FallWhoosh";
    // A short cheer when people start following; a long one at stage clear.
    static constexpr std::string_view FollowCheer = "FollowCheer";
    static constexpr std::string_view StageClearCheer = "StageClearCheer";
    // A button being pressed.
    static constexpr std::string_view ButtonClick = "ButtonClick";
    // The gentle loop under the home screen and the play.
    static constexpr std::string_view MusicLoop = "MusicLoop";

    // Every name above.
    static const std::vector<std::string_view>& Names();
    // The sample of one of the names; an empty sample (logged) for a name not in the set.
    static engine::AudioSample Make(std::string_view name);
    // Synthesises and registers every sound that `audio` does not hold yet; the number made.
    static int RegisterMissing(engine::AudioService& audio);
};

}  // namespace rooftops
