/*
 * Counts frames until the sound device may open, optionally waits for a pointer press, then
 * installs the audio service once and registers the game's sounds with it.
 */
#include "app/DeferredAudio.h"

#include "engine/Engine.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "game/sound/GameSoundSet.h"

namespace rooftops {

void DeferredAudio::AfterLateUpdate() {
    if (done_ || !openDevice_ || ++frames_ < kOpenInFrame)
        return;
    engine::Engine& engine = engine::Engine::Get();
    if (afterFirstTouch_ && !engine.input().PointerWentDown())
        return;
    done_ = true;
    if (engine::AudioService* audio = engine::InstallAudioService(engine, true))
        GameSoundSet::RegisterMissing(*audio);
}

}  // namespace rooftops
