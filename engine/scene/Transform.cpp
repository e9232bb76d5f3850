#include "engine/scene/Transform.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Bit for bit (a -0 differs from a 0): a value skipped as unchanged gives exactly what
// setting it again would have.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float Wrap360(float degrees) {
    // fmod gives back any value within a turn of 0 exactly as it is, so those skip the call.
    float wrapped = degrees > -360.0f && degrees < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    if (wrapped >= 360.0f)
        wrapped -= 360.0f;
    // Values a hair below 360 read as 0, so 90-degree rotations report clean numbers.
    if (wrapped > 359.9999f)
        wrapped = 0.0f;
    return wrapped;
}

// glm::angleAxis, bit for bit, without the sine and cosine of a zero angle (most turns here
// are about one axis): those are the zero itself and exactly 1.
glm::quat AxisTurn(float radians, glm::vec3 axis) {
    const float half = radians * 0.5f;
    if (half == 0.0f)
        return glm::quat(1.0f, axis * half);
    return glm::quat(std::cos(half), axis * std::sin(half));
}

// std::atan2, bit for bit, without the call where the answer is the zero given.
float AngleOf(float sine, float cosine) {
    if (sine == 0.0f && cosine > 0.0f)
        return sine;
    return std::atan2(sine, cosine);
}

}  // namespace

glm::quat QuatFromEulerDegrees(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = AxisTurn(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = AxisTurn(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = AxisTurn(r.z, glm::vec3(0, 0, 1));
    // z first, then x, then y: applied right to left.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerDegreesFromQuat(glm::quat q) {
    // Inverse of R = Ry * Rx * Rz. With m the rotation matrix (column-major, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = sin(y)cos(x); m[2][2] = cos(y)cos(x);
    // m[0][1] = cos(x)sin(z); m[1][1] = cos(x)cos(z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sinX = -m[2][1];
    sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
    // A turn about one axis (people turning to face their way) leaves the other two angles at
    // a zero: asin(+-0) and atan2(+-0, x > 0) are that zero exactly, so the calls are skipped.
    float x = sinX == 0.0f ? sinX : std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sinX) < 0.99999f) {
        y = AngleOf(m[2][0], m[2][2]);
        z = AngleOf(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::MarkDirty() const {
    // A dirty transform's descendants are all dirty already: marking spreads down the whole
    // subtree, and a transform is only cleaned after its parent (LocalToWorld), so a setter
    // on a transform already marked this frame costs nothing more.
    if (dirty_)
        return;
    dirty_ = true;
    for (const auto& child : children_)
        child->transform_.MarkDirty();
}

void Transform::SetLocalPosition(glm::vec3 position) {
    if (SameBits(position, localPosition_))
        return;
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    // A waiting deferred rotation is replaced unread: the one held before it is still the
    // normalised form of the one given before it, and the subtree is marked already.
    rotationSource_ = nullptr;
    // The rotation held is always the normalised last one given, so the same one given again
    // changes nothing: it is neither normalised again nor marked.
    if (SameBits(rotation, givenRotation_))
        return;
    givenRotation_ = rotation;
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::DeferLocalRotation(RotationSource source, const void* context) {
    rotationSource_ = source;
    rotationContext_ = context;
    MarkDirty();
}

void Transform::TakeBackRotation(const void* context) const {
    if (rotationSource_ != nullptr && rotationContext_ == context)
        ResolveRotation();
}

void Transform::ResolveRotation() const {
    const glm::quat rotation = rotationSource_(rotationContext_);
    rotationSource_ = nullptr;
    // What SetLocalRotation would do, but marked already.
    if (SameBits(rotation, givenRotation_))
        return;
    givenRotation_ = rotation;
    localRotation_ = glm::normalize(rotation);
}

glm::vec3 Transform::LocalEulerAngles() const {
    return EulerDegreesFromQuat(LocalRotation());
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(QuatFromEulerDegrees(degrees));
}

void Transform::SetLocalScale(glm::vec3 scale) {
    if (SameBits(scale, localScale_))
        return;
    localScale_ = scale;
    MarkDirty();
    owner_.NoteLayoutChange();
}

void Transform::UpdateWorld() const {
    ResolvePendingRotation();
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    // The world rotation is kept with the matrix, under the same dirty flag.
    worldRotation_ =
        parent_ ? glm::normalize(parent_->worldRotation_ * localRotation_) : localRotation_;
    dirty_ = false;
    inverseStale_ = true;
    rotationInverseStale_ = true;
    ++worldVersion_;
}

void Transform::SetPosition(glm::vec3 position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
    } else {
        SetLocalPosition(parent_->InverseTransformPoint(position));
    }
}

void Transform::SetRotation(glm::quat rotation) {
    if (parent_ == nullptr) {
        SetLocalRotation(rotation);
    } else {
        SetLocalRotation(parent_->RotationToLocal() * rotation);
    }
}

const glm::quat& Transform::RotationToLocal() const {
    const glm::quat& rotation = Rotation();
    if (rotationInverseStale_) {
        rotationToLocal_ = glm::inverse(rotation);
        rotationInverseStale_ = false;
    }
    return rotationToLocal_;
}

glm::vec3 Transform::EulerAngles() const {
    return EulerDegreesFromQuat(Rotation());
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(QuatFromEulerDegrees(degrees));
}

glm::vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

const glm::mat4& Transform::WorldToLocal() const {
    const glm::mat4& localToWorld = LocalToWorld();
    if (inverseStale_) {
        worldToLocal_ = glm::inverse(localToWorld);
        inverseStale_ = false;
    }
    return worldToLocal_;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return &children_[static_cast<std::size_t>(index)]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty())
            continue;
        const Transform* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->Name() == name) {
                next = &child->transform_;
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::SiblingIndex() const {
    if (parent_ == nullptr) {
        Scene& scene = owner_.GetScene();
        for (int i = 0; i < scene.RootCount(); ++i) {
            if (scene.GetRoot(i) == &owner_)
                return i;
        }
        return -1;
    }
    for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
        if (parent_->children_[i].get() == &owner_)
            return static_cast<int>(i);
    }
    return -1;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* current = this; current != nullptr; current = current->parent_) {
        if (current == &ancestor)
            return true;
    }
    return false;
}

std::unique_ptr<GameObject> Transform::Detach(GameObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            children_.erase(it);
            owned->transform_.parent_ = nullptr;
            owner_.NoteLayoutChange();
            return owned;
        }
    }
    return nullptr;
}

void Transform::Attach(std::unique_ptr<GameObject> child) {
    child->transform_.parent_ = this;
    child->transform_.MarkDirtyForce();
    GameObject& attached = *child;
    children_.push_back(std::move(child));
    attached.NoteLayoutChange();
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    if (parent != nullptr && parent->IsChildOf(*this))
        return;  // would make a cycle
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = LossyScale();
    bool wasActive = owner_.ActiveInHierarchy();

    Scene& scene = owner_.GetScene();
    std::unique_ptr<GameObject> self = scene.Release(owner_);
    if (parent != nullptr) {
        parent->Attach(std::move(self));
    } else {
        scene.AdoptRoot(std::move(self));
    }
    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        SetLocalScale(worldScale / parentScale);
    }
    MarkDirtyForce();
    bool nowActive = owner_.ActiveInHierarchy();
    if (wasActive != nowActive)
        owner_.ActivationChanged(nowActive);
}

void Transform::MarkDirtyForce() const {
    dirty_ = false;
    MarkDirty();
}

}  // namespace engine
