#pragma once
// Plays the game's sounds and music. It watches the game each frame through the public state
// of its components, never changing them: a tick for each ladder part, the kick on release,
// a clatter when the ladder lies flat, footsteps while the character walks, a chime for a
// coin, a whoosh for a fall, a cheer when people start following and a bigger one at stage
// clear, a click for each button pressed. The music loop runs under the whole game scene and
// sinks to a lower level while the game is paused.
//
// The player's options rule it, read every frame so that a change in the options panel is
// heard at once: effects play only while sound effects are on (switching them off silences
// the ones playing), and the music only while music is on (switching fades it out or in).
//
// It makes the game's sounds the first time it wakes, for an audio service that lacks them.
// Without an audio service it does nothing; with a silent one (no sound device) it keeps the
// music's state for the service and does not watch the game.
//
// Scene fields: "gameController", "playerController", "ladderController" (components) and
// "buttonsRoot" (the object whose buttons click).

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class Animator;
class AudioService;
namespace gui {
class Button;
}
}  // namespace engine

namespace tavi {
class OptionsUtils;
}

namespace rooftops {

class GameController;
class LadderController;
class PlayerController;

class GameSoundDirector final : public engine::Component {
public:
    // Level of every effect (the samples are made at full scale; this leaves room for the
    // music under them).
    static constexpr float EffectVolume = 0.75f;
    // Music level while playing, and its share while the game is paused.
    static constexpr float MusicLevel = 0.6f;
    static constexpr float PausedMusicShare = 0.35f;
    // Fades when music starts with the scene, and when the option switches it.
    static constexpr float MusicFirstFadeIn = 1.5f;
    static constexpr float MusicSwitchFade = 0.8f;
    // Seconds (real time) for the music level to move between playing and paused.
    static constexpr float MusicDuckTime = 0.4f;
    // Game seconds between footsteps, and before the first one of a walk.
    static constexpr float FootstepInterval = 0.3f;
    static constexpr float FirstFootstepDelay = 0.1f;

    GameSoundDirector();

    void ReadFields(const engine::FieldReader& fields) override;
    void Awake() override;
    void Start() override;
    // After the updates and the GUI's presses, so this frame's events are all seen.
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // The music level last handed to the audio service.
    float CurrentMusicLevel() const { return musicLevel; }

private:
    // What the game looked like last frame, to play each event on its first frame.
    struct Seen {
        std::int32_t ladderParts = 0;
        bool ladderLaunching = false;
        bool kicking = false;
        bool walking = false;
        std::int32_t stageCoins = 0;
        std::size_t followers = 0;
        engine::Handle<engine::Animator> animator;
        bool dead = false;
        bool victory = false;
    };

    void UpdateMusic(engine::AudioService& audio);
    void ObserveGame(engine::AudioService* audio);
    void ObserveButtons(engine::AudioService* audio);
    void CollectButtons();

    engine::Handle<GameController> gameController;
    engine::Handle<PlayerController> playerController;
    engine::Handle<LadderController> ladderController;
    engine::ObjectHandle buttonsRoot;
    tavi::OptionsUtils& optionsUtils;

    struct WatchedButton {
        engine::Handle<engine::gui::Button> button;
        bool pressed = false;
    };
    std::vector<WatchedButton> buttons;
    Seen seen;
    bool sfxWasEnabled = true;
    bool musicOn = false;
    bool musicStartedOnce = false;
    float musicLevel = 0.0f;
    float footstepCounter = 0.0f;
    bool leftFoot = true;
    bool watchLapsed = false;  // the game went unwatched while the audio service was silent
};

}  // namespace rooftops
