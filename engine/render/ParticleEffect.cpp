#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kParticleCeiling = 4096;
// Particles per second: more than the largest storage can show in a frame is no effect.
constexpr float kMaxRate = 10000.0f;

// Bright flake colours for confetti.
constexpr std::array<glm::vec4, 5> kConfettiColors{{
    {0.95f, 0.26f, 0.21f, 1.0f},
    {1.0f, 0.76f, 0.03f, 1.0f},
    {0.30f, 0.69f, 0.31f, 1.0f},
    {0.13f, 0.59f, 0.95f, 1.0f},
    {0.91f, 0.12f, 0.39f, 1.0f},
}};

struct Motion {
    glm::vec3 acceleration;
    float drag;  // fraction of velocity lost per second
};

Motion MotionOf(ParticleEffect::Type type) {
    switch (type) {
        case ParticleEffect::Type::Fire:
            return {{0.0f, 1.5f, 0.0f}, 1.0f};  // hot air keeps rising
        case ParticleEffect::Type::Burst:
            return {{0.0f, -6.0f, 0.0f}, 1.5f};
        case ParticleEffect::Type::Confetti:
            return {{0.0f, -3.0f, 0.0f}, 2.5f};  // flutters down slowly
    }
    return {{0.0f, 0.0f, 0.0f}, 0.0f};
}

}  // namespace

void ParticleEffect::ReadFields(const FieldReader& fields) {
    std::string kind = kindName_;
    fields.Read("kind", kind);
    if (kind == "fire") {
        type_ = Type::Fire;
    } else if (kind == "burst") {
        type_ = Type::Burst;
    } else if (kind == "confetti") {
        type_ = Type::Confetti;
    } else {
        fields.ReportBadField("kind", "is not \"fire\", \"burst\" or \"confetti\"; using fire");
        kind = "fire";
        type_ = Type::Fire;
    }
    kindName_ = kind;
    loop_ = type_ == Type::Fire;  // a fire burns on; bursts and confetti play once
    fields.ReadColor("color", color_);
    fields.Read("rate", rate_);
    fields.Read("count", burstCount_);
    fields.Read("life", life_);
    fields.Read("speed", speed_);
    fields.Read("size", size_);
    fields.Read("spread", spread_);
    fields.Read("duration", duration_);
    fields.Read("loop", loop_);
    fields.Read("playOnEnable", playOnEnable_);
    fields.Read("maxParticles", maxParticles_);
    if (!(rate_ >= 0.0f && rate_ <= kMaxRate)) {
        fields.WarnAboutField("rate", fmt::format("is outside 0 to {} particles a second; "
                                                  "held to that",
                                                  kMaxRate));
        rate_ = rate_ > kMaxRate ? kMaxRate : 0.0f;
    }
    burstCount_ = std::max(burstCount_, 0);
    life_ = std::max(life_, 0.01f);
    maxParticles_ = std::clamp(maxParticles_, 0, kParticleCeiling);
    agedStep_ = 0.0f;  // the ages table, if any, was for another life
    // The storage comes with the effect (with its stage), not with its first play mid-crossing.
    ReserveParticles();
}

void ParticleEffect::OnEnable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene())) {
        world->Add(*this);
        drawn_ = world->Drawn();
    }
    if (playOnEnable_) {
        // A template's effects come on while their object is being made, before it is placed
        // (a building is moved down the row after it is made): a burst started then is thrown
        // at the first step, from where its object stands by then.
        StartPlaying();
        burstPending_ = type_ == Type::Burst;
    }
}

void ParticleEffect::OnDisable() {
    if (RenderWorld* world = RenderWorld::Of(GetScene()))
        world->Remove(*this);
    playing_ = false;
    burstPending_ = false;
    particles_.clear();
    births_.clear();
}

void ParticleEffect::ReserveParticles() {
    const auto capacity = static_cast<std::size_t>(maxParticles_);
    if (particles_.capacity() < capacity)
        particles_.reserve(capacity);
    // An undrawn effect's birth steps and ages table, made with the storage.
    const RenderWorld* world = RenderWorld::Of(GetScene());
    if (world == nullptr || world->Drawn())
        return;
    if (births_.capacity() < capacity)
        births_.reserve(capacity);
    if (ages_.capacity() < kAgeSteps)
        ages_.reserve(kAgeSteps);
}

void ParticleEffect::Play() {
    StartPlaying();
    if (type_ == Type::Burst)
        Burst(transform().Position(), drawn_);
}

void ParticleEffect::StartPlaying() {
    // The storage is made once, so emitting later never allocates (an effect made in code
    // rather than from a template gets it here).
    ReserveParticles();
    playing_ = true;
    burstPending_ = false;
    playTime_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleEffect::Stop() {
    playing_ = false;
    burstPending_ = false;
    NoteStopped();
}

void ParticleEffect::Clear() {
    particles_.clear();
    births_.clear();
}

void ParticleEffect::Update() {
    Advance(GetScene().GetEngine().time().DeltaTime(), drawn_);
}

void ParticleEffect::Simulate(float step) {
    if (implied_)
        StopImplying();
    Advance(step, true);
}

void ParticleEffect::Advance(float step, bool flying) {
    if (!(step > 0.0f))
        return;
    if (!flying)
        AgeUnseen(step);
    if (!implied_) {
        const Motion motion = MotionOf(type_);
        const float keep = std::max(0.0f, 1.0f - motion.drag * step);
        // A particle that dies takes the last one's place (order does not matter to the
        // renderer), and that one is stepped in its turn.
        Particle* particle = particles_.data();
        Particle* end = particle + particles_.size();
        while (particle != end) {
            particle->age += step;
            if (particle->age >= particle->life) {
                *particle = *--end;
                continue;
            }
            if (flying) {
                particle->velocity = (particle->velocity + motion.acceleration * step) * keep;
                particle->position += particle->velocity * step;
            }
            ++particle;
        }
        particles_.resize(static_cast<std::size_t>(end - particles_.data()));
    }

    if (!playing_)
        return;
    // The object's position is read only when particles are born from it.
    if (burstPending_) {
        burstPending_ = false;
        Burst(transform().Position(), flying);
    }
    playTime_ += step;
    if (type_ == Type::Burst) {
        // A looping burst throws again once per particle life.
        if (loop_ && playTime_ >= life_) {
            playTime_ = 0.0f;
            Burst(transform().Position(), flying);
        } else if (!loop_) {
            playing_ = false;
            NoteStopped();
        }
        return;
    }
    emitCarry_ += rate_ * step;
    const float due = std::floor(emitCarry_);
    emitCarry_ -= due;
    SettleBeforeAdding(due);
    // What the storage cannot take this frame is dropped, not owed to the next one.
    const auto capacity = static_cast<std::size_t>(maxParticles_);
    const std::size_t room = particles_.size() < capacity ? capacity - particles_.size() : 0;
    const std::size_t count =
        due >= static_cast<float>(room) ? room : static_cast<std::size_t>(due);
    if (count > 0) {
        const glm::vec3 origin = transform().Position();
        for (std::size_t i = 0; i < count; ++i)
            Emit(origin, flying);
    }
    if (!loop_ && playTime_ >= duration_) {
        playing_ = false;
        NoteStopped();
    }
}

void ParticleEffect::AgeUnseen(float step) {
    if (implied_ && step != agedStep_)
        StopImplying();
    if (!implied_ && (!particles_.empty() || !ImplyAges(step)))
        return;  // Advance steps each age
    ++steps_;
    // A stopped effect empties at the step its last particle dies at, as a drawn one does.
    if (!playing_ && steps_ == lastDeath_) {
        particles_.clear();
        births_.clear();
    }
}

bool ParticleEffect::ImplyAges(float step) {
    if (step != agedStep_) {
        agedStep_ = step;
        // ages_[n] is what a particle's age is after n steps: the same sums, one by one. The
        // table runs until every life is over: the longest life a particle can be given.
        const float longest = life_ * RangeAt(0.7f, 1.0f, 1.0f);
        ages_.assign(1, 0.0f);
        while (!(ages_.back() >= longest)) {
            if (ages_.size() == kAgeSteps) {
                ages_.clear();
                break;
            }
            ages_.push_back(ages_.back() + step);
        }
    }
    if (ages_.empty())
        return false;
    implied_ = true;
    steps_ = 0;
    agesAt_ = 0;
    births_.clear();
    return true;
}

void ParticleEffect::Settle() const {
    agesAt_ = steps_;
    const std::size_t count = particles_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t lived = steps_ - births_[i];
        // Past the table every particle has died.
        if (lived >= ages_.size() || ages_[lived] >= particles_[i].life)
            continue;
        particles_[kept] = particles_[i];
        particles_[kept].age = ages_[lived];
        births_[kept] = births_[i];
        ++kept;
    }
    particles_.resize(kept);
    births_.resize(kept);
}

void ParticleEffect::StopImplying() {
    Settle();
    births_.clear();
    implied_ = false;
}

void ParticleEffect::NoteStopped() {
    if (!implied_)
        return;
    Settle();
    std::uint32_t longest = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        // The first step whose age reaches the particle's life.
        const auto dies = static_cast<std::uint32_t>(
            std::lower_bound(ages_.begin(), ages_.end(), particles_[i].life) - ages_.begin());
        longest = std::max(longest, births_[i] + dies - steps_);
    }
    lastDeath_ = steps_ + longest;
}

void ParticleEffect::SettleBeforeAdding(float count) {
    if (implied_ &&
        static_cast<float>(particles_.size()) + count > static_cast<float>(maxParticles_))
        Settle();
}

void ParticleEffect::Burst(glm::vec3 origin, bool flying) {
    SettleBeforeAdding(static_cast<float>(burstCount_));
    for (int i = 0; i < burstCount_; ++i)
        Emit(origin, flying);
}

void ParticleEffect::Emit(glm::vec3 origin, bool flying) {
    if (particles_.size() >= static_cast<std::size_t>(maxParticles_))
        return;
    if (!flying) {
        EmitUnseen(origin);
        return;
    }
    Particle particle{};
    const float angle = RandomRange(0.0f, kTwoPi);
    const float radius = spread_ * std::sqrt(Random01());
    particle.position =
        origin + glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    particle.life = life_ * RandomRange(0.7f, 1.0f);
    particle.size = size_ * RandomRange(0.7f, 1.2f);
    particle.color = color_;
    switch (type_) {
        case Type::Fire:
            // Born resting on the patch, not centred in it: the lower half of a flame centred
            // on a roof would be cut off along the roof by a hard line.
            particle.position.y += 0.5f * particle.size;
            particle.velocity = {RandomRange(-0.3f, 0.3f), speed_ * RandomRange(0.6f, 1.0f),
                                 RandomRange(-0.3f, 0.3f)};
            break;
        case Type::Burst: {
            // A direction spread evenly over the sphere.
            const float up = RandomRange(-1.0f, 1.0f);
            const float around = RandomRange(0.0f, kTwoPi);
            const float flat = std::sqrt(1.0f - up * up);
            particle.velocity = glm::vec3(std::cos(around) * flat, up, std::sin(around) * flat) *
                                speed_ * RandomRange(0.5f, 1.0f);
            break;
        }
        case Type::Confetti: {
            particle.velocity = {RandomRange(-0.5f, 0.5f) * speed_,
                                 speed_ * RandomRange(0.8f, 1.4f),
                                 RandomRange(-0.5f, 0.5f) * speed_};
            const auto pick = static_cast<std::size_t>(Random01() * 4.999f);
            particle.color = kConfettiColors[pick];
            break;
        }
    }
    particles_.push_back(particle);
}

void ParticleEffect::EmitUnseen(glm::vec3 origin) {
    // Emit's draws in Emit's order: the birth patch (2), life, size, then the kind's own.
    Particle particle{};
    Random01();
    Random01();
    particle.life = life_ * RandomRange(0.7f, 1.0f);
    particle.size = size_ * RandomRange(0.7f, 1.2f);
    Random01();  // the velocity's three (a burst: direction up, around, speed)
    Random01();
    Random01();
    particle.position = origin;
    particle.color = color_;
    if (type_ == Type::Confetti)
        particle.color = kConfettiColors[static_cast<std::size_t>(Random01() * 4.999f)];
    particles_.push_back(particle);
    if (implied_)
        births_.push_back(steps_);
}

float ParticleEffect::Random01() {
    // xorshift32: small, fast, and separate from the game's random source.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    return static_cast<float>(randomState_ >> 8) / 16777215.0f;
}

}  // namespace engine
