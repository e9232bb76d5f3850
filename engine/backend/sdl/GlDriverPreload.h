#pragma once
// Loads the system's OpenGL driver on a worker thread while SDL connects to the display.
//
// Opening a GL window does two slow things one after the other: SDL's video start (round trips
// to the display server, the input method) and then, when the window asks for a GL visual,
// loading Mesa's driver with the LLVM compiler behind it. On a software renderer each takes
// 30-60 ms. The dynamic loader shares what this thread loaded, so the window's own load finds
// the driver in place. Where no driver file is found, nothing is loaded and the window loads
// its driver itself, as without this.

#include <filesystem>
#include <thread>
#include <vector>

namespace engine {

// Where Mesa would look for its driver: each folder of LIBGL_DRIVERS_PATH (Mesa's own
// variable), otherwise the "dri" folder beside Mesa's GLX library. The software rasterizer's
// file; Mesa installs its drivers as one file under several names, so this is the driver a GPU
// would use too. None where GL is expected from another vendor.
std::vector<std::filesystem::path> GlDriverCandidates();

class GlDriverPreload {
public:
    // Starts loading the GL libraries and the first candidate driver that exists.
    GlDriverPreload();
    // Waits for the load and drops this object's hold on what it loaded (GL keeps its own).
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // Waits for the load; true when a driver was loaded.
    bool Finish();

private:
    std::thread worker_;
    void* driver_ = nullptr;
    std::vector<void*> libraries_;
    bool finished_ = false;
};

}  // namespace engine
