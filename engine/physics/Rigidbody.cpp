/*
 * Holds a body's settings and passes changes to the PhysicsWorld it is in. The world sets world_
 * while the body is enabled; when it is null, setters for settings only store the value and
 * velocities read as zero. Bullet state is touched only after a world_ check, because bullet_ is
 * first made by AddBody.
 */
#include "engine/physics/Rigidbody.h"

#include <fmt/format.h>

#include "engine/assets/FieldReader.h"
#include "engine/physics/BulletObjects.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// A body needs a positive mass to be dynamic; anything else falls back to 1.
float ValidMass(float mass, std::string_view where) {
    // Zero, negative and NaN masses all fail this test.
    if (mass > 0.0f)
        return mass;
    LogWarning(fmt::format("{}: Rigidbody mass {} is not above 0; using 1", where, mass));
    return 1.0f;
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_ != nullptr)
        world_->Forget(*this);
}

void Rigidbody::SetMass(float mass) {
    mass_ = ValidMass(mass, gameObject().Name());
    if (world_ != nullptr)
        world_->BodySettingsChanged(*this, true);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic)
        return;
    // Stored first because the rebuild reads it. Velocity is dropped, so a body turned dynamic
    // starts at rest.
    kinematic_ = kinematic;
    if (world_ != nullptr)
        world_->BodySettingsChanged(*this, false);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity)
        return;
    useGravity_ = useGravity;
    if (world_ != nullptr)
        world_->BodySettingsChanged(*this, true);
}

// Changes velocity at once, independent of the step length: an impulse of (0, 0, 10) on a mass of
// 2 adds 5 along z. Away from the centre of mass it adds spin too.
void Rigidbody::AddForceAtPosition(glm::vec3 impulse, glm::vec3 worldPoint) {
    if (world_ == nullptr || kinematic_)
        return;
    // If game code moved the object, the lever arm below must be measured from its new place.
    world_->CatchUpWithTransform(*this);
    btRigidBody& body = *bullet_->body;
    body.activate(true);
    body.applyImpulse(ToBullet(impulse), ToBullet(worldPoint) - body.getCenterOfMassPosition());
}

glm::vec3 Rigidbody::Velocity() const {
    if (world_ == nullptr)
        return glm::vec3(0.0f);
    return ToGlm(bullet_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (world_ == nullptr || kinematic_)
        return;
    bullet_->body->setLinearVelocity(ToBullet(velocity));
    // A sleeping body would not move, whatever its velocity.
    bullet_->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (world_ == nullptr)
        return glm::vec3(0.0f);
    return ToGlm(bullet_->body->getAngularVelocity());
}

bool Rigidbody::IsAwake() const {
    return world_ != nullptr && bullet_->body->isActive();
}

// Only stores values; Bullet gets them when the world next rebuilds the body, as on enabling. When
// both spellings of the kinematic field are given, the later read wins.
void Rigidbody::ReadFields(const FieldReader& fields) {
    float mass = mass_;
    fields.Read("mass", mass);
    mass_ = ValidMass(mass, fields.FileName());
    fields.Read("isKinematic", kinematic_);
    fields.Read("kinematic", kinematic_);
    fields.Read("useGravity", useGravity_);
    fields.Read("drag", drag_);
    fields.Read("angularDrag", angularDrag_);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetScene()))
        world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_ != nullptr)
        world_->RemoveBody(*this);
}

// After OnDisable world_ is already null and this does nothing; otherwise the body leaves without
// its colliders turning static.
void Rigidbody::OnDestroy() {
    if (world_ != nullptr)
        world_->Forget(*this);
}

void Rigidbody::SyncFromTransform() {
    if (world_ != nullptr)
        world_->CatchUpWithTransform(*this);
}

// Kinematic bodies are left out because their objects drive them, not the other way round.
void Rigidbody::SyncToTransform() {
    if (world_ != nullptr && !kinematic_)
        world_->WriteBodyToTransform(*this);
}

}  // namespace engine
