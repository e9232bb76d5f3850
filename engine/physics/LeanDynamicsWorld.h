#pragma once
// Private to the physics module: Bullet's discrete dynamics world with two of its per-step
// passes narrowed to what can change, each giving exactly Bullet's own results.
//
//   bounding boxes     Bullet looks at every collision object at each step and refreshes the
//                      awake ones; a static object that is not a rigid body and is asleep when
//                      the world's objects last changed is left out. Bullet never wakes such an
//                      object itself (waking without force leaves static objects as they are,
//                      and only rigid bodies take part in islands), and PhysicsWorld keeps its
//                      static colliders asleep, so none of them would have been refreshed. The
//                      rest are visited in the order of Bullet's object array, which shapes the
//                      broadphase tree and the order of its pairs.
//   kinematic states   Bullet works out each awake kinematic body's velocities from its last
//                      two poses. A body whose poses, velocities and step are such that the
//                      work would write back exactly what the body holds is passed over: its
//                      two poses are the same bits, its linear velocities are what their
//                      difference gives, and its angular velocities are what the last worked
//                      out pair of orientations gave, those orientations and step being the
//                      same bits as now (a pure function of them).
//
// The list of objects to visit is made again after any object joins or leaves.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class LeanDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    LeanDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                      btConstraintSolver* solver, btCollisionConfiguration* configuration);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // Collision objects the bounding-box pass visits (for tests).
    int VisitedObjectCount();

protected:
    void saveKinematicState(btScalar step) override;

private:
    struct Visited {
        btCollisionObject* object;
        btRigidBody* body;  // the object as a rigid body, or nullptr
    };

    void Refresh();

    std::vector<Visited> visited_;  // in the order of m_collisionObjects
    bool stale_ = true;
};

}  // namespace engine
