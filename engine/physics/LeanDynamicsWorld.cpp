/*
 * Keeps a list of the collision objects that Bullet's per-step passes need, so those passes skip
 * the sleeping static ones. Joins and removals only mark the list stale; each reader calls Refresh
 * first, which makes it again from Bullet's array. Many changes between two steps therefore cost
 * one rebuild. The list holds raw pointers, so it must not be read while stale.
 */
#include "engine/physics/LeanDynamicsWorld.h"

namespace engine {

LeanDynamicsWorld::LeanDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                     btConstraintSolver* solver,
                                     btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Room for a stage's bodies, so that making the list again does not allocate in play.
    visited_.reserve(64);
}

// Rigid bodies come through here too, since Bullet's addRigidBody calls this virtual method.
void LeanDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    stale_ = true;
}

void LeanDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    stale_ = true;
}

// Bullet's removeRigidBody does not go through the virtual removeCollisionObject, so it has to
// mark the list itself.
void LeanDynamicsWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    stale_ = true;
}

int LeanDynamicsWorld::VisitedObjectCount() {
    Refresh();
    return static_cast<int>(visited_.size());
}

void LeanDynamicsWorld::Refresh() {
    if (!stale_)
        return;
    stale_ = false;
    visited_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        btRigidBody* body = btRigidBody::upcast(object);
        // Rigid bodies are listed even while asleep, because they can wake without any object
        // joining or leaving.
        if (body != nullptr || !object->isStaticObject() || object->isActive())
            visited_.push_back({object, body});
    }
}

void LeanDynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    Refresh();
    for (const Visited& visited : visited_) {
        if (visited.object->isActive())
            updateSingleAabb(visited.object);
    }
}

void LeanDynamicsWorld::saveKinematicState(btScalar step) {
    // Each body's velocities depend on that body alone, so any order gives the same.
    Refresh();
    for (Visited& visited : visited_) {
        btRigidBody* body = visited.body;
        if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING &&
            body->isKinematicObject()) {
            body->saveKinematicState(step);
        }
    }
}

}  // namespace engine
