#pragma once
// Sound through SDL2_mixer, loaded when the device is opened: opens the sound device (44.1 kHz,
// 16-bit stereo), keeps the registered samples converted to the device's layout, plays effects
// on a pool of channels and the music loop on a channel of its own, with fades and volumes.
// This header names no SDL type, so the app can include it freely.
//
// When ROOFTOPS_AUDIO_CUES names a file, every effect and music start or stop is also written
// there, one line each: "<output frame> effect <name>", "<output frame> music <name>",
// "<output frame> music-stop", the frame being the device position (frames mixed so far) at
// which it was asked for. With SDL's disk driver that is the offset in the written file, which
// is how tests check that sounds come at the moments of their events.

#include <memory>
#include <string>

#include "engine/audio/AudioService.h"

namespace engine {

class Engine;

// Opens the sound device; nullptr, with the reason in `error`, when there is none.
std::unique_ptr<AudioService> CreateSdlAudio(std::string* error);

// Installs the audio service into the engine's services: the SDL one when `openDevice` and
// a device opens, otherwise (one info line when a device was wanted) the null service.
// Returns the service installed.
AudioService* InstallAudioService(Engine& engine, bool openDevice);

}  // namespace engine
