#include "app/DeferredAudio.h"

#include "engine/Engine.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "game/sound/GameSoundSet.h"

namespace rooftops {

void DeferredAudio::AfterLateUpdate() {
    if (done_ || !openDevice_ || ++frames_ < kOpenInFrame)
        return;
    done_ = true;
    engine::Engine& engine = engine::Engine::Get();
    if (engine::AudioService* audio = engine::InstallAudioService(engine, true))
        GameSoundSet::RegisterMissing(*audio);
}

}  // namespace rooftops
