// Sound of a real headless run with a sound device: SDL's disk driver writes the mixed output
// to a file and the audio service writes a cue for each sound it was asked for. One autoplay
// stage (a landed crossing with a coin and followers, then a fall) for each setting of the two
// options, stored in the preferences before the run: effects at the moments of their events
// over the music, effects alone, the music alone, and silence.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/audio/PcmConversion.h"
#include "game/sound/GameSoundDirector.h"
#include "game/sound/GameSoundSet.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace rooftops {
namespace {

using testsupport::TempDir;

constexpr long kRate = 44100;
// One device buffer: a sound asked for while a buffer is being mixed starts in the next one.
constexpr long kBuffer = 1024;
// Output louder than this (of 32767) counts as sound.
constexpr int kAudible = 64;

struct Cue {
    long frame = 0;
    std::string kind;  // "effect", "music", "music-stop"
    std::string name;
};

struct SoundRun {
    testsupport::GameRun run;
    std::vector<std::int16_t> left;  // left channel of the output (both carry the same)
    std::vector<Cue> cues;

    std::vector<Cue> Effects() const {
        std::vector<Cue> effects;
        for (const Cue& cue : cues) {
            if (cue.kind == "effect")
                effects.push_back(cue);
        }
        return effects;
    }
    int Count(std::string_view name) const {
        int count = 0;
        for (const Cue& cue : cues)
            count += cue.kind == "effect" && cue.name == name ? 1 : 0;
        return count;
    }
    // First frame in [from, to) louder than kAudible; -1 when none.
    long FirstAudible(long from, long to) const {
        to = std::min(to, static_cast<long>(left.size()));
        for (long i = std::max(0L, from); i < to; ++i) {
            if (std::abs(left[static_cast<std::size_t>(i)]) > kAudible)
                return i;
        }
        return -1;
    }
    double Rms(long from, long to) const {
        double sum = 0.0;
        long count = 0;
        for (long i = std::max(0L, from); i < std::min(to, static_cast<long>(left.size())); ++i) {
            const double value = left[static_cast<std::size_t>(i)];
            sum += value * value;
            ++count;
        }
        return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    }
};

void StoreOptions(const std::filesystem::path& dataDir, bool sfx, bool music) {
    std::filesystem::create_directories(dataDir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
        "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value);"
        "INSERT INTO prefs VALUES('SettingsOptionsSFX', 'int', " +
        std::to_string(sfx ? 1 : 0) +
        ");"
        "INSERT INTO prefs VALUES('SettingsOptionsMusic', 'int', " +
        std::to_string(music ? 1 : 0) + ");";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

SoundRun RunStage(bool sfx, bool music) {
    TempDir folder;
    const auto data = folder.Path() / "data";
    const auto output = folder.Path() / "out.raw";
    const auto cues = folder.Path() / "cues.txt";
    StoreOptions(data, sfx, music);
    SoundRun result;
    // Seed 3: the first crossing lands on the chest with people waiting, the second falls.
    result.run =
        testsupport::RunGame({"--headless", "--audio", "--autoplay", "--autoplay-miss", "0.5",
                              "--stages", "1", "--seed", "3", "--data-dir", data.string()},
                             {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output.string(),
                              "ROOFTOPS_AUDIO_CUES=" + cues.string()},
                             {120.0, "the bot's stage with sound, paced to real time"});
    std::ifstream raw(output, std::ios::binary);
    std::int16_t frame[2];
    while (raw.read(reinterpret_cast<char*>(frame), sizeof frame))
        result.left.push_back(frame[0]);
    std::ifstream cueFile(cues);
    std::string line;
    while (std::getline(cueFile, line)) {
        std::istringstream fields(line);
        Cue cue;
        fields >> cue.frame >> cue.kind >> cue.name;
        result.cues.push_back(cue);
    }
    return result;
}

// Ladder parts of every crossing, from the autoplay's lines.
int PartsLaid(const std::string& out) {
    int parts = 0;
    std::size_t at = 0;
    while ((at = out.find(" parts=", at)) != std::string::npos) {
        at += 7;
        parts += std::stoi(out.substr(at));
    }
    return parts;
}

void ExpectRanTheStage(const SoundRun& sound) {
    ASSERT_EQ(sound.run.exitCode, 0) << sound.run.err;
    EXPECT_NE(sound.run.err.find("[info] Audio: sound on the 'disk' driver"), std::string::npos)
        << sound.run.err;
    EXPECT_NE(sound.run.out.find("result=landed"), std::string::npos) << sound.run.out;
    EXPECT_NE(sound.run.out.find("result=fell"), std::string::npos) << sound.run.out;
    // The device ran for the whole run (about 19 s of a stage).
    EXPECT_GT(static_cast<long>(sound.left.size()), 10 * kRate);
}

TEST(SoundRun, BothOptionsOnGiveEveryEffectAtItsEventOverTheMusic) {
    const SoundRun sound = RunStage(true, true);
    ExpectRanTheStage(sound);
    ASSERT_FALSE(sound.cues.empty());
    EXPECT_EQ(sound.cues.front().kind, "music");
    EXPECT_EQ(sound.cues.front().name, GameSoundSet::MusicLoop);
    for (std::string_view name :
         {GameSoundSet::ButtonClick, GameSoundSet::LadderTick, GameSoundSet::Kick,
          GameSoundSet::LadderClatter, GameSoundSet::CoinChime, GameSoundSet::FootstepLeft,
          GameSoundSet::FootstepRight, GameSoundSet::FollowCheer, GameSoundSet::FallWhoosh}) {
        EXPECT_GT(sound.Count(name), 0) << name;
    }
    EXPECT_EQ(sound.Count(GameSoundSet::LadderTick), PartsLaid(sound.run.out));
    EXPECT_EQ(sound.Count(GameSoundSet::Kick), 2);
    EXPECT_EQ(sound.Count(GameSoundSet::FallWhoosh), 1);
    EXPECT_GT(sound.Rms(0, static_cast<long>(sound.left.size())), 200.0);
    // The loud, sharp effects stand out of the music right at their cues.
    for (const Cue& cue : sound.Effects()) {
        if (cue.name != GameSoundSet::Kick && cue.name != GameSoundSet::LadderClatter)
            continue;
        const double before = sound.Rms(cue.frame - 3 * kBuffer, cue.frame);
        const double after = sound.Rms(cue.frame, cue.frame + 3 * kBuffer);
        EXPECT_GT(after, 1.5 * before) << cue.name << " at " << cue.frame;
    }
}

TEST(SoundRun, EffectsAloneSoundOnlyAtTheirCues) {
    const SoundRun sound = RunStage(true, false);
    ExpectRanTheStage(sound);
    const std::vector<Cue> effects = sound.Effects();
    ASSERT_EQ(effects.size(), sound.cues.size()) << "no music cue is expected";
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(sound.Count(GameSoundSet::LadderTick), PartsLaid(sound.run.out));

    std::map<std::string, long> lengths;
    for (std::string_view name : GameSoundSet::Names()) {
        const engine::AudioSample sample = GameSoundSet::Make(name);
        lengths[std::string(name)] =
            static_cast<long>(sample.frames.size()) * kRate / sample.sampleRate;
    }
    // Each sound's window: from its cue (a buffer early at most) to its end (a buffer late).
    std::vector<std::pair<long, long>> windows;
    for (const Cue& cue : effects)
        windows.emplace_back(cue.frame - kBuffer, cue.frame + 2 * kBuffer + lengths[cue.name]);

    // Every sound in the output lies in the window of a cue.
    long outside = 0;
    std::size_t window = 0;
    for (long i = 0; i < static_cast<long>(sound.left.size()); ++i) {
        if (std::abs(sound.left[static_cast<std::size_t>(i)]) <= kAudible)
            continue;
        while (window < windows.size() && windows[window].second < i)
            ++window;
        bool covered = false;
        for (std::size_t w = window; w < windows.size() && windows[w].first <= i; ++w)
            covered = covered || i <= windows[w].second;
        outside += covered ? 0 : 1;
    }
    EXPECT_EQ(outside, 0);

    // A sound that follows a silence begins at its cue, not before and not much after.
    int isolated = 0;
    for (std::size_t c = 0; c < effects.size(); ++c) {
        const long cue = effects[c].frame;
        if (c > 0 && windows[c - 1].second > cue - kRate / 4)
            continue;
        ++isolated;
        EXPECT_EQ(sound.FirstAudible(cue - kRate / 4, cue - kBuffer), -1) << effects[c].name;
        const long onset = sound.FirstAudible(cue - kBuffer, cue + 3 * kBuffer);
        EXPECT_NE(onset, -1) << effects[c].name << " at " << cue;
    }
    EXPECT_GE(isolated, 3);
}

TEST(SoundRun, MusicAloneIsExactlyTheMusicLoop) {
    const SoundRun sound = RunStage(false, true);
    ExpectRanTheStage(sound);
    ASSERT_EQ(sound.cues.size(), 2u);
    EXPECT_EQ(sound.cues[0].kind, "music");
    EXPECT_EQ(sound.cues[1].kind, "music-stop");  // at quit
    EXPECT_TRUE(sound.Effects().empty());

    // Once faded in, the output is the loop at the music level, frame for frame: nothing
    // else is mixed in.
    const std::vector<std::int16_t> loop = engine::ToInterleavedS16(
        GameSoundSet::Make(GameSoundSet::MusicLoop), static_cast<int>(kRate), 1);
    ASSERT_FALSE(loop.empty());
    const long volume = std::lround(GameSoundDirector::MusicLevel * 128.0f);
    const long from = sound.cues[0].frame +
                      static_cast<long>(GameSoundDirector::MusicFirstFadeIn * kRate) + 4 * kBuffer;
    const long to = std::min(sound.cues[1].frame, static_cast<long>(sound.left.size()));
    ASSERT_LT(from + kRate, to);
    auto mismatches = [&](long start, long until) {
        long count = 0;
        for (long i = from; i < until; ++i) {
            const long expected =
                loop[static_cast<std::size_t>((i - start) % static_cast<long>(loop.size()))] *
                volume / 128;
            count += std::abs(sound.left[static_cast<std::size_t>(i)] - expected) > 1 ? 1 : 0;
        }
        return count;
    };
    // The loop starts at its cue, or a buffer later when the cue came during a mix.
    long start = -1;
    for (long candidate = sound.cues[0].frame - kBuffer;
         candidate <= sound.cues[0].frame + 2 * kBuffer && start < 0; ++candidate) {
        if (mismatches(candidate, from + 2000) == 0)
            start = candidate;
    }
    ASSERT_NE(start, -1) << "the output does not follow the music loop";
    EXPECT_EQ(mismatches(start, to), 0);
}

TEST(SoundRun, BothOptionsOffGiveSilence) {
    const SoundRun sound = RunStage(false, false);
    ExpectRanTheStage(sound);
    EXPECT_TRUE(sound.cues.empty());
    EXPECT_EQ(sound.FirstAudible(0, static_cast<long>(sound.left.size())), -1);
    EXPECT_EQ(sound.Rms(0, static_cast<long>(sound.left.size())), 0.0);
}

TEST(SoundRun, LookingForTheDefaultDeviceLeavesOneAudioLineAndOnlyLogLines) {
    TempDir folder;
    const auto run = testsupport::RunGame(
        {"--headless", "--audio", "--frames", "5", "--data-dir", folder.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int audioLines = 0;
    std::istringstream lines(run.err);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind('[', 0), 0u) << "not a log line: " << line;
        audioLines += line.rfind("[info] Audio: ", 0) == 0 ? 1 : 0;
    }
    // Either the machine's device opened or it has none; a missing one is no failure.
    EXPECT_EQ(audioLines, 1) << run.err;
}

}  // namespace
}  // namespace rooftops
