// Template and scene files of any content through the template parser and the resource
// loader: each file that parses is instantiated both as a template and as a scene, with the
// real components of the engine, the framework and the game reading its fields, and one frame is
// run.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/Template.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EngineSetup setup;
    setup.resourcesDir = ROOFTOPS_FUZZ_RESOURCES;  // nested templates resolve to the real ones
    setup.withComponents = true;
    engine::Engine& running = fuzzsupport::Engine(setup);

    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Template> parsed = engine::ParseTemplate(text, "Fuzz/Input", error);
    if (parsed) {
        running.resources().Instantiate(*parsed, running.scene());
        running.RunFrame();
        running.scene().ClearForLoad();
        running.resources().InstantiateScene(*parsed, running.scene());
        running.RunFrame();
        running.scene().ClearForLoad();
    } else if (error.empty()) {
        fuzzsupport::Fail("a template that does not parse gave no reason");
    }
    fuzzsupport::TakeErrorCount();
    return 0;
}
