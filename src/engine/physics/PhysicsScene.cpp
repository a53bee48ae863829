/*
 * Answers ray, face and capsule queries by combining the world sources with the object colliders,
 * and keeps the table of colliding layers. Each scene query draws a fresh stamp and hands it to
 * every source. The lists of live scenes and watchers are shared by the whole process, and a
 * collider's destructor walks both so that no list keeps a dangling pointer. Scenes hold plain
 * pointers and own neither sources nor colliders.
 */
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/MathHelpers.h"

namespace Engine {
namespace {

PhysicsScene* currentScene = nullptr;

// A static inside the function is built on first call, so scenes and colliders created during
// static initialisation can already use it.
std::vector<PhysicsScene*>& LiveScenes() {
    static std::vector<PhysicsScene*> scenes;
    return scenes;
}

std::vector<ColliderWatcher*>& Watchers() {
    static std::vector<ColliderWatcher*> watchers;
    return watchers;
}

void AddOnce(std::vector<const Collider*>& colliders, const Collider* collider) {
    if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end()) {
        colliders.push_back(collider);
    }
}

}  // namespace

// The derived part is already destroyed here, so the reference serves to identify the collider,
// not to query it.
Collider::~Collider() {
    PhysicsScene::ForgetEverywhere(*this);
}

// Gathers only faces near the stretch of ray that can still matter: with a hit at 5 and
// maxDistance 20, the box ends 5 along the ray.
bool ObjectCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Bounds reach = Bounds::Around(ray.origin);
    reach.Encapsulate(ray.GetPoint(std::min(maxDistance, hit.distance)));
    std::vector<ColliderFace> faces;
    AppendFaces(reach, faces);
    bool improved = false;
    for (const ColliderFace& face : faces) {
        // The call stands left of || so that it runs for every face; the other way round, the
        // search would stop at the first hit instead of the nearest.
        improved = TakeNearerHit(face, ray, maxDistance, this, hit) || improved;
    }
    return improved;
}

bool ObjectCollider::OverlapsCapsule(const glm::vec3& start, const glm::vec3& end,
                                     float radius) const {
    Bounds reach = Bounds::Around(start);
    reach.Encapsulate(end);
    std::vector<ColliderFace> faces;
    AppendFaces(reach.Expanded(radius), faces);
    for (const ColliderFace& face : faces) {
        const FaceProximity near = FaceQueries::Nearest(face, start, end);
        const glm::vec3 gap = near.segmentPoint - near.facePoint;
        // Squared lengths avoid a root. The test is strict: with radius 0.5, a gap of exactly 0.5
        // gives 0.25 < 0.25 and does not count.
        if (glm::dot(gap, gap) < radius * radius) {
            return true;
        }
    }
    return false;
}

// The initialiser reads currentScene before the body replaces it, which links the scenes into a
// chain.
PhysicsScene::PhysicsScene() : previous(currentScene) {
    collisionMasks.fill(0xFFFFFFFFu);
    currentScene = this;
    LiveScenes().push_back(this);
}

// With A, B and C made in that order, destroying B points C back to A, so destroying C later makes
// A current.
PhysicsScene::~PhysicsScene() {
    if (currentScene == this) {
        currentScene = previous;
    }
    std::erase(LiveScenes(), this);
    // A scene made after this one and still alive falls back past it.
    for (PhysicsScene* scene : LiveScenes()) {
        if (scene->previous == this) {
            scene->previous = previous;
        }
    }
}

PhysicsScene& PhysicsScene::Current() {
    if (currentScene != nullptr) {
        return *currentScene;
    }
    // Made on first use and kept, so it is never current by accident of
    // creation order; it stays in the list of live scenes for good.
    static PhysicsScene* fallback = [] {
        // The constructor makes the new scene current, so the next line puts back what was there
        // before.
        auto* scene = new PhysicsScene();
        currentScene = scene->previous;
        return scene;
    }();
    return *fallback;
}

// Compares addresses without dereferencing, so a pointer to a destroyed scene may be passed.
bool PhysicsScene::IsLive(const PhysicsScene* scene) {
    return std::find(LiveScenes().begin(), LiveScenes().end(), scene) != LiveScenes().end();
}

// The scene keeps the bare address, so a source must be removed before it goes away.
void PhysicsScene::AddSource(ColliderSource& source) {
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) {
        sources.push_back(&source);
    }
}

void PhysicsScene::RemoveSource(ColliderSource& source) {
    std::erase(sources, &source);
}

void PhysicsScene::AddObjectCollider(ObjectCollider& collider) {
    if (std::find(objectColliders.begin(), objectColliders.end(), &collider) ==
        objectColliders.end()) {
        objectColliders.push_back(&collider);
    }
}

void PhysicsScene::RemoveObjectCollider(ObjectCollider& collider) {
    std::erase(objectColliders, &collider);
}

bool PhysicsScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask layers, bool hitTriggers) {
    hit = RaycastHit{};
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN, which fails every ordering test. An infinite
    // maxDistance passes and is capped below.
    if (!MathHelpers::IsFinite(origin) || !(length > 1e-12f) || !std::isfinite(length) ||
        !(maxDistance >= 0.0f)) {
        return false;
    }
    maxDistance = std::min(maxDistance, MaxRayDistance);
    // Normalising keeps distances in world units: a direction of (0, 0, 2) becomes (0, 0, 1).
    const Ray ray{origin, direction / length};
    ColliderFilter filter;
    filter.layers = layers;
    filter.triggers = hitTriggers;
    const QueryStamp stamp = NextQueryStamp();
    // One hit is carried through all sources and then the object colliders, so a near hit found
    // early shortens the later searches.
    for (ColliderSource* source : sources) {
        source->Raycast(ray, maxDistance, filter, stamp, hit);
    }
    for (const ObjectCollider* collider : objectColliders) {
        if (filter.Accepts(*collider)) {
            collider->Raycast(ray, maxDistance, hit);
        }
    }
    return hit.collider != nullptr;
}

void PhysicsScene::GatherFaces(const Bounds& bounds, const ColliderFilter& filter,
                               std::vector<ColliderFace>& faces) {
    // One stamp covers all sources, letting a mesh face listed in several cells be taken once per
    // query.
    const QueryStamp stamp = NextQueryStamp();
    for (ColliderSource* source : sources) {
        source->GatherFaces(bounds, filter, stamp, faces);
    }
    for (const ObjectCollider* collider : objectColliders) {
        if (filter.Accepts(*collider) && collider->WorldBounds().Intersects(bounds)) {
            collider->AppendFaces(bounds, faces);
        }
    }
}

// Appends without clearing, so colliders already in the list stay and are not added again.
void PhysicsScene::OverlapCapsule(const glm::vec3& start, const glm::vec3& end, float radius,
                                  const ColliderFilter& filter,
                                  std::vector<const Collider*>& colliders) {
    Bounds reach = Bounds::Around(start);
    reach.Encapsulate(end);
    reach = reach.Expanded(radius);
    for (const ObjectCollider* collider : objectColliders) {
        if (filter.Accepts(*collider) && collider->WorldBounds().Intersects(reach) &&
            collider->OverlapsCapsule(start, end, radius)) {
            AddOnce(colliders, collider);
        }
    }
    std::vector<ColliderFace> faces;
    const QueryStamp stamp = NextQueryStamp();
    for (ColliderSource* source : sources) {
        // The buffer is reused, and clearing it keeps the previous source's faces from being
        // tested twice.
        faces.clear();
        source->GatherFaces(reach, filter, stamp, faces);
        for (const ColliderFace& face : faces) {
            const FaceProximity near = FaceQueries::Nearest(face, start, end);
            const glm::vec3 gap = near.segmentPoint - near.facePoint;
            if (glm::dot(gap, gap) < radius * radius) {
                AddOnce(colliders, face.collider);
            }
        }
    }
}

// Both masks change together to keep the relation symmetric: ignoring 10 and 13 clears bit 13 in
// mask 10 and bit 10 in mask 13.
void PhysicsScene::IgnoreLayerCollision(int first, int second, bool ignore) {
    if (first < 0 || second < 0 || first >= PhysicsLayers::Count ||
        second >= PhysicsLayers::Count) {
        return;
    }
    const auto set = [ignore](uint32_t& mask, int layer) {
        mask = ignore ? mask & ~(1u << layer) : mask | (1u << layer);
    };
    set(collisionMasks[static_cast<size_t>(first)], second);
    set(collisionMasks[static_cast<size_t>(second)], first);
}

// A layer outside the range counts as ignored, whichever argument it is.
bool PhysicsScene::GetIgnoreLayerCollision(int first, int second) const {
    return !CollidingLayers(first).Contains(second);
}

LayerMask PhysicsScene::CollidingLayers(int layer) const {
    if (layer < 0 || layer >= PhysicsLayers::Count) {
        return LayerMask::Nothing();
    }
    return {collisionMasks[static_cast<size_t>(layer)]};
}

void PhysicsScene::ForgetCollider(const Collider& collider) {
    std::erase_if(objectColliders, [&collider](const ObjectCollider* c) { return c == &collider; });
}

// A watcher must not add or remove watchers while being told, since that would change the list
// under this loop.
void PhysicsScene::ForgetEverywhere(const Collider& collider) {
    for (PhysicsScene* scene : LiveScenes()) {
        scene->ForgetCollider(collider);
    }
    for (ColliderWatcher* watcher : Watchers()) {
        watcher->ForgetCollider(collider);
    }
}

void PhysicsScene::AddWatcher(ColliderWatcher& watcher) {
    if (std::find(Watchers().begin(), Watchers().end(), &watcher) == Watchers().end()) {
        Watchers().push_back(&watcher);
    }
}

void PhysicsScene::RemoveWatcher(ColliderWatcher& watcher) {
    std::erase(Watchers(), &watcher);
}

// The counter is shared by all scenes, so a collider queried through two of them still sees
// different stamps.
QueryStamp PhysicsScene::NextQueryStamp() {
    static QueryStamp counter = 0;
    ++counter;
    if (counter == 0) {
        ++counter;  // 0 marks faces no query has taken
    }
    return counter;
}

}  // namespace Engine
