/*
 * Opens the sound device through SDL and SDL_mixer and plays registered samples on it, or falls
 * back to a silent service. CreateSdlAudio starts SDL's audio, probes the device, loads the mixer,
 * opens it and hands the rate and channel count it reports to SdlAudioService. The service
 * converts samples to that layout when they are registered, so starting one is only a lookup by
 * name and a call to the mixer. The mixer's callback counts output frames, and the cue file stamps
 * its lines with that count. A failed step undoes the earlier ones before it returns.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/NullAudioService.h"
#include "engine/audio/PcmConversion.h"
#include "engine/backend/sdl/MixerLibrary.h"
#include "engine/backend/sdl/SdlLogBridge.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// Channel 0 carries the music; the others are the effects' pool.
constexpr int kMusicChannel = 0;
constexpr int kEffectChannels = 16;
constexpr int kEffectTag = 1;

// Maps a volume to the mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.5 becomes 64.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME));
}

// Zero means "no fade" to the callers. NaN, infinite, zero and negative times give 0, and so does
// a time that rounds to nothing, such as 0.0004 s. Finite times are cut to 60 s before the
// conversion, so the result is at most 60000; 0.25 s gives 250.
int Milliseconds(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f)
        return 0;
    return static_cast<int>(std::lround(std::min(seconds, 60.0f) * 1000.0f));
}

class SdlAudioService final : public AudioService {
public:
    // Takes over a mixer whose device is already open. mix_ refers to the object mixer_ owns, so
    // mixer_ must stay declared before it.
    SdlAudioService(std::unique_ptr<MixerLibrary> mixer, int rate, int channels)
        : mixer_(std::move(mixer)), mix_(*mixer_), rate_(rate), channels_(channels) {
        // 17 channels in all: reserving the first keeps channel 0 from being picked automatically,
        // and channels 1 to 16 get the tag by which PlayEffect and StopEffects address them.
        mix_.AllocateChannels(1 + kEffectChannels);
        mix_.ReserveChannels(1);
        mix_.GroupChannels(1, kEffectChannels, kEffectTag);
        if (const char* cues = std::getenv("ROOFTOPS_AUDIO_CUES"); cues && *cues) {
            cues_.open(cues, std::ios::trunc);
            if (!cues_)
                LogError(fmt::format("Audio: cannot write the cue file {}", cues));
            mix_.SetPostMix(&SdlAudioService::CountMixed, this);
        }
    }

    // The order matters. Channels stop before their chunks are freed, the callback is removed
    // before the object it points to goes, and the chunks are freed while the mixer is still open
    // and loaded. The last call balances the SDL_InitSubSystem made in CreateSdlAudio.
    ~SdlAudioService() override {
        mix_.HaltChannel(-1);
        mix_.SetPostMix(nullptr, nullptr);
        samples_.clear();
        mix_.CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SdlAudioService(const SdlAudioService&) = delete;
    SdlAudioService& operator=(const SdlAudioService&) = delete;

    bool RegisterSample(std::string_view name, const AudioSample& sample) override {
        if (!CheckSample(name, sample))
            return false;
        auto stored = std::make_unique<Stored>(mix_);
        stored->pcm = ToInterleavedS16(sample, rate_, channels_);
        // The mixer plays straight from `pcm` without copying it, so the vector must not be
        // resized or freed while the chunk exists. The length is in bytes, two a value: one second
        // of stereo at 44100 Hz is 88200 values, 176400 bytes.
        stored->chunk = mix_.QuickLoadRaw(reinterpret_cast<Uint8*>(stored->pcm.data()),
                                          static_cast<Uint32>(stored->pcm.size() * 2));
        // Returning here leaves a sample registered earlier under the same name in place and
        // playable.
        if (stored->chunk == nullptr) {
            LogError(fmt::format("Audio: cannot keep sample '{}': {}", name, SDL_GetError()));
            return false;
        }
        auto found = samples_.find(name);
        if (found != samples_.end()) {
            // The assignment below destroys the old Stored and its chunk, so the channels playing
            // it are stopped first. If it was the current music, the music ends and the new sample
            // does not start by itself.
            HaltChunk(found->second->chunk);
            found->second = std::move(stored);
        } else {
            samples_.emplace(std::string(name), std::move(stored));
        }
        return true;
    }

    bool HasSample(std::string_view name) const override { return samples_.count(name) > 0; }

    bool PlayEffect(std::string_view name, float volume) override {
        Mix_Chunk* chunk = Find(name);
        if (chunk == nullptr)
            return false;
        // A negative answer means that all 16 effect channels are busy. The effect that started
        // first is then cut off to make room, so a new effect wins over an old one.
        int channel = mix_.GroupAvailable(kEffectTag);
        if (channel < 0) {
            channel = mix_.GroupOldest(kEffectTag);
            if (channel < 0)
                return false;
            mix_.HaltChannel(channel);
        }
        // The volume is set before the start, so the mixer never plays a moment too loud.
        mix_.Volume(channel, MixerVolume(volume));
        Cue(fmt::format("effect {}", name));
        return mix_.PlayChannelTimed(channel, chunk, 0, -1) >= 0;
    }

    void StopEffects() override { mix_.HaltGroup(kEffectTag); }

    bool PlayMusic(std::string_view name, float fadeInSeconds) override {
        Mix_Chunk* chunk = Find(name);
        if (chunk == nullptr)
            return false;
        mix_.HaltChannel(kMusicChannel);
        // The channel stays at full volume and the music volume is set on the chunk instead. Fades
        // work on the channel's volume, so SetMusicVolume can change the level during a fade
        // without disturbing it.
        mix_.Volume(kMusicChannel, MIX_MAX_VOLUME);
        mix_.VolumeChunk(chunk, MixerVolume(musicVolume_));
        music_ = chunk;
        Cue(fmt::format("music {}", name));
        const int fade = Milliseconds(fadeInSeconds);
        // The first -1 loops the chunk without end, the last sets no time limit.
        const int started = fade > 0 ? mix_.FadeInChannelTimed(kMusicChannel, chunk, -1, fade, -1)
                                     : mix_.PlayChannelTimed(kMusicChannel, chunk, -1, -1);
        musicPlaying_ = started >= 0;
        return musicPlaying_;
    }

    void StopMusic(float fadeOutSeconds) override {
        if (!musicPlaying_)
            return;
        // Cleared at once, so IsMusicPlaying is false while a fade-out is still heard. A second
        // call during that fade returns above and writes no second cue.
        musicPlaying_ = false;
        Cue("music-stop");
        const int fade = Milliseconds(fadeOutSeconds);
        if (fade > 0 && mix_.Playing(kMusicChannel)) {
            mix_.FadeOutChannel(kMusicChannel, fade);
        } else {
            mix_.HaltChannel(kMusicChannel);
        }
    }

    bool IsMusicPlaying() const override { return musicPlaying_; }

    void SetMusicVolume(float volume) override {
        musicVolume_ = ClampVolume(volume);
        if (music_ != nullptr)
            mix_.VolumeChunk(music_, MixerVolume(musicVolume_));
    }

    float MusicVolume() const override { return musicVolume_; }

    // -1 addresses every channel, music and effects alike. musicPlaying_ keeps its value, and the
    // mixer goes on producing output, so the cue frames keep advancing during a pause.
    void SetPaused(bool paused) override {
        if (paused) {
            mix_.Pause(-1);
        } else {
            mix_.Resume(-1);
        }
    }

private:
    // A sample in the device's layout; the mixer's chunk points into `pcm`.
    struct Stored {
        const MixerLibrary& mix;
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
        explicit Stored(const MixerLibrary& library) : mix(library) {}
        Stored(const Stored&) = delete;
        Stored& operator=(const Stored&) = delete;
        // Frees only the mixer's chunk record; the sound data belongs to `pcm`, which is destroyed
        // after this body has run.
        ~Stored() {
            if (chunk != nullptr)
                mix.FreeChunk(chunk);
        }
    };

    static void SDLCALL CountMixed(void* self, Uint8* stream, int bytes) {
        (void)stream;
        // A frame is one 16-bit value for each channel, so 4096 bytes in stereo are 4096 / (2 * 2)
        // = 1024 frames. This runs on the audio thread while Cue reads the count elsewhere, hence
        // the atomic.
        auto* service = static_cast<SdlAudioService*>(self);
        service->mixedFrames_.fetch_add(bytes / (2 * service->channels_));
    }

    Mix_Chunk* Find(std::string_view name) const {
        auto found = samples_.find(name);
        return found == samples_.end() ? nullptr : found->second->chunk;
    }

    // Stops every channel that plays `chunk` (it is about to be freed).
    void HaltChunk(Mix_Chunk* chunk) {
        // The bound is inclusive: channel 0 is the music and 1 to 16 are the effects.
        for (int channel = 0; channel <= kEffectChannels; ++channel) {
            if (mix_.GetChunk(channel) == chunk)
                mix_.HaltChannel(channel);
        }
        // music_ keeps its value after StopMusic, so it is checked even when no music plays;
        // otherwise SetMusicVolume would later write to a freed chunk.
        if (music_ == chunk) {
            music_ = nullptr;
            musicPlaying_ = false;
        }
    }

    // Does nothing unless the cue file was opened. std::endl flushes each line, so the file can be
    // read while the game still runs.
    void Cue(const std::string& what) {
        if (cues_.is_open())
            cues_ << mixedFrames_.load() << ' ' << what << std::endl;
    }

    // The library outlives everything below it that holds its chunks.
    std::unique_ptr<MixerLibrary> mixer_;
    const MixerLibrary& mix_;
    int rate_;
    int channels_;
    // std::less<> lets Find look up a string_view without building a string.
    std::map<std::string, std::unique_ptr<Stored>, std::less<>> samples_;
    Mix_Chunk* music_ = nullptr;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
    std::ofstream cues_;
    std::atomic<std::int64_t> mixedFrames_{0};
};

// Runs `open` with the process's standard error caught. Sound libraries print straight to it
// while they look for a device (ALSA lists every card it cannot find); those lines become
// debug lines, so a machine without sound gets the one info line the caller writes. The
// game's own log lines written meanwhile ("[level] ...") pass through unchanged.
template <class Open>
int WithStandardErrorCaught(Open open) {
    // Text already buffered is written out first, so it reaches the real standard error and not
    // the temporary file.
    std::fflush(stderr);
    std::FILE* caught = std::tmpfile();
    const int saved = caught != nullptr ? ::dup(STDERR_FILENO) : -1;
    // If the temporary file or either descriptor step fails, `open` still runs, with its output
    // uncaught.
    if (saved < 0 || ::dup2(::fileno(caught), STDERR_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        if (caught != nullptr)
            std::fclose(caught);
        return open();
    }
    const int result = open();
    // Buffered text must reach the temporary file before the descriptor is switched back. The
    // rewind is needed because the writes left the shared file position at the end.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::rewind(caught);
    char line[1024];
    while (std::fgets(line, sizeof line, caught) != nullptr) {
        if (line[0] == '[') {
            std::fputs(line, stderr);
        } else {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            LogDebug("Audio device: " + text);
        }
    }
    std::fflush(stderr);
    std::fclose(caught);
    return result;
}

// Whether the default output device opens in the mixer's format; it is closed again at once.
bool DeviceOpens() {
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    SDL_AudioDeviceID device = 0;
    WithStandardErrorCaught([&wanted, &device] {
        // With no callback and the device left paused, as SDL opens it, the probe makes no sound.
        // The lambda fills `device` by reference; its return value is not used here.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
        return device != 0 ? 0 : -1;
    });
    if (device == 0)
        return false;
    SDL_CloseAudioDevice(device);
    return true;
}

}  // namespace

std::unique_ptr<AudioService> CreateSdlAudio(std::string* error) {
    auto fail = [error](std::string reason) -> std::unique_ptr<AudioService> {
        if (error != nullptr)
            *error = std::move(reason);
        return nullptr;
    };
    // SDL's own messages about the device keep the "[level] message" form of the log.
    RouteSdlLogToEngine();
    if (WithStandardErrorCaught([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0)
        return fail(fmt::format("SDL audio: {}", SDL_GetError()));
    // The mixer brings a few dozen libraries with it (synthesizers, decoders, their
    // dependencies): only a device that opens is worth loading them for.
    if (!DeviceOpens()) {
        // The reason is copied before the shutdown, which may change SDL's error text.
        std::string reason = fmt::format("SDL audio: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(reason));
    }
    std::string missing;
    std::unique_ptr<MixerLibrary> mixer = MixerLibrary::Load(&missing);
    if (!mixer) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(fmt::format("SDL_mixer cannot be loaded: {}", missing));
    }
    const MixerLibrary& mix = *mixer;
    // The 0 allows no change of format, so SDL converts where the hardware differs from what is
    // asked.
    if (WithStandardErrorCaught([&mix] {
            return mix.OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0);
        }) != 0) {
        std::string reason = fmt::format("SDL_mixer: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(reason));
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // QuerySpec gives 0 when no device is open. The format must be 16-bit because the stored
    // samples are played raw, with no conversion at play time; rate and channel count may differ,
    // since RegisterSample converts to them.
    if (mix.QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        mix.CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("SDL_mixer: the device did not take 16-bit samples");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    LogInfo(fmt::format("Audio: sound on the '{}' driver, {} Hz, {} channels",
                        driver ? driver : "?", rate, channels));
    return std::make_unique<SdlAudioService>(std::move(mixer), rate, channels);
}

AudioService* InstallAudioService(Engine& engine, bool openDevice) {
    std::unique_ptr<AudioService> service;
    if (openDevice) {
        std::string error;
        service = CreateSdlAudio(&error);
        if (!service)
            LogInfo(fmt::format("Audio: no sound device ({}); the game plays silently", error));
    }
    // Reached both when no device was wanted and when opening failed, so the engine gets a service
    // either way.
    if (!service)
        service = std::make_unique<NullAudioService>();
    return engine.services().Set<AudioService>(std::move(service));
}

}  // namespace engine
