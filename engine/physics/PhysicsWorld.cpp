/*
 * Mirrors rigid bodies and box colliders into Bullet and carries poses both ways around a step. A
 * body is remade whole by RebuildBody; a collider with no body gets its own object through
 * MakeStatic and PlaceStatic. A component's world_ pointer marks membership and static_ marks a
 * collider that stands alone, so the order in which they change decides what a rebuild picks up.
 * FixedStep takes in moved objects, steps Bullet, then writes awake dynamic bodies back.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletObjects.h"
#include "engine/physics/LeanDynamicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kFriction = 0.5f;

// Which broadphase groups meet: statics never test against statics, kinematic bodies only
// against dynamic ones.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
// XOR with AllFilter, which has every bit set, clears the named bits. Bullet pairs two objects
// only if each one's mask holds the other's group, so one refusal is enough: this mask accepts
// kinematic bodies, but kKinematicMask lacks the static bit and the pair is dropped.
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kKinematicMask = btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                               btBroadphaseProxy::KinematicFilter);
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Bullet gives an object its broadphase handle when it joins the world and clears it when it
// leaves, so a body that exists but is out gives false.
bool InBullet(const btCollisionObject& object) {
    return object.getBroadphaseHandle() != nullptr;
}

// Bullet fills pools of 4096 contact points and collision algorithms up front; a stage's few
// moving bodies touch far fewer, and past a pool Bullet allocates as usual. Smaller pools
// keep several megabytes out of the resident memory.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// The dynamics world keeps raw pointers to the parts made before it. The class declares world_
// after them, so it is built last and destroyed first.
PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<LeanDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                 solver_.get(), configuration_.get())) {
    world_->setGravity(btVector3(0.0f, kGravity, 0.0f));
    // Only awake objects are re-bounded at each step; static colliders sleep and are
    // re-bounded when they move (PlaceStatic).
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world keep their Bullet objects but leave it.
    for (Rigidbody* body : bodies_) {
        TakeOutOfBullet(*body);
        body->world_ = nullptr;
    }
    for (BoxCollider* collider : staticColliders_) {
        world_->removeCollisionObject(&collider->static_->object);
        collider->static_.reset();
        collider->world_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    return scene.GetEngine().services().Get<PhysicsWorld>();
}

int PhysicsWorld::CollisionObjectCount() const {
    return world_->getNumCollisionObjects();
}

// Only a body already in this world counts, so a collider beside a disabled Rigidbody becomes
// static.
Rigidbody* PhysicsWorld::BodyOn(const GameObject& object) const {
    for (const auto& component : object.Components()) {
        auto* body = dynamic_cast<Rigidbody*>(component.get());
        if (body != nullptr && body->world_ == this)
            return body;
    }
    return nullptr;
}

// ---- colliders ----

void PhysicsWorld::AddCollider(BoxCollider& collider) {
    if (collider.world_ == this)
        return;
    // Set before the rebuild, which gathers only colliders whose world_ is this one.
    collider.world_ = this;
    if (Rigidbody* body = BodyOn(collider.gameObject())) {
        RebuildBody(*body, true);
    } else {
        MakeStatic(collider);
        WakeAllBodies();  // a resting body may now touch it
    }
}

void PhysicsWorld::RemoveCollider(BoxCollider& collider) {
    if (collider.world_ != this)
        return;
    // Cleared first so that the rebuild below leaves this box out.
    collider.world_ = nullptr;
    if (collider.static_) {
        RemoveStatic(collider);
        WakeAllBodies();
    } else if (Rigidbody* body = BodyOn(collider.gameObject())) {
        RebuildBody(*body, true);
    }
}

void PhysicsWorld::ColliderShapeChanged(BoxCollider& collider) {
    if (collider.world_ != this)
        return;
    // A static box is changed in place; a body is rebuilt, because its centre of mass and inertia
    // depend on the box.
    if (collider.static_) {
        PlaceStatic(collider);
        WakeAllBodies();
    } else if (Rigidbody* body = BodyOn(collider.gameObject())) {
        RebuildBody(*body, true);
    }
}

void PhysicsWorld::Forget(BoxCollider& collider) {
    if (collider.world_ != this)
        return;
    if (collider.static_)
        RemoveStatic(collider);
    collider.world_ = nullptr;
}

void PhysicsWorld::MakeStatic(BoxCollider& collider) {
    if (collider.static_)
        return;
    collider.static_ = std::make_unique<StaticColliderObject>();
    StaticColliderObject& placed = *collider.static_;
    // Shape and pose must be set before addCollisionObject, which works out the bounding box from
    // them.
    PlaceStatic(collider);
    placed.object.setFriction(kFriction);
    // Asleep, a static object is left out of Bullet's per-step bounding-box refresh (forced
    // refreshes are off): PlaceStatic re-bounds it when its object moves.
    placed.object.forceActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(&placed.object, kStaticGroup, kStaticMask);
    staticColliders_.push_back(&collider);
}

void PhysicsWorld::RemoveStatic(BoxCollider& collider) {
    // Bullet must let go of the object before its memory is freed.
    world_->removeCollisionObject(&collider.static_->object);
    collider.static_.reset();
    EraseValue(staticColliders_, &collider);
}

// Example at scale 1, unrotated, at the world origin: size (6, 20, 8) with centre (0, 10, 0) gives
// half extents (3, 10, 4) and a box from y = 0 to y = 20.
void PhysicsWorld::PlaceStatic(BoxCollider& collider) {
    StaticColliderObject& placed = *collider.static_;
    const Transform& transform = collider.transform();
    const glm::vec3 scale = transform.LossyScale();
    const btVector3 half = BoxHalfExtents(collider.size_ * scale);
    const btVector3 halfWithMargin =
        placed.box ? placed.box->getHalfExtentsWithMargin() : btVector3(-1.0f, -1.0f, -1.0f);
    // The box is remade only when its size changed; a plain move just sets a new transform. The -1
    // extents merely give the subtraction a value while there is no box.
    if (!placed.box || !(halfWithMargin - half).fuzzyZero()) {
        placed.box = std::make_unique<btBoxShape>(half);
        placed.object.setCollisionShape(placed.box.get());
    }
    const glm::quat rotation = transform.Rotation();
    const glm::vec3 center = transform.Position() + rotation * (collider.center_ * scale);
    placed.object.setWorldTransform(btTransform(ToBullet(rotation), ToBullet(center)));
    placed.placedFrom = transform.LocalToWorld();
    placed.placedVersion = transform.WorldVersion();
    // During MakeStatic the object is not in Bullet yet and gets its bounds on joining. Later it
    // is asleep, so without this call the broadphase would keep its old bounds.
    if (InBullet(placed.object))
        world_->updateSingleAabb(&placed.object);
}

// ---- bodies ----

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.world_ == this)
        return;
    body.world_ = this;
    // The Bullet body survives disabling and is used again. A new one starts with an empty
    // compound, which RebuildBody fills.
    if (!body.bullet_) {
        body.bullet_ = std::make_unique<RigidbodyObject>();
        btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, &body.bullet_->shape);
        info.m_friction = kFriction;
        body.bullet_->body = std::make_unique<btRigidBody>(info);
    }
    // The object's colliders stop being static: they become this body's shape.
    for (const auto& component : body.gameObject().Components()) {
        auto* collider = dynamic_cast<BoxCollider*>(component.get());
        // RemoveStatic leaves the collider's world_ set, which is how RebuildBody finds it
        // afterwards.
        if (collider != nullptr && collider->world_ == this && collider->static_) {
            RemoveStatic(*collider);
        }
    }
    bodies_.push_back(&body);
    // Velocity is not kept: a body enabled again starts at rest.
    RebuildBody(body, false);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.world_ != this)
        return;
    TakeOutOfBullet(body);
    EraseValue(bodies_, &body);
    body.world_ = nullptr;
    // Colliders left behind on an active object are static from now on.
    for (const auto& component : body.gameObject().Components()) {
        auto* collider = dynamic_cast<BoxCollider*>(component.get());
        if (collider != nullptr && collider->world_ == this)
            MakeStatic(*collider);
    }
    WakeAllBodies();
}

void PhysicsWorld::Forget(Rigidbody& body) {
    if (body.world_ != this)
        return;
    // Unlike RemoveBody, this does not walk the object's components, so no collider turns static
    // here.
    TakeOutOfBullet(body);
    EraseValue(bodies_, &body);
    body.world_ = nullptr;
}

// A full rebuild serves all settings: the kind also decides the broadphase group and mask, which
// are given when the body is added.
void PhysicsWorld::BodySettingsChanged(Rigidbody& body, bool keepVelocity) {
    if (body.world_ == this)
        RebuildBody(body, keepVelocity);
}

// Does nothing for a body already out, so RebuildBody can call it on first entry too.
void PhysicsWorld::TakeOutOfBullet(Rigidbody& body) {
    btRigidBody& rigid = *body.bullet_->body;
    if (InBullet(rigid))
        world_->removeRigidBody(&rigid);
}

// Takes the body out, remakes its shape, mass, kind and pose, and adds it again, awake. Needs
// body.bullet_ to exist and world_ to be set on the colliders that should count.
void PhysicsWorld::RebuildBody(Rigidbody& body, bool keepVelocity) {
    RigidbodyObject& bullet = *body.bullet_;
    btRigidBody& rigid = *bullet.body;
    // Read before anything changes and set again once the body is back in the world.
    const btVector3 velocity = keepVelocity ? rigid.getLinearVelocity() : btVector3(0, 0, 0);
    const btVector3 spin = keepVelocity ? rigid.getAngularVelocity() : btVector3(0, 0, 0);
    TakeOutOfBullet(body);

    // Gather the enabled colliders of the object, scaled, and their volume-weighted centre.
    while (bullet.shape.getNumChildShapes() > 0) {
        bullet.shape.removeChildShapeByIndex(bullet.shape.getNumChildShapes() - 1);
    }
    const Transform& transform = body.transform();
    const glm::vec3 scale = transform.LossyScale();
    glm::vec3 weightedCenter(0.0f);
    float totalWeight = 0.0f;
    std::size_t used = 0;
    for (const auto& component : body.gameObject().Components()) {
        auto* collider = dynamic_cast<BoxCollider*>(component.get());
        if (collider == nullptr || collider->world_ != this)
            continue;
        const glm::vec3 size = glm::abs(collider->size_ * scale);
        // The floor gives a flat box some weight, so totalWeight is above zero whenever there is a
        // collider to divide for.
        const float weight = std::max(size.x * size.y * size.z, 1e-6f);
        weightedCenter += collider->center_ * scale * weight;
        totalWeight += weight;
        if (used == bullet.boxes.size())
            bullet.boxes.emplace_back();
        // This frees the box of the last build, which the compound stopped pointing to when its
        // children were removed above.
        bullet.boxes[used] = std::make_unique<btBoxShape>(BoxHalfExtents(size));
        ++used;
    }
    bullet.hasColliders = used > 0;
    // Example: a box of volume 8 at x = 0 and one of volume 1 at x = 9 give (0 * 8 + 9 * 1) / 9 =
    // 1, so the second pass places them at x = -1 and x = 8 around the body's origin.
    bullet.centerOfMass = bullet.hasColliders ? weightedCenter / totalWeight : glm::vec3(0.0f);
    // The offsets need the finished centre of mass, hence a second pass. It must use the same
    // order and the same test as the first, or boxes would be paired with the wrong colliders.
    used = 0;
    for (const auto& component : body.gameObject().Components()) {
        auto* collider = dynamic_cast<BoxCollider*>(component.get());
        if (collider == nullptr || collider->world_ != this)
            continue;
        const glm::vec3 offset = collider->center_ * scale - bullet.centerOfMass;
        bullet.shape.addChildShape(btTransform(btQuaternion::getIdentity(), ToBullet(offset)),
                                   bullet.boxes[used].get());
        ++used;
    }
    // Adding a child only grows the compound's bounds and removing one by index does not shrink
    // them, so a smaller collider needs this.
    bullet.shape.recalculateLocalAabb();

    // Mass, kind and gravity.
    constexpr int kKindFlags =
        btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    if (body.kinematic_) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        // Must follow setMassProps, which raises the static flag for a mass of 0; both kind bits
        // are cleared and only the kinematic one is set.
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~kKindFlags) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps Bullet from putting the body to sleep by its own timer; SettleKinematic does so
        // instead when it has no colliders.
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (bullet.hasColliders) {
            bullet.shape.calculateLocalInertia(body.mass_, inertia);
        } else {
            // Without boxes there is no volume to take inertia from. A tenth of the mass on each
            // axis (0.4 for a mass of 4) still lets the body turn.
            inertia.setValue(body.mass_ * 0.1f, body.mass_ * 0.1f, body.mass_ * 0.1f);
        }
        rigid.setMassProps(body.mass_, inertia);
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~kKindFlags);
        rigid.forceActivationState(ACTIVE_TAG);
    }
    if (body.useGravity_) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The flag only stops addRigidBody from handing out the world's gravity; a pull set
        // earlier would stay without this.
        rigid.setGravity(btVector3(0, 0, 0));
    }
    rigid.setDamping(body.drag_, body.angularDrag_);
    rigid.updateInertiaTensor();
    rigid.clearForces();

    // Before addRigidBody, so that the body enters the broadphase with bounds at its new pose.
    PlaceBodyFromTransform(body);
    const bool kinematic = body.kinematic_;
    const int group = kinematic ? kKinematicGroup : kDynamicGroup;
    // With mask 0 a body without colliders meets nothing, yet still moves and falls.
    const int mask = !bullet.hasColliders ? 0 : (kinematic ? kKinematicMask : kDynamicMask);
    world_->addRigidBody(&rigid, group, mask);
    rigid.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : velocity);
    rigid.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : spin);
    rigid.activate(true);
}

// The body's origin is its centre of mass, so an object at (0, 4, 0) with centre of mass (0, 1, 0)
// and no rotation puts the body at (0, 5, 0). Velocities are left alone. WriteBodyToTransform does
// the reverse.
void PhysicsWorld::PlaceBodyFromTransform(Rigidbody& body) {
    RigidbodyObject& bullet = *body.bullet_;
    const Transform& transform = body.transform();
    bullet.knownPosition = transform.Position();
    bullet.knownRotation = transform.Rotation();
    const glm::vec3 origin = bullet.knownPosition + bullet.knownRotation * bullet.centerOfMass;
    const btTransform pose(ToBullet(bullet.knownRotation), ToBullet(origin));
    bullet.body->setWorldTransform(pose);
    bullet.body->setInterpolationWorldTransform(pose);
    bullet.stillSteps = 0;
    // Undoes SettleKinematic, so that the next step takes the move in.
    if (body.kinematic_ && bullet.body->getActivationState() == ISLAND_SLEEPING)
        bullet.body->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::WriteBodyToTransform(Rigidbody& body) {
    RigidbodyObject& bullet = *body.bullet_;
    const btTransform& pose = bullet.body->getWorldTransform();
    const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
    const glm::vec3 position = ToGlm(pose.getOrigin()) - rotation * bullet.centerOfMass;
    Transform& transform = body.transform();
    transform.SetRotation(rotation);
    transform.SetPosition(position);
    // Read back what the transform holds, so that only a real move by game code looks like one.
    bullet.knownPosition = transform.Position();
    bullet.knownRotation = transform.Rotation();
}

bool PhysicsWorld::CatchUpWithTransform(Rigidbody& body) {
    if (body.world_ != this)
        return false;
    RigidbodyObject& bullet = *body.bullet_;
    const Transform& transform = body.transform();
    // Exact comparison works because the known values were read from these same getters.
    if (transform.Position() == bullet.knownPosition &&
        transform.Rotation() == bullet.knownRotation) {
        return false;
    }
    PlaceBodyFromTransform(body);
    // The body keeps its velocity but may have been resting, and asleep it would hang at the new
    // place.
    if (!body.kinematic_)
        bullet.body->activate(true);
    return true;
}

void PhysicsWorld::SettleKinematic(Rigidbody& body) {
    RigidbodyObject& bullet = *body.bullet_;
    btRigidBody& rigid = *bullet.body;
    // A step after a placement works out the body's velocity from it (standing still: the
    // placement sets both of Bullet's poses); later still steps would only work out the same.
    if (bullet.hasColliders || bullet.stillSteps < 2)
        return;
    // Bullet now passes the body over. PlaceBodyFromTransform wakes it at the next move, and
    // RebuildBody when it gains a collider.
    if (rigid.getActivationState() != ISLAND_SLEEPING)
        rigid.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeAllBodies() {
    for (Rigidbody* body : bodies_) {
        // Kinematic bodies are skipped: they are either kept awake already or put to sleep on
        // purpose.
        if (!body->kinematic_)
            body->bullet_->body->activate(true);
    }
}

// ---- stepping ----

void PhysicsWorld::FixedStep(float step) {
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0.0f))
        return;

    bool staticsMoved = false;
    for (BoxCollider* collider : staticColliders_) {
        // A matrix not worked out again since the last look is the one placed.
        StaticColliderObject& placed = *collider->static_;
        const Transform& transform = collider->transform();
        const std::uint32_t version = transform.WorldVersion();
        if (version == placed.placedVersion)
            continue;
        placed.placedVersion = version;
        // A new version can still carry an equal matrix; then nothing is placed again and no
        // resting body is woken.
        if (transform.LocalToWorld() != placed.placedFrom) {
            PlaceStatic(*collider);
            staticsMoved = true;
        }
    }
    if (staticsMoved)
        WakeAllBodies();
    // A body is re-placed only when its object moved since it was last placed or written.
    for (Rigidbody* body : bodies_) {
        CatchUpWithTransform(*body);
        if (body->kinematic_)
            SettleKinematic(*body);
    }

    // One step of exactly `step`: the engine's fixed-step loop already did the accumulating.
    world_->stepSimulation(step, 0, step);
    ++stepCount_;
    for (Rigidbody* body : bodies_) {
        int& still = body->bullet_->stillSteps;
        // Example: a body placed before step 1 and then left still counts 1 after it and 2 after
        // step 2, so SettleKinematic can put it to sleep before step 3.
        still = std::min(still + 1, 2);
    }

    // A sleeping body did not move in the step, so its transform is left untouched; a kinematic
    // one takes its pose from its object.
    for (Rigidbody* body : bodies_) {
        if (!body->kinematic_ && body->bullet_->body->isActive())
            WriteBodyToTransform(*body);
    }
}

}  // namespace engine
