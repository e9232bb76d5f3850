#pragma once
// The game's tuning values: times, rates and distances of the ladder, the camera, the coins,
// the walk, the people and the result screens. Compile-time constants only; the framework's
// own values (frame rate, settings keys, slow motion, reminders) live in tavi::Constants.
// Times are seconds of game time, distances scene units along the row of buildings.

#include <cstdint>

namespace rooftops {

class GameConstants final {
public:
    GameConstants() = delete;

    // Seconds of holding per ladder part (one part each time this much has accumulated).
    static constexpr float GameLadderPartPerSecond = 0.2f;
    // Declared for completeness; the limit applied comes from each building's maxLadderParts.
    static constexpr std::int32_t GameLadderMaxParts = 100;
    // A new ladder part slides into its place in this time, then snaps to it.
    static constexpr float GameLadderMoveAnimationTime = 0.1f;
    // Per-frame fraction of the remaining way the camera offset moves while building.
    static constexpr float GameCameraMoveWithLadderTime = 0.15f;
    // Length of the ladder's tip-over swing, and of the kick phase before the walk.
    static constexpr float GameLadderLaunchTime = 1.0f;
    // A missed chest fades out over this time.
    static constexpr float CoinHideTime = 1.0f;
    // The coin is taken when the ladder's end lies within this distance of the chest along z.
    static constexpr float CoinGetWithDistanceSpan = 1.5f;
    // Walk duration per unit of distance.
    static constexpr float PlayerTimeToRunPerUnit = 0.2f;
    // The kick lands (haptic pulse) this long after release.
    static constexpr float PlayerKickVibrationTime = 0.5f;
    // Run duration per unit of distance for the people's jump and celebration runs.
    static constexpr float PeopleTimeToRunPerUnit = 0.2f;
    // Per-frame fraction of the remaining distance a follower closes.
    static constexpr float PeopleTimeForRun = 0.04f;
    // Delay between the player's death and the game-over layer.
    static constexpr float ShowGameOverAfterTime = 2.5f;
    // Delay between arrival on the last building and the stage-clear layer.
    static constexpr float ShowStageClearAfterTime = 2.5f;
};

}  // namespace rooftops
