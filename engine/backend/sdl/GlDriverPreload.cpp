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

constexpr const char* kMesaGlx = "libGLX_mesa.so.0";

// The folder a loaded library came from; empty when unknown.
std::filesystem::path FolderOf(void* library) {
    std::string origin(PATH_MAX, '\0');
    if (library == nullptr || dlinfo(library, RTLD_DI_ORIGIN, origin.data()) != 0)
        return {};
    return origin.c_str();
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

// Each folder of LIBGL_DRIVERS_PATH, otherwise the "dri" folder beside Mesa's GLX library.
std::vector<std::filesystem::path> DriverFiles(const std::filesystem::path& mesaFolder) {
    std::vector<std::filesystem::path> files;
    const char* searchPath = std::getenv("LIBGL_DRIVERS_PATH");
    if (searchPath != nullptr && *searchPath != '\0') {
        std::string_view rest(searchPath);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty())
                files.push_back(std::filesystem::path(folder) / kDriverFile);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    } else if (!mesaFolder.empty()) {
        files.push_back(mesaFolder / "dri" / kDriverFile);
    }
    return files;
}

}  // namespace

std::vector<std::filesystem::path> GlDriverCandidates() {
    if (!MesaExpected())
        return {};
    void* glx = dlopen(kMesaGlx, RTLD_LAZY | RTLD_LOCAL);
    std::vector<std::filesystem::path> files = DriverFiles(FolderOf(glx));
    if (glx != nullptr)
        dlclose(glx);
    return files;
}

GlDriverPreload::GlDriverPreload() {
    worker_ = std::thread([this] {
        // The libraries SDL and then GLVND open first, then the driver behind them.
        if (void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL))
            libraries_.push_back(gl);
        if (!MesaExpected())
            return;
        void* glx = dlopen(kMesaGlx, RTLD_NOW | RTLD_LOCAL);
        if (glx != nullptr)
            libraries_.push_back(glx);
        for (const std::filesystem::path& candidate : DriverFiles(FolderOf(glx))) {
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
