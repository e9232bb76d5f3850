#include "game/AllComponents.h"

#include "engine/assets/ComponentRegistry.h"

namespace rooftops {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    tavi::RegisterCoreComponents(registry);
    RegisterFlowComponents(registry);
    RegisterStageComponents(registry);
    RegisterCharacterComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterUiComponents(registry);
    RegisterSoundComponents(registry);
}

}  // namespace rooftops
