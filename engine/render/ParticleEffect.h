#pragma once
// A particle effect (fire, sparks, confetti) that can be played, stopped and moved with its
// object. The simulation advances in Update so that the renderer only draws.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class ParticleEffect final : public Component {
public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
        float size;
    };

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    const std::vector<Particle>& Particles() const { return particles_; }
    glm::vec4 Color() const { return color_; }
    const std::string& Kind() const { return kind_; }

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void Update() override;

private:
    std::string kind_ = "fire";  // "fire", "burst", "confetti"
    glm::vec4 color_{1.0f, 0.5f, 0.1f, 1.0f};
    float rate_ = 30.0f;
    float life_ = 1.0f;
    float speed_ = 2.0f;
    float size_ = 0.4f;
    bool loop_ = true;
    bool playOnEnable_ = true;
    bool playing_ = false;
    float emitCarry_ = 0.0f;
    float playTime_ = 0.0f;
    std::vector<Particle> particles_;
};

}  // namespace engine
