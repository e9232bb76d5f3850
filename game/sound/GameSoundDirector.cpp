/*
 * Turns changes in the game's state into sounds by comparing each frame with a snapshot of the one
 * before, kept in `seen` and in the watched buttons. LateUpdate drives it: it reads the options,
 * hands both observers either the audio service or null, then lets UpdateMusic start, stop or
 * slide the music. A null service means look and remember without playing, which is also how Start
 * takes the first snapshot. Start therefore has to run before the first LateUpdate.
 */
#include "game/sound/GameSoundDirector.h"

#include <algorithm>
#include <cmath>

#include "core/OptionsUtils.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldReader.h"
#include "engine/audio/AudioService.h"
#include "engine/gui/Button.h"
#include "game/flow/GameController.h"
#include "game/ladder/LadderController.h"
#include "game/player/PlayerController.h"
#include "game/sound/GameSoundSet.h"

namespace rooftops {

namespace {

// Looked up again on each call and not kept, so callers test for null every time; without an
// engine the answer is null.
engine::AudioService* Audio() {
    return engine::Engine::Exists() ? engine::Engine::Get().services().Get<engine::AudioService>()
                                    : nullptr;
}

// Plays an effect when effects are wanted (`audio` is null otherwise).
void Play(engine::AudioService* audio, std::string_view name) {
    if (audio != nullptr)
        audio->PlayEffect(name, GameSoundDirector::EffectVolume);
}

}  // namespace

GameSoundDirector::GameSoundDirector() : optionsUtils(tavi::OptionsUtils::Instance()) {}

void GameSoundDirector::ReadFields(const engine::FieldReader& fields) {
    fields.Read("gameController", gameController);
    fields.Read("playerController", playerController);
    fields.Read("ladderController", ladderController);
    fields.Read("buttonsRoot", buttonsRoot);
}

// The samples have to be registered before the first LateUpdate may ask for them by name.
void GameSoundDirector::Awake() {
    if (engine::AudioService* audio = Audio())
        GameSoundSet::RegisterMissing(*audio);
}

void GameSoundDirector::Start() {
    CollectButtons();
    // What stands at the start is the scene as authored, not an event.
    ObserveGame(nullptr);
    // Takes over the real setting; with the default of true, a player who has effects off would
    // trigger StopEffects on the first frame.
    sfxWasEnabled = optionsUtils.SfxEnable();
}

void GameSoundDirector::LateUpdate() {
    engine::AudioService* audio = Audio();
    const bool sfx = optionsUtils.SfxEnable();
    if (audio != nullptr && sfxWasEnabled && !sfx)
        audio->StopEffects();
    sfxWasEnabled = sfx;
    if (audio == nullptr || audio->Silent()) {
        // Nothing would be heard (headless, no sound device): the game is not watched, and
        // is looked at afresh, playing nothing, should a service that plays come.
        watchLapsed = true;
    } else {
        // The silent look brings the snapshot up to date, so the observation further down finds no
        // old changes to play.
        if (watchLapsed) {
            ObserveGame(nullptr);
            ObserveButtons(nullptr);
            watchLapsed = false;
        }
        // The game is watched even while effects are off, so switching them on plays no
        // backlog.
        engine::AudioService* effects = sfx ? audio : nullptr;
        ObserveGame(effects);
        ObserveButtons(effects);
    }
    if (audio != nullptr)
        UpdateMusic(*audio);
}

void GameSoundDirector::OnApplicationPause(bool paused) {
    if (engine::AudioService* audio = Audio())
        audio->SetPaused(paused);
}

void GameSoundDirector::OnDestroy() {
    if (engine::AudioService* audio = Audio()) {
        audio->StopEffects();
        // Music is stopped only if this director has it running, and without a fade.
        if (musicOn)
            audio->StopMusic(0.0f);
    }
    musicOn = false;
}

void GameSoundDirector::UpdateMusic(engine::AudioService& audio) {
    const engine::Time& time = engine::Engine::Get().time();
    const bool paused = time.TimeScale() == 0.0f;
    const float target = MusicLevel * (paused ? PausedMusicShare : 1.0f);
    const bool wanted = optionsUtils.MusicEnable();
    // The level jumps straight to the target, so music switched on during a pause starts at 0.6 *
    // 0.35 = 0.21 instead of sliding there. If PlayMusic reports failure, musicOn stays false and
    // the next frame tries again.
    if (wanted && !musicOn) {
        musicLevel = target;
        audio.SetMusicVolume(musicLevel);
        musicOn = audio.PlayMusic(GameSoundSet::MusicLoop,
                                  musicStartedOnce ? MusicSwitchFade : MusicFirstFadeIn);
        musicStartedOnce = true;
        return;
    }
    if (!wanted && musicOn) {
        audio.StopMusic(MusicSwitchFade);
        musicOn = false;
        return;
    }
    if (!musicOn || musicLevel == target)
        return;
    // The whole way from 0.6 to 0.21 is 0.39, covered in 0.4 s: 0.975 a second, or about 0.016 in
    // a frame of 1/60 s. Unscaled time is needed because scaled time stands still during a pause.
    // The min and max below end exactly on the target, which is what lets the equality test above
    // stop the slide.
    const float step = MusicLevel * (1.0f - PausedMusicShare) / MusicDuckTime *
                       std::max(0.0f, time.UnscaledDeltaTime());
    musicLevel = musicLevel < target ? std::min(target, musicLevel + step)
                                     : std::max(target, musicLevel - step);
    audio.SetMusicVolume(musicLevel);
}

// Each block compares, plays and then stores, in that order; storing first would hide the change.
// A block whose component is gone is skipped and keeps its old values.
void GameSoundDirector::ObserveGame(engine::AudioService* audio) {
    if (LadderController* ladder = ladderController.Get()) {
        const std::int32_t parts = ladder->CurrentParts();
        const bool launching = ladder->IsLaunching();
        // Several parts added in one frame give one tick. A drop to zero is silent but stored, so
        // the first part of the next ladder ticks again.
        if (parts > seen.ladderParts)
            Play(audio, GameSoundSet::LadderTick);
        // A swing that ran to its end leaves the ladder flat; a ladder cleared away does not.
        if (seen.ladderLaunching && !launching && parts > 0)
            Play(audio, GameSoundSet::LadderClatter);
        seen.ladderParts = parts;
        seen.ladderLaunching = launching;
    }

    if (PlayerController* player = playerController.Get()) {
        const bool kicking = player->IsKicking();
        if (kicking && !seen.kicking)
            Play(audio, GameSoundSet::Kick);
        seen.kicking = kicking;

        // Stopping the player ends the walk for the footsteps too, so resuming begins with the
        // first-step delay again.
        const bool walking = player->IsWalking() && player->IsPlaying();
        if (walking) {
            // Starting at 0.3 - 0.1 = 0.2 makes the first step sound 0.1 s into the walk.
            if (!seen.walking)
                footstepCounter = FootstepInterval - FirstFootstepDelay;
            footstepCounter += engine::Engine::Get().time().DeltaTime();
            if (footstepCounter >= FootstepInterval) {
                // Keeps the remainder so that the rhythm doesn't drift: 0.31 leaves 0.01. After a
                // long frame, 0.7 plays one step, not two, and leaves 0.1.
                footstepCounter = std::fmod(footstepCounter, FootstepInterval);
                Play(audio, leftFoot ? GameSoundSet::FootstepLeft : GameSoundSet::FootstepRight);
                leftFoot = !leftFoot;
            }
        }
        seen.walking = walking;

        const std::size_t followers = player->FollowerCount();
        if (followers > seen.followers)
            Play(audio, GameSoundSet::FollowCheer);
        seen.followers = followers;

        engine::GameObject* character = player->PlayerObject();
        // Last frame's animator is still the character's first while it lives on it
        // (components join at the end); otherwise the character's is looked up.
        engine::Animator* animator = seen.animator.Get();
        if (animator == nullptr || character == nullptr || &animator->gameObject() != character) {
            animator = character != nullptr ? character->GetComponent<engine::Animator>() : nullptr;
        }
        const bool dead = animator != nullptr && animator->GetBool("isDead");
        const bool victory = animator != nullptr && animator->GetBool("isVictory");
        // A fresh character (each stage draws one) starts a fresh watch.
        if (seen.animator == animator) {
            if (dead && !seen.dead)
                Play(audio, GameSoundSet::FallWhoosh);
            if (victory && !seen.victory)
                Play(audio, GameSoundSet::StageClearCheer);
        }
        // Has to follow the comparison above, which needs last frame's handle.
        if (seen.animator.Get() != animator)
            seen.animator = animator;
        seen.dead = dead;
        seen.victory = victory;
    }

    if (GameController* game = gameController.Get()) {
        const std::int32_t coins = game->StageCoins();
        // A falling count plays nothing but is remembered, so the next coin is measured from the
        // lower number.
        if (coins > seen.stageCoins)
            Play(audio, GameSoundSet::CoinChime);
        seen.stageCoins = coins;
    }
}

// Several buttons pressed in the same frame share one click. The loop runs to the end even after a
// hit, since every button's state must be refreshed; a button that is gone counts as not pressed.
void GameSoundDirector::ObserveButtons(engine::AudioService* audio) {
    bool clicked = false;
    for (WatchedButton& watched : buttons) {
        const engine::gui::Button* button = watched.button.Get();
        const bool pressed = button != nullptr && button->Pressed();
        clicked = clicked || (pressed && !watched.pressed);
        watched.pressed = pressed;
    }
    if (clicked)
        Play(audio, GameSoundSet::ButtonClick);
}

// Runs once, from Start, so buttons added under the root later are not watched. Storing the
// current pressed state keeps a button already held from clicking.
void GameSoundDirector::CollectButtons() {
    buttons.clear();
    engine::GameObject* root = buttonsRoot.Get();
    if (root == nullptr)
        return;
    std::vector<engine::gui::Button*> found;
    root->GetComponentsInChildren(found, true);
    for (engine::gui::Button* button : found)
        buttons.push_back({engine::Handle<engine::gui::Button>(button), button->Pressed()});
}

}  // namespace rooftops
