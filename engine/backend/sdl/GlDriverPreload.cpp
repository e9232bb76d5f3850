#include "engine/backend/sdl/GlDriverPreload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kDriverFile = "swrast_dri.so";

// The folder holding Mesa's GLX library, which GL would load anyway.
std::filesystem::path MesaLibraryFolder() {
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (glx == nullptr)
        return {};
    std::string origin(PATH_MAX, '\0');
    std::filesystem::path folder;
    if (dlinfo(glx, RTLD_DI_ORIGIN, origin.data()) == 0)
        folder = origin.c_str();
    dlclose(glx);
    return folder;
}

// Whether GL will come from Mesa: not where GLVND is told to use another vendor, nor beside
// NVIDIA's kernel driver, whose own GL library would leave Mesa's preloaded for nothing.
bool MesaExpected() {
    const char* vendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    if (vendor != nullptr && *vendor != '\0' && std::string_view(vendor) != "mesa")
        return false;
    std::error_code ignored;
    return !std::filesystem::exists("/proc/driver/nvidia/version", ignored);
}

}  // namespace

std::vector<std::filesystem::path> GlDriverCandidates() {
    std::vector<std::filesystem::path> candidates;
    if (!MesaExpected())
        return candidates;
    const char* searchPath = std::getenv("LIBGL_DRIVERS_PATH");
    if (searchPath != nullptr && *searchPath != '\0') {
        std::string_view rest(searchPath);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty())
                candidates.push_back(std::filesystem::path(folder) / kDriverFile);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
        return candidates;
    }
    const std::filesystem::path mesa = MesaLibraryFolder();
    if (!mesa.empty())
        candidates.push_back(mesa / "dri" / kDriverFile);
    return candidates;
}

GlDriverPreload::GlDriverPreload() {
    worker_ = std::thread([this] {
        // The libraries SDL and then GLVND open first, then the driver behind them.
        if (void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL))
            libraries_.push_back(gl);
        if (!MesaExpected())
            return;
        if (void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL))
            libraries_.push_back(glx);
        for (const std::filesystem::path& candidate : GlDriverCandidates()) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(candidate, error))
                continue;
            driver_ = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (driver_ != nullptr)
                return;
        }
    });
}

GlDriverPreload::~GlDriverPreload() {
    Finish();
    if (driver_ != nullptr)
        dlclose(driver_);
    for (void* library : libraries_)
        dlclose(library);
}

bool GlDriverPreload::Finish() {
    if (!finished_) {
        worker_.join();
        finished_ = true;
    }
    return driver_ != nullptr;
}

}  // namespace engine
