// SDL2_mixer in the web build: linked into the page (it has no codecs there, and a page loads no
// libraries at run time), so its functions are taken as they are.

#include "engine/backend/sdl/MixerLibrary.h"

namespace engine {

std::unique_ptr<MixerLibrary> MixerLibrary::Load(std::string* error) {
    (void)error;
    std::unique_ptr<MixerLibrary> mixer(new MixerLibrary());
    mixer->OpenAudioDevice = &Mix_OpenAudioDevice;
    mixer->QuerySpec = &Mix_QuerySpec;
    mixer->CloseAudio = &Mix_CloseAudio;
    mixer->AllocateChannels = &Mix_AllocateChannels;
    mixer->ReserveChannels = &Mix_ReserveChannels;
    mixer->GroupChannels = &Mix_GroupChannels;
    mixer->GroupAvailable = &Mix_GroupAvailable;
    mixer->GroupOldest = &Mix_GroupOldest;
    mixer->HaltGroup = &Mix_HaltGroup;
    mixer->SetPostMix = &Mix_SetPostMix;
    mixer->QuickLoadRaw = &Mix_QuickLoad_RAW;
    mixer->FreeChunk = &Mix_FreeChunk;
    mixer->GetChunk = &Mix_GetChunk;
    mixer->PlayChannelTimed = &Mix_PlayChannelTimed;
    mixer->FadeInChannelTimed = &Mix_FadeInChannelTimed;
    mixer->FadeOutChannel = &Mix_FadeOutChannel;
    mixer->HaltChannel = &Mix_HaltChannel;
    mixer->Playing = &Mix_Playing;
    mixer->Volume = &Mix_Volume;
    mixer->VolumeChunk = &Mix_VolumeChunk;
    mixer->Pause = &Mix_Pause;
    mixer->Resume = &Mix_Resume;
    return mixer;
}

MixerLibrary::~MixerLibrary() {
    (void)handle_;  // nothing was loaded
}

}  // namespace engine
