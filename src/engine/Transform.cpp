/*
 * Stores local position, rotation and scale, and derives world values through the parent chain.
 * World setters convert their argument into the parent's space before storing it. Each change to a
 * local value must be followed by Moved, which marks the cached world matrices of this transform
 * and its descendants stale; localToWorldMatrix rebuilds them when next asked.
 */
#include "engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/MathHelpers.h"

namespace Engine {

void Transform::SetLocalRotation(const glm::quat& rotation) {
    // Kept at unit length, which the conversion to a matrix relies on to give a pure rotation.
    localRotationValue = glm::normalize(rotation);
    Moved();
}

void Transform::Moved() {
    // Several changes between two matrix reads therefore walk the children only once.
    if (worldMatrixStale) {
        return;
    }
    worldMatrixStale = true;
    for (const auto& child : owner->children()) {
        child->transform().Moved();
    }
}

glm::vec3 Transform::localEulerAngles() const {
    return MathHelpers::EulerAngles(localRotationValue);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotationValue = MathHelpers::Euler(degrees);
    Moved();
}

glm::vec3 Transform::position() const {
    const Transform* parentTransform = parent();
    // Uses the parent's matrix alone, so reading a position does not rebuild this transform's own
    // matrix.
    return parentTransform ? parentTransform->TransformPoint(localPositionValue)
                           : localPositionValue;
}

void Transform::SetPosition(const glm::vec3& position) {
    const Transform* parentTransform = parent();
    localPositionValue =
        parentTransform ? parentTransform->InverseTransformPoint(position) : position;
    Moved();
}

glm::quat Transform::rotation() const {
    const Transform* parentTransform = parent();
    // The parent stands on the left, so the local rotation is applied first.
    return parentTransform ? parentTransform->rotation() * localRotationValue : localRotationValue;
}

void Transform::SetRotation(const glm::quat& rotation) {
    const Transform* parentTransform = parent();
    // Solves world = parent * local for local: under a parent turned 90 degrees about Y, a wanted
    // world turn of 120 about Y is stored as 30.
    localRotationValue = glm::normalize(
        parentTransform ? glm::inverse(parentTransform->rotation()) * rotation : rotation);
    Moved();
}

glm::vec3 Transform::eulerAngles() const {
    return MathHelpers::EulerAngles(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(MathHelpers::Euler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    const Transform* parentTransform = parent();
    return parentTransform ? parentTransform->lossyScale() * localScaleValue : localScaleValue;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // Either order gives the same result, as each setter depends only on the parent.
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::forward() const {
    return rotation() * MathHelpers::Forward;
}
glm::vec3 Transform::right() const {
    return rotation() * MathHelpers::Right;
}
glm::vec3 Transform::up() const {
    return rotation() * MathHelpers::Up;
}

glm::mat4 Transform::localMatrix() const {
    // Read from right to left: scale, then rotate, then translate, so the position is not affected
    // by the object's own scale or rotation.
    return glm::translate(glm::mat4(1.0f), localPositionValue) *
           glm::mat4_cast(localRotationValue) * glm::scale(glm::mat4(1.0f), localScaleValue);
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (worldMatrixStale) {
        const Transform* parentTransform = parent();
        // The parent's matrix is brought up to date first, so a fresh matrix never sits below a
        // stale one. Moved depends on this when it stops early.
        worldMatrix =
            parentTransform ? parentTransform->localToWorldMatrix() * localMatrix() : localMatrix();
        worldMatrixStale = false;
    }
    return worldMatrix;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // The inverse is not cached; it is computed on each call.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    // The w of 1 makes the translation count.
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(rotation()) * direction;
}

void Transform::Rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    localRotationValue = glm::normalize(localRotationValue * MathHelpers::Euler(degrees));
    Moved();
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    SetRotation(MathHelpers::LookRotation(worldPoint - position(), worldUp));
}

Transform* Transform::parent() const {
    GameObject* parentObject = owner->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) {
        return;
    }
    // World values must be read before ChangeParent, since afterwards they would be worked out
    // through the new parent.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    owner->ChangeParent(newParent ? &newParent->gameObject() : nullptr);
    // If the object did not end up under newParent, its local values are left alone.
    if (worldPositionStays && parent() == newParent) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            // A world scale of 6 under a parent scale of 2 is stored as 3. Where the parent's
            // scale is 0 no division is possible, so that axis keeps its local scale.
            if (parentScale[axis] != 0.0f) {
                localScaleValue[axis] = worldScale[axis] / parentScale[axis];
            }
        }
        Moved();
    }
}

size_t Transform::childCount() const {
    return owner->children().size();
}

Transform& Transform::GetChild(size_t index) const {
    // at() throws std::out_of_range for an index past the last child.
    return owner->children().at(index)->transform();
}

Transform* Transform::Find(std::string_view name) const {
    for (const auto& child : owner->children()) {
        if (child->name() == name) {
            return &child->transform();
        }
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* current = this;
    while (Transform* up = current->parent()) {
        current = up;
    }
    return *current;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so a transform counts as a child of itself.
    for (const Transform* current = this; current; current = current->parent()) {
        if (current == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace Engine
