#pragma once
// A particle effect that can be played, stopped and moved with its object: "fire" (a steady
// flame rising from a patch, additive; each flame is born resting on the patch, so that none
// reaches into the surface it burns on), "burst" (one puff of sparks thrown outwards when
// played, additive) and "confetti" (coloured flakes thrown up that flutter down, blended).
// Particles live in world space: they are born at the object's world position, so moving the
// object and then playing (a death effect) puts the effect there, and particles already out
// stay where they are. An effect that plays on enable throws its first particles at its first
// step, so an object made from a template and then placed shows them where it was placed. The
// simulation runs in Update with the scaled frame step, so a paused game freezes it; the renderer
// only draws Particles(), fading and shrinking each one by its age over its life as it sees fit.
// The effect draws its random numbers from its own generator, never from the game's global
// one, so playing effects never changes the game's random sequence. Where nothing draws the
// effect (RenderWorld::Drawn false: headless), Update keeps each particle's age and life but
// not its flight: the particles stay at their effect's position, while their number, their
// lives, IsPlaying, IsAlive and the random sequence are those a drawn effect has. Such an
// effect does no work per particle and frame while the frame step stays the same: it counts
// its steps, keeps each particle's birth step, and works ages and deaths out from a table of
// the step's sums (a particle's age is the same float sum of steps either way) only when the
// storage could fill up, when it stops, or when Particles() is read; the particles read then
// are a drawn effect's, ages included, though not in the same order.
//
// Template fields (all optional; defaults in brackets):
//   {"type": "ParticleEffect", "kind": "fire" ["fire"], "color": "#FF8020" [orange],
//    "rate": 30 [particles per second while emitting, 0 to 10000], "count": 40 [particles
//    per burst],
//    "life": 1 [seconds], "speed": 2 [units per second], "size": 0.4 [units across],
//    "spread": 0.5 [radius of the birth patch], "duration": 2 [seconds of emission when not
//    looping], "loop": [true for fire, false for the others], "playOnEnable": true,
//    "maxParticles": 256}
// A looping burst throws again once per "life". A rate outside its range is held to it (with
// a warning), and a frame emits no more particles than the storage has room for.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class ParticleEffect final : public Component {
public:
    enum class Type { Fire, Burst, Confetti };

    struct Particle {
        glm::vec3 position;  // world space
        glm::vec3 velocity;
        float age;        // seconds since birth
        float life;       // seconds it lives
        float size;       // across, in world units, at birth
        glm::vec4 color;  // its own colour: the effect's, or a confetti flake's
    };

    // Starts (or restarts) emitting from the object's world position; a burst throws its
    // particles at once.
    void Play();
    // Stops emitting; the particles already out live on until they fade.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Emitting now.
    bool IsPlaying() const { return playing_; }
    // Emitting, or particles still out.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const {
        if (implied_ && agesAt_ != steps_)
            Settle();
        return particles_;
    }
    glm::vec4 Color() const { return color_; }
    // "fire", "burst" or "confetti".
    const std::string& Kind() const { return kindName_; }
    Type GetType() const { return type_; }
    // Fire and sparks add light; confetti is blended over the scene.
    bool Additive() const { return type_ != Type::Confetti; }

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Advances the effect by `step` seconds, flight included (Update does this with the frame's
    // scaled step where the effect is drawn).
    void Simulate(float step);

private:
    // The steps an undrawn effect's ages table may hold: ages of up to 8.5 s at 60 frames a
    // second; an effect whose particles live longer ages them one by one.
    static constexpr std::size_t kAgeSteps = 512;

    // One step; `flying` false keeps only ages and lives (the effect is not drawn).
    void Advance(float step, bool flying);
    // An undrawn effect's ages: implied by birth steps while the step stays the same (see
    // above), otherwise each particle's own, stepped one by one.
    void AgeUnseen(float step);
    // Starts implying ages from birth steps of `step`, when nothing is stored and the table of
    // its sums covers the longest life; false leaves the ages to be stepped one by one.
    bool ImplyAges(float step);
    // Works out the implied ages at the current step and drops the particles that died: the
    // storage then holds exactly the particles a drawn effect holds.
    void Settle() const;
    // Settles, and from now on steps each particle's age itself.
    void StopImplying();
    // Settles an implied effect that stopped emitting and notes the step its last particle
    // dies at, so that it empties exactly when a drawn one does.
    void NoteStopped();
    // Before adding `count` particles: an implied storage that may be too full is settled,
    // so that the storage's room is counted as a drawn effect counts it.
    void SettleBeforeAdding(float count);
    // A particle of age and life only, drawing the random numbers Emit would draw.
    void EmitUnseen(glm::vec3 origin);
    void ReserveParticles();
    // Starts emitting; a burst is thrown by the caller.
    void StartPlaying();
    // `flying` false: EmitUnseen.
    void Emit(glm::vec3 origin, bool flying);
    void Burst(glm::vec3 origin, bool flying);
    float Random01();
    float RandomRange(float low, float high) { return RangeAt(low, high, Random01()); }
    static float RangeAt(float low, float high, float unit) { return low + (high - low) * unit; }

    std::string kindName_ = "fire";
    Type type_ = Type::Fire;
    glm::vec4 color_{1.0f, 0.5f, 0.12f, 1.0f};
    float rate_ = 30.0f;
    int burstCount_ = 40;
    float life_ = 1.0f;
    float speed_ = 2.0f;
    float size_ = 0.4f;
    float spread_ = 0.5f;
    float duration_ = 2.0f;
    int maxParticles_ = 256;
    bool loop_ = true;
    bool playOnEnable_ = true;
    bool playing_ = false;
    bool burstPending_ = false;  // a burst started on enable, thrown at the next step
    bool drawn_ = true;          // a renderer reads the particles (RenderWorld::Drawn)
    float emitCarry_ = 0.0f;
    float playTime_ = 0.0f;
    std::uint32_t randomState_ = 0x9E3779B9u;
    // Settled by a const read of an implied effect (Particles()), hence mutable.
    mutable std::vector<Particle> particles_;
    // An undrawn effect's implied ages: while `implied_`, particles_[i] was born at step
    // births_[i] of `agedStep_` seconds, its age after n steps is ages_[n] (the float sum of n
    // steps), and the ages stored in particles_ are those at step agesAt_.
    bool implied_ = false;
    float agedStep_ = 0.0f;
    std::uint32_t steps_ = 0;
    mutable std::uint32_t agesAt_ = 0;
    std::uint32_t lastDeath_ = 0;  // stopped: the step the last particle dies at
    mutable std::vector<std::uint32_t> births_;
    std::vector<float> ages_;
};

}  // namespace engine
