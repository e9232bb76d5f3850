/*
 * Both factories hand a backend to Open, which makes the data folder, seeds the random source,
 * builds the engine, registers components and services, and loads the scene last. When Open fails
 * they return null, and the half-built game is cleaned up by its destructor. That tears down the
 * engine first and the folder after it.
 */
#include "bench/BenchGame.h"

#include <stdlib.h>

#include "engine/assets/ModuleRegistration.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Random.h"
#include "game/AllComponents.h"

namespace bench {

std::unique_ptr<BenchGame> BenchGame::Headless(std::uint64_t seed) {
    auto game = std::make_unique<BenchGame>();
    if (!game->Open(std::make_unique<engine::HeadlessBackend>(), seed))
        return nullptr;
    return game;
}

std::unique_ptr<BenchGame> BenchGame::Windowed(std::uint64_t seed, std::string* error) {
    auto window = engine::CreateSdlBackend({}, error);
    if (!window)
        return nullptr;
    auto wrapped = std::make_unique<rooftops::BenchmarkBackend>(std::move(window));
    // Taken before the move: the wrapper passes to the engine, so this pointer must not be used
    // once engine_ is gone.
    rooftops::BenchmarkBackend* measuring = wrapped.get();
    auto game = std::make_unique<BenchGame>();
    // Set before Open, which switches drawing off through it before loading the scene.
    game->window_ = measuring;
    if (!game->Open(std::move(wrapped), seed)) {
        *error = "the game scene does not load";
        return nullptr;
    }
    return game;
}

bool BenchGame::Open(std::unique_ptr<engine::Backend> backend, std::uint64_t seed) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rooftops-bench-XXXXXX");
    // mkdtemp fills in the X's in place; on failure dataDir_ stays empty and the destructor
    // removes nothing.
    if (char* made = ::mkdtemp(pattern.data()))
        dataDir_ = made;
    engine::Random::Global().Seed(seed);
    engine::EngineConfig config;
    config.dataDir = dataDir_;
    config.resourcesDir = ROOFTOPS_BENCH_RESOURCES;
    engine_ = std::make_unique<engine::Engine>(std::move(backend), config);
    rooftops::RegisterAllComponents(engine_->registry());
    engine::InstallWorldServices(*engine_);
    engine::InstallGuiServices(*engine_);
    engine::InstallDesktopPlatformServices(*engine_, {});
    engine_->services().Set<engine::Haptics>(engine::CreateSdlHaptics());
    if (window_ != nullptr)
        window_->SetDrawing(false);
    return rooftops::OpenGameScene(*engine_);
}

BenchGame::~BenchGame() {
    if (engine_)
        engine_->Quit();
    engine_.reset();
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!dataDir_.empty())
        std::filesystem::remove_all(dataDir_, ignored);
}

std::filesystem::path GameBinary() {
    return ROOFTOPS_BENCH_GAME;
}

}  // namespace bench
