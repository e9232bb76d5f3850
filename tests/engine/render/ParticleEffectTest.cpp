// Particle effects: where they are born, how long particles live, stop and pause, and that
// they leave the game's random sequence alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldReader.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderWorld.h"
#include "support/EngineFixture.h"

namespace {

using engine::FieldReader;
using engine::ParticleEffect;

class ParticleEffectTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // As in a window, where a renderer reads where the particles fly; headless (the
        // default of this fixture's engine) is the case of its own test below.
        engine::RenderWorld::Of(SceneRef())->SetDrawn(true);
    }

    ParticleEffect* MakeEffect(const nlohmann::json& fields) {
        engine::GameObject* object = SceneRef().CreateObject("Effect");
        object->SetActive(false);
        ParticleEffect* effect = object->AddComponent<ParticleEffect>();
        effect->ReadFields(FieldReader(fields, SceneRef(), nullptr, "Prefabs/Effect"));
        object->SetActive(true);
        return effect;
    }
};

TEST_F(ParticleEffectTest, ABurstIsThrownWhereTheObjectWasMovedAndFadesAfterItsLife) {
    ParticleEffect* effect =
        MakeEffect({{"kind", "burst"}, {"count", 25}, {"life", 0.5}, {"playOnEnable", false}});
    EXPECT_TRUE(effect->Particles().empty());
    EXPECT_TRUE(effect->Additive());
    effect->transform().SetPosition({4.0f, -3.0f, 30.0f});
    effect->Play();
    ASSERT_EQ(effect->Particles().size(), 25u);
    for (const auto& particle : effect->Particles()) {
        EXPECT_NEAR(glm::distance(particle.position, glm::vec3(4.0f, -3.0f, 30.0f)), 0.0f, 0.51f);
    }
    RunFrames(6);
    EXPECT_FALSE(effect->Particles().empty());
    RunFrames(30);  // past the longest life
    EXPECT_TRUE(effect->Particles().empty());
    EXPECT_FALSE(effect->IsAlive());
}

TEST_F(ParticleEffectTest, FireEmitsUntilStoppedAndAPauseFreezesIt) {
    ParticleEffect* effect = MakeEffect({{"kind", "fire"}, {"rate", 60}, {"life", 1.0}});
    EXPECT_TRUE(effect->IsPlaying());  // plays on enable
    RunFrames(30);
    const auto* storage = effect->Particles().data();
    const std::size_t count = effect->Particles().size();
    EXPECT_GT(count, 20u);

    Eng().time().SetTimeScale(0.0f);
    const glm::vec3 first = effect->Particles().front().position;
    RunFrames(20);
    EXPECT_EQ(effect->Particles().size(), count);
    EXPECT_EQ(effect->Particles().front().position, first);

    Eng().time().SetTimeScale(1.0f);
    RunFrames(120);  // steady burning reuses the storage made when it started
    EXPECT_EQ(effect->Particles().data(), storage);
    effect->Stop();
    RunFrames(70);
    EXPECT_TRUE(effect->Particles().empty());
}

// A flame that reached below its patch would be cut off by the roof it burns on, along a
// hard horizontal line: every flame's disc lies above the patch, from birth to fading.
TEST_F(ParticleEffectTest, FireRestsOnItsPatchAndNeverReachesBelowIt) {
    ParticleEffect* effect = MakeEffect({{"kind", "fire"}, {"rate", 200}, {"size", 0.45}});
    effect->transform().SetPosition({2.1f, 12.0f, 0.9f});
    effect->Play();
    std::size_t seen = 0;
    for (int frame = 0; frame < 90; ++frame) {
        RunFrames(1);
        for (const auto& particle : effect->Particles()) {
            EXPECT_GE(particle.position.y - 0.5f * particle.size, 12.0f - 1e-4f);
            ++seen;
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(seen, 1000u);
}

TEST_F(ParticleEffectTest, EffectsNeverDrawFromTheGamesRandomSource) {
    engine::Random::Global().Seed(42);
    const float expected = engine::Random::Global().Value();
    engine::Random::Global().Seed(42);
    ParticleEffect* confetti = MakeEffect({{"kind", "confetti"}, {"rate", 100}});
    ParticleEffect* burst = MakeEffect({{"kind", "burst"}, {"count", 30}});
    RunFrames(30);
    confetti->Play();
    burst->Play();
    EXPECT_EQ(engine::Random::Global().Value(), expected);
}

// Headless nothing draws the particles, so their flight is left out, and while the step
// stays the same their ages are worked out only when something needs them (the storage
// filling up, a stop, a read). What the game can see of an effect (particles alive, playing),
// the effect's random sequence, and so every later particle's life, and the ages and lives a
// read finds stay those of a drawn effect, frame by frame: read on every frame, and read
// seldom, so that the storage fills with particles not yet known to be dead.
TEST_F(ParticleEffectTest, AnUndrawnEffectKeepsTheCountsAndLivesOfADrawnOne) {
    const nlohmann::json kinds[] = {
        {{"kind", "fire"}, {"rate", 90}, {"life", 0.5}},
        {{"kind", "burst"}, {"count", 30}, {"life", 0.4}, {"loop", true}},
        {{"kind", "burst"}, {"count", 20}, {"life", 0.3}},
        {{"kind", "confetti"}, {"rate", 120}, {"life", 0.6}, {"duration", 0.5}},
        {{"kind", "fire"}, {"rate", 400}, {"life", 2.0}, {"maxParticles", 50}},
        {{"kind", "fire"}, {"rate", 60}, {"life", 0.7}, {"maxParticles", 40}},
        {{"kind", "burst"}, {"count", 45}, {"life", 0.5}, {"loop", true}, {"maxParticles", 100}},
    };
    // Particles in any order: a drawn effect moves the last one into a dead one's place.
    const auto sorted = [](const ParticleEffect& effect) {
        std::vector<std::array<float, 4>> seen;
        for (const auto& particle : effect.Particles())
            seen.push_back({particle.age, particle.life, particle.size, particle.color.g});
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    for (const int readEvery : {1, 37}) {
        for (const nlohmann::json& fields : kinds) {
            const std::string name = fields.dump() + " read every " + std::to_string(readEvery);
            ParticleEffect* drawn = MakeEffect(fields);
            engine::RenderWorld::Of(SceneRef())->SetDrawn(false);
            ParticleEffect* undrawn = MakeEffect(fields);
            engine::RenderWorld::Of(SceneRef())->SetDrawn(true);
            for (int frame = 0; frame < 320; ++frame) {
                RunFrames(1);
                ASSERT_EQ(undrawn->IsAlive(), drawn->IsAlive()) << name << " frame " << frame;
                ASSERT_EQ(undrawn->IsPlaying(), drawn->IsPlaying()) << name;
                if (frame % readEvery == 0) {
                    ASSERT_EQ(sorted(*undrawn), sorted(*drawn)) << name << " frame " << frame;
                }
                switch (frame) {
                    case 60:
                    case 180:
                        drawn->Play();
                        undrawn->Play();
                        break;
                    case 140:
                        drawn->Stop();
                        undrawn->Stop();
                        break;
                    case 240:  // a slower step: the ages are stepped one by one again
                        Eng().time().SetTimeScale(0.5f);
                        break;
                    case 280:
                        Eng().time().SetTimeScale(1.0f);
                        break;
                    default:
                        break;
                }
            }
            drawn->gameObject().SetActive(false);
            undrawn->gameObject().SetActive(false);
        }
    }
}

TEST_F(ParticleEffectTest, AnUnknownKindIsLoggedAndBurnsAsFire) {
    ParticleEffect* effect = MakeEffect({{"kind", "smoke"}});
    EXPECT_EQ(effect->Kind(), "fire");
    EXPECT_TRUE(log_.Contains("[error] Prefabs/Effect: field \"kind\""));
}

// A rate of billions a second once hung the frame: rates are held to a documented range (one
// warning), and a frame never emits more than the effect's storage can take.
TEST_F(ParticleEffectTest, AHugeRateIsClampedAndAFrameEmitsNoMoreThanTheStorageHolds) {
    ParticleEffect* effect =
        MakeEffect({{"kind", "fire"}, {"rate", 3e9}, {"life", 5.0}, {"maxParticles", 64}});
    EXPECT_EQ(log_.Count("[warning] Prefabs/Effect: field \"rate\""), 1);
    effect->Simulate(1.0f / 60.0f);
    EXPECT_EQ(effect->Particles().size(), 64u);
    RunFrames(3);
    EXPECT_EQ(effect->Particles().size(), 64u);

    ParticleEffect* backwards = MakeEffect({{"kind", "fire"}, {"rate", -5}});
    EXPECT_EQ(log_.Count("[warning] Prefabs/Effect: field \"rate\""), 2);
    backwards->Simulate(1.0f);
    EXPECT_TRUE(backwards->Particles().empty());
}

TEST_F(ParticleEffectTest, DeactivatingClearsTheEffectAndTakesItOffTheDrawList) {
    ParticleEffect* effect = MakeEffect({{"kind", "fire"}});
    RunFrames(10);
    const auto& listed = engine::RenderWorld::Of(SceneRef())->ParticleEffects();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), effect), 1);
    effect->gameObject().SetActive(false);
    EXPECT_TRUE(effect->Particles().empty());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), effect), 0);
}

}  // namespace
