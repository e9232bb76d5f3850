/*
 * Opens the SDL2_mixer shared library at run time and fills a table of function pointers from it.
 * Load hands back either an object whose pointers are all set or nullptr, so a caller checks that
 * one result and not each pointer. The object owns the library handle and gives it up in its
 * destructor, so the pointers are meant to be reached through a living MixerLibrary.
 */
#include "engine/backend/sdl/MixerLibrary.h"

#include <dlfcn.h>

namespace engine {

namespace {
// The library's run-time name, as its Debian package installs it.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

template <class Function>
bool Find(void* handle, const char* name, Function& function, std::string* error) {
    // The template takes the pointer type from the field passed in, so the cast follows the
    // header's declaration; dlsym itself looks up only the name and cannot check the signature.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    // Only the first failure is recorded: a later missing name finds the text already filled and
    // leaves it.
    if (function == nullptr && error != nullptr && error->empty())
        *error = std::string(kLibraryName) + " has no " + name;
    return function != nullptr;
}
}  // namespace

std::unique_ptr<MixerLibrary> MixerLibrary::Load(std::string* error) {
    // Kept in memory once loaded: its codec libraries register handlers that must outlive
    // any unloading.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        if (error != nullptr) {
            // dlerror clears its message as it returns it, so it is called once and the result
            // kept.
            const char* why = dlerror();
            *error = std::string(why != nullptr ? why : kLibraryName) +
                     "; install the Debian package libsdl2-mixer-2.0-0";
        }
        return nullptr;
    }
    std::unique_ptr<MixerLibrary> mixer(new MixerLibrary());
    mixer->handle_ = handle;
    std::string missing;
    bool found = Find(handle, "Mix_OpenAudioDevice", mixer->OpenAudioDevice, &missing);
    // &= does not short-circuit, so the remaining lookups still run after a failure, and one null
    // pointer is enough to leave found false.
    found &= Find(handle, "Mix_QuerySpec", mixer->QuerySpec, &missing);
    found &= Find(handle, "Mix_CloseAudio", mixer->CloseAudio, &missing);
    found &= Find(handle, "Mix_AllocateChannels", mixer->AllocateChannels, &missing);
    found &= Find(handle, "Mix_ReserveChannels", mixer->ReserveChannels, &missing);
    found &= Find(handle, "Mix_GroupChannels", mixer->GroupChannels, &missing);
    found &= Find(handle, "Mix_GroupAvailable", mixer->GroupAvailable, &missing);
    found &= Find(handle, "Mix_GroupOldest", mixer->GroupOldest, &missing);
    found &= Find(handle, "Mix_HaltGroup", mixer->HaltGroup, &missing);
    found &= Find(handle, "Mix_SetPostMix", mixer->SetPostMix, &missing);
    found &= Find(handle, "Mix_QuickLoad_RAW", mixer->QuickLoadRaw, &missing);
    found &= Find(handle, "Mix_FreeChunk", mixer->FreeChunk, &missing);
    found &= Find(handle, "Mix_GetChunk", mixer->GetChunk, &missing);
    found &= Find(handle, "Mix_PlayChannelTimed", mixer->PlayChannelTimed, &missing);
    found &= Find(handle, "Mix_FadeInChannelTimed", mixer->FadeInChannelTimed, &missing);
    found &= Find(handle, "Mix_FadeOutChannel", mixer->FadeOutChannel, &missing);
    found &= Find(handle, "Mix_HaltChannel", mixer->HaltChannel, &missing);
    found &= Find(handle, "Mix_Playing", mixer->Playing, &missing);
    found &= Find(handle, "Mix_Volume", mixer->Volume, &missing);
    found &= Find(handle, "Mix_VolumeChunk", mixer->VolumeChunk, &missing);
    found &= Find(handle, "Mix_Pause", mixer->Pause, &missing);
    found &= Find(handle, "Mix_Resume", mixer->Resume, &missing);
    if (!found) {
        if (error != nullptr)
            *error = missing + "; reinstall libsdl2-mixer-2.0-0";
        // Returning here destroys mixer, whose destructor closes the handle.
        return nullptr;
    }
    return mixer;
}

MixerLibrary::~MixerLibrary() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

}  // namespace engine
