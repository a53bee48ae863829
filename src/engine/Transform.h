#pragma once

#include <cstddef>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class GameObject;

// Position, rotation and scale of a scene object, relative to its parent.
// Every object has exactly one; the hierarchy itself is owned by GameObject.
// World values come from the parent chain; the world matrix is kept until
// this transform, an ancestor or the parent changes, since most objects stand
// still for many frames. Main thread only, reads included.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    const glm::vec3& localPosition() const { return localPositionValue; }
    void SetLocalPosition(const glm::vec3& position) {
        localPositionValue = position;
        Moved();
    }
    const glm::quat& localRotation() const { return localRotationValue; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& localScale() const { return localScaleValue; }
    void SetLocalScale(const glm::vec3& scale) {
        localScaleValue = scale;
        Moved();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale, ignoring any skew a rotated, non-uniformly scaled parent adds.
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    // Directions ignore scale; vectors are scaled too.
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;

    // Moves by a world-space offset.
    void Translate(const glm::vec3& offset) { SetPosition(position() + offset); }
    // Turns by Euler angles about the object's own axes.
    void Rotate(const glm::vec3& degrees);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});

    Transform* parent() const;
    // With worldPositionStays the object keeps its world position, rotation and
    // scale; otherwise its local values are kept under the new parent.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform& GetChild(size_t index) const;
    // The first direct child with that name.
    Transform* Find(std::string_view name) const;
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;

    // The world matrix of this transform and all below it must be worked out
    // again. A stale transform's descendants are all stale (a matrix is only
    // worked out after its parent's), so the walk stops at the first one.
    void Moved();

    GameObject* owner;
    glm::vec3 localPositionValue{0.0f};
    glm::quat localRotationValue{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScaleValue{1.0f};
    mutable glm::mat4 worldMatrix{1.0f};
    mutable bool worldMatrixStale = true;
};

}  // namespace Engine
