#pragma once
// Placement of a scene object: local position, rotation and scale under a parent, with the
// world placement derived from the chain of parents. A transform owns its children.
//
// Euler angles are degrees, reported in [0, 360), applied z first, then x, then y.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local placement, relative to the parent.
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 position);
    glm::quat LocalRotation() const {
        ResolvePendingRotation();
        return localRotation_;
    }
    void SetLocalRotation(glm::quat rotation);
    // Hands over a local rotation as the way to work it out, not its value: `source(context)`
    // is worked out when the rotation is first read (the local rotation itself, the world
    // placement, Euler angles), and the transform then holds exactly what
    // SetLocalRotation(source(context)) would have given at that moment. The subtree is marked
    // moved at once. An animator turns the parts of its rig on every frame, and headless
    // nothing reads most of them. The giver keeps `context` as it is to be read until the
    // rotation is read, replaced (a setter, another deferral) or taken back.
    using RotationSource = glm::quat (*)(const void* context);
    void DeferLocalRotation(RotationSource source, const void* context);
    // Works out the rotation deferred with `context` now, if it is still waiting: its giver
    // calls this before `context` changes or goes.
    void TakeBackRotation(const void* context) const;
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 scale);

    // World placement, derived from the parents. Reads are inline: a world placement that is
    // not stale (most reads of a frame) is returned as it is kept.
    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const {
        if (dirty_)
            UpdateWorld();
        return worldRotation_;
    }
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 LossyScale() const;
    const glm::mat4& LocalToWorld() const {
        if (dirty_)
            UpdateWorld();
        return localToWorld_;
    }
    // Counts the times the world matrix has been worked out again (it is first, if stale): the
    // same count means the same matrix, so a keeper of a copy compares counts, not matrices.
    std::uint32_t WorldVersion() const {
        LocalToWorld();
        return worldVersion_;
    }
    // The inverse of LocalToWorld, kept until the placement changes (children placed in world
    // space under a still parent, such as people under their roof, use it every frame).
    const glm::mat4& WorldToLocal() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the scene root). With keepWorld the world
    // placement stays; otherwise the local values stay.
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A child found by a path of names separated by "/"; the first match wins.
    Transform* Find(std::string_view path) const;
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;

    void MarkDirty() const;
    // Works out the world matrix and rotation again, the parents' first.
    void UpdateWorld() const;
    // The inverse of Rotation(), kept until the placement changes (children turned in world
    // space under a still parent, such as people under their roof, use it every frame).
    const glm::quat& RotationToLocal() const;
    void MarkDirtyForce() const;
    void ResolvePendingRotation() const {
        if (rotationSource_ != nullptr)
            ResolveRotation();
    }
    void ResolveRotation() const;
    std::unique_ptr<GameObject> Detach(GameObject& child);
    void Attach(std::unique_ptr<GameObject> child);

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    glm::vec3 localPosition_{0.0f};
    mutable glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::quat givenRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // as last given, before normalising
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable glm::quat rotationToLocal_{1.0f, 0.0f, 0.0f, 0.0f};  // the inverse of worldRotation_
    mutable std::uint32_t worldVersion_ = 0;
    mutable bool dirty_ = true;
    mutable bool inverseStale_ = true;          // worldToLocal_ is not the inverse of localToWorld_
    mutable bool rotationInverseStale_ = true;  // rotationToLocal_ is not worldRotation_'s inverse
    // A deferred local rotation, not worked out yet; while one waits, the transform is dirty.
    mutable RotationSource rotationSource_ = nullptr;
    mutable const void* rotationContext_ = nullptr;
};

// Euler degrees (applied z, x, y) to a quaternion and back; angles come back in [0, 360).
glm::quat QuatFromEulerDegrees(glm::vec3 degrees);
glm::vec3 EulerDegreesFromQuat(glm::quat rotation);

}  // namespace engine
