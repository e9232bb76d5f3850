// The SDL2_mixer audio service on SDL's disk driver, which writes the mixed output to a file:
// an effect starts where the cue file says it was asked for, the music stops when told, and a
// machine without a sound device gets the silent service and one info line.

#include "engine/backend/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/audio/Synth.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// Points SDL at a driver (and the disk driver at its files) for one test.
class AudioEnvironment {
public:
    AudioEnvironment(const char* driver, const std::filesystem::path& folder)
        : output(folder / "out.raw"), cues(folder / "cues.txt") {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("ROOFTOPS_AUDIO_CUES", cues.c_str(), 1);
    }
    ~AudioEnvironment() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("ROOFTOPS_AUDIO_CUES");
    }
    std::filesystem::path output;
    std::filesystem::path cues;
};

std::vector<std::int16_t> ReadLeftChannel(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> left;
    std::int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        left.push_back(frame[0]);
    return left;
}

// The first frame at or after `from` louder than `threshold`; -1 when none.
long FirstLoud(const std::vector<std::int16_t>& samples, long from, int threshold) {
    for (long i = std::max(0L, from); i < static_cast<long>(samples.size()); ++i) {
        if (std::abs(samples[static_cast<std::size_t>(i)]) > threshold)
            return i;
    }
    return -1;
}

AudioSample Beep(int rate) {
    AudioSample beep = synth::Silence(0.1f, rate);
    synth::AddTone(beep, {0.0f, 0.1f}, {synth::Wave::Sine, 1000.0f, 0.0f, 0.8f},
                   synth::Envelope::Held(0.0f, 0.0f));
    return beep;
}

void Wait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(SdlAudio, AnEffectStartsInTheOutputWhereItsCueSaysAndMusicStopsWhenTold) {
    testsupport::TempDir folder;
    AudioEnvironment environment("disk", folder.Path());
    std::string error;
    auto audio = CreateSdlAudio(&error);
    ASSERT_NE(audio, nullptr) << error;

    EXPECT_FALSE(audio->HasSample("Beep"));
    ASSERT_TRUE(audio->RegisterSample("Beep", Beep(22050)));  // resampled to the device
    EXPECT_TRUE(audio->HasSample("Beep"));
    EXPECT_FALSE(audio->PlayEffect("Nothing", 1.0f));
    EXPECT_FALSE(audio->PlayMusic("Nothing", 0.0f));
    Wait(0.15);
    ASSERT_TRUE(audio->PlayEffect("Beep", 1.0f));
    Wait(0.3);
    ASSERT_TRUE(audio->PlayMusic("Beep", 0.0f));
    EXPECT_TRUE(audio->IsMusicPlaying());
    Wait(0.25);
    audio->StopMusic(0.0f);
    EXPECT_FALSE(audio->IsMusicPlaying());
    Wait(0.25);
    audio.reset();

    std::ifstream cueFile(environment.cues);
    long effectAt = -1, musicAt = -1, stopAt = -1;
    std::string line;
    while (std::getline(cueFile, line)) {
        std::istringstream fields(line);
        long frame = 0;
        std::string kind, name;
        fields >> frame >> kind >> name;
        if (kind == "effect" && name == "Beep")
            effectAt = frame;
        if (kind == "music" && name == "Beep")
            musicAt = frame;
        if (kind == "music-stop")
            stopAt = frame;
    }
    ASSERT_GE(effectAt, 0);
    ASSERT_GT(musicAt, effectAt);
    ASSERT_GT(stopAt, musicAt);

    const auto left = ReadLeftChannel(environment.output);
    ASSERT_GT(static_cast<long>(left.size()), stopAt);
    // Silence before the effect; the effect within one device buffer of its cue.
    EXPECT_EQ(FirstLoud(left, 0, 100), FirstLoud(left, effectAt - 1024, 100));
    const long onset = FirstLoud(left, 0, 100);
    EXPECT_GE(onset, effectAt - 1024);
    EXPECT_LE(onset, effectAt + 2048);
    // Music loops until it is stopped, then silence.
    EXPECT_NE(FirstLoud(left, musicAt + 2048, 100), -1);
    const long afterStop = stopAt + 2048;
    EXPECT_EQ(FirstLoud(left, afterStop, 0), -1);
}

TEST(SdlAudio, RefusesAnEmptySampleAndReplacesOneWhilePlaying) {
    testsupport::TempDir folder;
    AudioEnvironment environment("disk", folder.Path());
    std::string error;
    auto audio = CreateSdlAudio(&error);
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_FALSE(audio->RegisterSample("Empty", AudioSample{}));
    EXPECT_FALSE(audio->HasSample("Empty"));
    ASSERT_TRUE(audio->RegisterSample("Beep", Beep(44100)));
    ASSERT_TRUE(audio->PlayMusic("Beep", 0.5f));
    ASSERT_TRUE(audio->PlayEffect("Beep", 1.0f));
    // The playing chunk is stopped before it is freed; the new one plays.
    ASSERT_TRUE(audio->RegisterSample("Beep", Beep(44100)));
    EXPECT_FALSE(audio->IsMusicPlaying());
    EXPECT_TRUE(audio->PlayEffect("Beep", 1.0f));
    // More effects than channels: the oldest gives way.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(audio->PlayEffect("Beep", 0.5f));
}

class SdlAudioInstall : public testsupport::EngineFixture {};

TEST_F(SdlAudioInstall, NoDeviceMeansTheSilentServiceAndOneInfoLine) {
    AudioEnvironment environment("no-such-driver", DataDir());
    AudioService* audio = InstallAudioService(Eng(), true);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(Eng().services().Get<AudioService>(), audio);
    EXPECT_TRUE(audio->HasSample("Anything"));  // the silent service holds everything
    EXPECT_EQ(log_.Count("[info] Audio: no sound device"), 1);
    EXPECT_EQ(log_.Count("[error]"), 0);

    // A driver that starts but whose device does not open (the disk driver with nowhere to
    // write) is no sound device either; the mixer is not loaded for it.
    log_.Clear();
    {
        AudioEnvironment unwritable("disk", DataDir() / "no-such-folder");
        InstallAudioService(Eng(), true);
        EXPECT_EQ(log_.Count("[info] Audio: no sound device (SDL audio:"), 1);
        EXPECT_EQ(log_.Count("[error]"), 0);
    }

    // A headless run that did not ask for sound opens nothing and says nothing.
    log_.Clear();
    EXPECT_TRUE(InstallAudioService(Eng(), false)->HasSample("Anything"));
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
}  // namespace engine
