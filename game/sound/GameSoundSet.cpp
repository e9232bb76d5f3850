/*
 * Synthesizes the game's effects and its music loop in code and hands them to the audio service.
 * RegisterMissing goes through Names, and for each one the service lacks calls Make, which picks
 * the builder by name. A builder lays tones and filtered noise over a silent buffer, then calls
 * Normalize, so the gains inside it set the balance between layers and the last number sets the
 * level of the whole. Noise seeds are fixed, so a sound comes out the same each time it is made.
 */
#include "game/sound/GameSoundSet.h"

#include <array>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/Synth.h"
#include "engine/platform/Log.h"

namespace rooftops {

namespace {

using engine::AudioSample;
using namespace engine::synth;

// A very short falling sine with a touch of high noise for the attack; it is kept quiet because it
// repeats for each ladder part.
AudioSample MakeTick() {
    AudioSample sound = Silence(0.05f);
    AddTone(sound, {0.0f, 0.05f}, {Wave::Sine, 2400.0f, 1800.0f, 0.5f},
            Envelope::Percussive(0.001f, 0.012f));
    AddNoise(sound, {0.0f, 0.02f}, {0.2f, FilterKind::HighPass, 3000.0f, 0.0f, 0.7f, 11},
             Envelope::Percussive(0.0005f, 0.004f));
    Normalize(sound, 0.35f);
    return sound;
}

// Three layers start together: a low tone sliding from 160 down to 45 Hz for the weight, dull
// noise for the impact, and the knock.
AudioSample MakeKick() {
    AudioSample sound = Silence(0.35f);
    AddTone(sound, {0.0f, 0.35f}, {Wave::Sine, 160.0f, 45.0f, 1.0f},
            Envelope::Percussive(0.002f, 0.08f));
    AddNoise(sound, {0.0f, 0.1f}, {0.6f, FilterKind::LowPass, 1200.0f, 0.0f, 0.7f, 21},
             Envelope::Percussive(0.001f, 0.02f));
    // The knock of the foot on the wood.
    AddTone(sound, {0.0f, 0.2f}, {Wave::Triangle, 420.0f, 380.0f, 0.3f},
            Envelope::Percussive(0.001f, 0.04f));
    Normalize(sound, 0.8f);
    return sound;
}

AudioSample MakeClatter() {
    struct Knock {
        float at, gain, hz;
    };
    // Times are in seconds from the start of the sound. The last knock begins at 0.41 and lasts
    // 0.12, ending at 0.53, inside the 0.6 s buffer; a later knock would need a longer one.
    constexpr std::array<Knock, 6> knocks{{{0.00f, 1.00f, 520.0f},
                                           {0.07f, 0.70f, 610.0f},
                                           {0.15f, 0.80f, 480.0f},
                                           {0.21f, 0.50f, 700.0f},
                                           {0.32f, 0.40f, 560.0f},
                                           {0.41f, 0.25f, 650.0f}}};
    AudioSample sound = Silence(0.6f);
    AddTone(sound, {0.0f, 0.25f}, {Wave::Sine, 110.0f, 70.0f, 0.8f},
            Envelope::Percussive(0.002f, 0.06f));
    std::uint32_t seed = 31;
    // A knock's gain scales both its tone and its noise, so their balance stays the same as the
    // knocks weaken. The seed moves on each time, from 31 to 36, so no two knocks share the same
    // noise.
    for (const Knock& knock : knocks) {
        AddTone(sound, {knock.at, 0.12f}, {Wave::Sine, knock.hz, knock.hz * 0.97f, knock.gain},
                Envelope::Percussive(0.001f, 0.03f));
        AddNoise(sound, {knock.at, 0.05f},
                 {0.7f * knock.gain, FilterKind::BandPass, 1800.0f, 0.0f, 1.2f, seed++},
                 Envelope::Percussive(0.0005f, 0.01f));
    }
    Normalize(sound, 0.75f);
    return sound;
}

// The two feet differ in cutoff, thump pitch and seed, so alternating them doesn't sound like one
// sample repeated. The thump slides down to three quarters of its pitch, for example from 95 to
// about 71 Hz.
AudioSample MakeFootstep(float cutoffHz, float thumpHz, std::uint32_t seed) {
    AudioSample sound = Silence(0.12f);
    AddNoise(sound, {0.0f, 0.12f}, {1.0f, FilterKind::LowPass, cutoffHz, 0.0f, 0.7f, seed},
             Envelope::Percussive(0.003f, 0.025f));
    AddTone(sound, {0.0f, 0.12f}, {Wave::Sine, thumpHz, thumpHz * 0.75f, 0.6f},
            Envelope::Percussive(0.002f, 0.03f));
    Normalize(sound, 0.4f);
    return sound;
}

// A small bell: a struck note with a quieter octave partial.
void AddBell(AudioSample& sound, float at, float hz, float gain) {
    AddTone(sound, {at, 1.0f}, {Wave::Sine, hz, 0.0f, 0.6f * gain},
            Envelope::Percussive(0.002f, 0.35f));
    AddTone(sound, {at, 0.5f}, {Wave::Sine, hz * 2.0f, 0.0f, 0.15f * gain},
            Envelope::Percussive(0.002f, 0.15f));
    // A partial at 2.76 times the note is not a whole multiple, which gives the metallic edge of a
    // struck bell; it is faint and fades first.
    AddTone(sound, {at, 0.3f}, {Wave::Sine, hz * 2.76f, 0.0f, 0.05f * gain},
            Envelope::Percussive(0.001f, 0.06f));
}

AudioSample MakeChime() {
    AudioSample sound = Silence(1.2f);
    AddBell(sound, 0.0f, NoteHz(88), 1.0f);   // E6
    // The second bell starts 0.09 s after the first, and its longest partial lasts 1 s, so it ends
    // at 1.09 s, within the 1.2 s buffer.
    AddBell(sound, 0.09f, NoteHz(95), 0.9f);  // B6
    Normalize(sound, 0.55f);
    return sound;
}

AudioSample MakeWhoosh() {
    AudioSample sound = Silence(0.9f);
    // The noise band sinks from 1800 to 250 Hz over the whole sound, which is what suggests
    // falling; the layer below adds a darker rush of air.
    AddNoise(sound, {0.0f, 0.9f}, {1.0f, FilterKind::BandPass, 1800.0f, 250.0f, 1.5f, 41},
             Envelope::Held(0.25f, 0.5f));
    AddNoise(sound, {0.0f, 0.9f}, {0.5f, FilterKind::LowPass, 600.0f, 200.0f, 0.7f, 42},
             Envelope::Held(0.3f, 0.5f));
    Normalize(sound, 0.6f);
    return sound;
}

// Rising "woo" voices through an "ah" formant, a murmur of the crowd, and claps for a big one.
AudioSample MakeCheer(float seconds, int voices, int claps, std::uint32_t seed) {
    constexpr std::array<float, 6> voiceHz{300.0f, 420.0f, 260.0f, 480.0f, 350.0f, 390.0f};
    AudioSample sound = Silence(seconds);
    AudioSample voicesMix = Silence(seconds);
    for (int i = 0; i < voices; ++i) {
        // Voices beyond the sixth would reuse the pitches from the beginning of the table.
        const float hz = voiceHz[static_cast<std::size_t>(i) % voiceHz.size()];
        // Each voice enters 0.04 s after the one before and is shortened by as much, so all end
        // 0.1 s before the sound does. In a 1 s cheer the third voice starts at 0.08, lasts 0.82
        // and ends at 0.9. The cheer must be long enough to leave the last voice a positive
        // length.
        const float start = 0.04f * static_cast<float>(i);
        AddTone(voicesMix, {start, seconds - 0.1f - start},
                {Wave::Saw, hz, hz * 1.25f, 0.3f, 5.5f + 0.4f * static_cast<float>(i), 0.02f},
                Envelope::Held(0.08f, 0.3f * seconds));
    }
    // The copy has to be taken before either filter runs, since both work in place and each band
    // needs the unfiltered voices. The 900 Hz band carries the vowel; the 2400 Hz band is mixed in
    // at 0.3 for brightness.
    AudioSample formant = voicesMix;
    Filter(formant, FilterKind::BandPass, 900.0f, 1.5f);
    Filter(voicesMix, FilterKind::BandPass, 2400.0f, 3.0f);
    MixInto(sound, formant, 0.0f, 1.0f);
    MixInto(sound, voicesMix, 0.0f, 0.3f);
    AddNoise(sound, {0.0f, seconds}, {0.2f, FilterKind::BandPass, 1000.0f, 0.0f, 0.5f, seed},
             Envelope::Held(0.1f, 0.4f * seconds));
    // Claps at fixed, irregular moments (a pattern of its own, not the game's random source).
    std::uint32_t state = seed * 2654435761u + 1;
    for (int i = 0; i < claps; ++i) {
        // Unsigned arithmetic wraps around by definition, so the sequence is the same on every
        // platform. The new state also seeds the clap's noise, giving each clap its own sound.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a fraction from 0 up to but not including 1.
        // Claps thus start between 0.05 s and 0.25 s before the end: 0.05 to 0.75 in a 1 s cheer,
        // leaving room for their 0.06 s.
        const float at = 0.05f + (seconds - 0.3f) * static_cast<float>(state >> 8) / 16777216.0f;
        AddNoise(sound, {at, 0.06f}, {0.5f, FilterKind::BandPass, 1500.0f, 0.0f, 0.8f, state},
                 Envelope::Percussive(0.001f, 0.015f));
    }
    Normalize(sound, 0.6f);
    return sound;
}

AudioSample MakeClick() {
    AudioSample sound = Silence(0.03f);
    AddTone(sound, {0.0f, 0.03f}, {Wave::Sine, 1500.0f, 1100.0f, 0.6f},
            Envelope::Percussive(0.0005f, 0.006f));
    AddNoise(sound, {0.0f, 0.01f}, {0.2f, FilterKind::HighPass, 4000.0f, 0.0f, 0.7f, 51},
             Envelope::Percussive(0.0003f, 0.002f));
    Normalize(sound, 0.4f);
    return sound;
}

// Eight bars at 84 beats a minute: a soft pad, a plucked arpeggio and a round bass over
// C - Am - F - G - C - Am - Dm - G. Every note wraps around the end, so the loop is seamless.
AudioSample MakeMusic() {
    struct Chord {
        int bass;
        std::array<int, 3> tones;
    };
    // Values are note numbers, 60 being middle C. The chords are inverted to keep their tones
    // between 55 and 67, so the pad moves in small steps instead of jumping with the bass.
    constexpr std::array<Chord, 8> chords{{{36, {60, 64, 67}},
                                           {45, {57, 60, 64}},
                                           {41, {57, 60, 65}},
                                           {43, {55, 59, 62}},
                                           {36, {60, 64, 67}},
                                           {45, {57, 60, 64}},
                                           {38, {57, 62, 65}},
                                           {43, {55, 59, 62}}}};
    // Positions in a chord's `tones`, so each must be 0, 1 or 2.
    constexpr std::array<int, 8> arpeggio{0, 1, 2, 1, 0, 2, 1, 2};
    // A beat lasts about 0.714 s, a bar 2.857 s and the whole loop about 22.9 s.
    constexpr float beat = 60.0f / 84.0f;
    constexpr float bar = 4.0f * beat;
    AudioSample music = Silence(bar * static_cast<float>(chords.size()));
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const Chord& chord = chords[i];
        const float barStart = bar * static_cast<float>(i);
        for (int tone : chord.tones) {
            const float hz = NoteHz(tone);
            // The extra 0.4 s lets a chord fade under the next one; in the last bar it wraps into
            // the first.
            AddTone(music, {barStart, bar + 0.4f, true}, {Wave::Triangle, hz, 0.0f, 0.12f},
                    Envelope::Held(0.5f, 0.6f));
            // Tuned 0.3% sharp against the triangle, so the two beat slowly: about 0.8 times a
            // second at middle C.
            AddTone(music, {barStart, bar + 0.4f, true}, {Wave::Sine, hz * 1.003f, 0.0f, 0.08f},
                    Envelope::Held(0.6f, 0.6f));
        }
        // Every other bar has a lighter arpeggio, which keeps the loop calm.
        const int step = i % 2 == 0 ? 1 : 2;
        // Step 1 plays all eight notes; step 2 takes n = 0, 2, 4, 6, that is tones 0, 2, 0, 1. The
        // time comes from n, at half a beat each, so the lighter bars keep the same grid with
        // gaps.
        for (std::size_t n = 0; n < arpeggio.size(); n += static_cast<std::size_t>(step)) {
            const float hz = NoteHz(chord.tones[static_cast<std::size_t>(arpeggio[n])] + 12);
            const float at = barStart + 0.5f * beat * static_cast<float>(n);
            AddTone(music, {at, 0.6f, true}, {Wave::Sine, hz, 0.0f, 0.10f},
                    Envelope::Percussive(0.004f, 0.25f));
            AddTone(music, {at, 0.4f, true}, {Wave::Sine, hz * 2.0f, 0.0f, 0.03f},
                    Envelope::Percussive(0.004f, 0.12f));
        }
        // The bass sounds on the first and third beats of the bar.
        for (int half = 0; half < 2; ++half) {
            AddTone(music, {barStart + 2.0f * beat * static_cast<float>(half), 0.9f, true},
                    {Wave::Sine, NoteHz(chord.bass), 0.0f, 0.22f},
                    Envelope::Percussive(0.01f, 0.4f));
        }
    }
    Normalize(music, 0.45f);
    return music;
}

}  // namespace

// Each name listed here needs its branch in Make; without one, RegisterMissing would log an error
// and offer the service an empty sample.
const std::vector<std::string_view>& GameSoundSet::Names() {
    static const std::vector<std::string_view> names{
        LadderTick, Kick,        LadderClatter,   FootstepLeft, FootstepRight, CoinChime,
        FallWhoosh, FollowCheer, StageClearCheer, ButtonClick,  MusicLoop};
    return names;
}

engine::AudioSample GameSoundSet::Make(std::string_view name) {
    if (name == LadderTick)
        return MakeTick();
    if (name == Kick)
        return MakeKick();
    if (name == LadderClatter)
        return MakeClatter();
    if (name == FootstepLeft)
        return MakeFootstep(700.0f, 95.0f, 61);
    if (name == FootstepRight)
        return MakeFootstep(850.0f, 105.0f, 62);
    if (name == CoinChime)
        return MakeChime();
    if (name == FallWhoosh)
        return MakeWhoosh();
    // Both cheers share one builder: this one has three voices and three claps in 1 s, the
    // stage-clear one six voices and fourteen claps in 2.2 s.
    if (name == FollowCheer)
        return MakeCheer(1.0f, 3, 3, 71);
    if (name == StageClearCheer)
        return MakeCheer(2.2f, 6, 14, 72);
    if (name == ButtonClick)
        return MakeClick();
    if (name == MusicLoop)
        return MakeMusic();
    engine::LogError("Sound: no game sound is called '" + std::string(name) + "'");
    return {};
}

// HasSample is asked before Make because synthesis is the costly part, above all for the music.
// The result counts the samples the service accepted; a refused one is tried again on the next
// call.
int GameSoundSet::RegisterMissing(engine::AudioService& audio) {
    int made = 0;
    for (std::string_view name : Names()) {
        if (audio.HasSample(name))
            continue;
        if (audio.RegisterSample(name, Make(name)))
            ++made;
    }
    return made;
}

}  // namespace rooftops
