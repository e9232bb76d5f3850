#pragma once
// A game of its own for each measurement: an engine over a throwaway data folder and the
// source tree's resources, with every component and service the app installs and the random
// source seeded, on the headless backend or on a window wrapped for measuring.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Benchmarks.h"
#include "engine/Engine.h"

namespace bench {

class BenchGame {
public:
    // Headless; the game scene loaded and settled on its home screen. Nothing when it does
    // not load (logged).
    static std::unique_ptr<BenchGame> Headless(std::uint64_t seed);
    // A 540 x 960 window; `error` says why when there is none.
    static std::unique_ptr<BenchGame> Windowed(std::uint64_t seed, std::string* error);
    BenchGame() = default;
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    engine::Engine& Engine() { return *engine_; }
    // The window's measuring wrapper; nullptr when headless.
    rooftops::BenchmarkBackend* Window() { return window_; }

private:
    bool Open(std::unique_ptr<engine::Backend> backend, std::uint64_t seed);

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    rooftops::BenchmarkBackend* window_ = nullptr;
};

// The game binary next to the benchmarks, for measurements of whole runs.
std::filesystem::path GameBinary();

}  // namespace bench
