/*
 * Checks ray queries at each level: the layer masks that filter them, the mesh and box colliders
 * that answer them, and the scene and static facade that return the nearest hit. Block cells span
 * half a unit around whole numbers, so the expected points can be worked out by hand, such as 0.5
 * for the top of a floor at y = 0. The fixture registers its meshes with the scene as one source,
 * while its box takes part as a component on a game object. Turned and scaled boxes are checked by
 * comparing two ways of answering the same ray.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsScene.h"
#include "support/EngineFixture.h"

namespace {

using Engine::LayerMask;
using Engine::PhysicsLayers;

TEST(PhysicsLayersTest, NamesNumbersAndMasks) {
    EXPECT_EQ(PhysicsLayers::NameToLayer("World"), PhysicsLayers::World);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Triggers"), PhysicsLayers::Triggers);
    EXPECT_EQ(PhysicsLayers::NameToLayer("MOBs"), PhysicsLayers::MOBs);
    EXPECT_EQ(PhysicsLayers::NameToLayer("CarriedItem"), PhysicsLayers::CarriedItem);
    EXPECT_EQ(PhysicsLayers::LayerToName(PhysicsLayers::World), "World");
    EXPECT_EQ(PhysicsLayers::LayerToName(40), "");
    // Names are exact: "MOBS" is no layer and adds nothing to a mask.
    EXPECT_EQ(PhysicsLayers::NameToLayer("MOBS"), -1);
    EXPECT_EQ(PhysicsLayers::NameToLayer(""), -1);
    const LayerMask spelledRight = LayerMask::GetMask({"World", "MOBs"});
    const LayerMask spelledWrong = LayerMask::GetMask({"World", "Triggers", "MOBS"});
    EXPECT_TRUE(spelledRight.Contains(PhysicsLayers::MOBs));
    EXPECT_FALSE(spelledWrong.Contains(PhysicsLayers::MOBs));
    // The whole value is compared, so the unknown name must neither set a stray bit nor cost the
    // mask the layers that were spelled right.
    EXPECT_EQ(spelledWrong.value, (1u << PhysicsLayers::World) | (1u << PhysicsLayers::Triggers));
    EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(PhysicsLayers::IgnoreRaycast));
    // A failed name lookup gives -1, and shifting by a negative count is undefined in C++, so this
    // input has to end as an empty mask.
    EXPECT_EQ(LayerMask::Layer(-1).value, 0u);
}

TEST(MeshColliderTest, IndexesCubeFacesAsRectanglesAndFollowsTheMesh) {
    PhysicsTests::MeshWorld world;
    PhysicsTests::MeshWorld::Piece& piece = world.Add();
    PhysicsTests::BlockCells cells;
    cells.Fill(0, 0, 0, 2, 0, 2);  // a 3 x 1 x 3 slab: 9 + 9 + 12 faces
    cells.AppendFaces(piece.mesh);
    // A lone triangle far above the slab has no partner to form a rectangle with. It accounts for
    // the difference below: 31 faces, but 30 rectangles.
    PhysicsTests::AppendTriangle(piece.mesh, {0, 3, 0}, {0, 3, 1}, {1, 3, 0});

    std::vector<Engine::ColliderFace> faces;
    const Engine::Bounds everything{{-10, -10, -10}, {10, 10, 10}};
    piece.collider.GatherFaces(piece.mesh, piece.origin, everything,
                               Engine::PhysicsScene::NextQueryStamp(), faces);
    EXPECT_EQ(piece.collider.IndexedFaceCount(), 31u);
    EXPECT_EQ(piece.collider.IndexedRectangleCount(), 30u);
    EXPECT_EQ(faces.size(), 31u);  // each face once, though it sits in two cells

    // A small box sees only the faces near it: the top of cell (0, 0, 0).
    faces.clear();
    // The box straddles the top at y = 0.5 and stays within 0.2 of the cell's centre in x and z,
    // clear of the neighbours' tops and of the slab's side at x = -0.5.
    piece.collider.GatherFaces(piece.mesh, piece.origin,
                               {{-0.2f, 0.45f, -0.2f}, {0.2f, 0.55f, 0.2f}},
                               Engine::PhysicsScene::NextQueryStamp(), faces);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].shape, Engine::ColliderFace::Shape::Rectangle);
    EXPECT_EQ(faces[0].normal, glm::vec3(0, 1, 0));

    // The index follows the mesh when its revision moves.
    piece.mesh.Clear();
    // The faces are added again without the lone triangle, so a count of 30 shows that the old
    // index was replaced; one that was kept or added to would give 31 or more.
    cells.AppendFaces(piece.mesh);
    faces.clear();
    piece.collider.GatherFaces(piece.mesh, piece.origin, everything,
                               Engine::PhysicsScene::NextQueryStamp(), faces);
    EXPECT_EQ(piece.collider.IndexedFaceCount(), 30u);
    // Indices past the vertex list are skipped, not read.
    piece.mesh.subMeshes[0].insert(piece.mesh.subMeshes[0].end(), {0, 1, 999});
    // Writing to the index list directly does not announce the change, as the Append helpers do.
    // Without this call the collider could answer from its old index, and the test would pass
    // without meeting index 999, far past the slab's 30 x 4 = 120 vertices.
    piece.mesh.MarkChanged();
    faces.clear();
    piece.collider.GatherFaces(piece.mesh, piece.origin, everything,
                               Engine::PhysicsScene::NextQueryStamp(), faces);
    EXPECT_EQ(faces.size(), 30u);
}

// A floor of blocks at y = 0 (x and z -3 ... 3, top at 0.5), a wall cell
// column at x = 2 (y 1 ... 2), a water surface (trigger) at y = 1.5 over
// x = -2, and a box on the "MOBs" layer.
class RaycastTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        PhysicsTests::BlockCells cells;
        cells.Fill(-3, 0, -3, 3, 0, 3);
        // Wall and floor share one cell set, so the faces between the wall's foot and the floor
        // are left out. The wall's side towards -x lies at x = 1.5.
        cells.Fill(2, 1, 0, 2, 2, 0);
        PhysicsTests::MeshWorld::Piece& solid = world.Add();
        cells.AppendFaces(solid.mesh);
        // This address stays good when the water is added next, because the world keeps its pieces
        // in a deque, and growing a deque at the end does not move its elements.
        solidCollider = &solid.collider;
        PhysicsTests::MeshWorld::Piece& water = world.Add(Engine::PhysicsLayers::Triggers, true);
        // The water has a cell set of its own, so the floor keeps its top face beneath it. A ray
        // that ignores triggers can then land on that face at y = 0.5.
        PhysicsTests::BlockCells waterCell;
        waterCell.Fill(-2, 1, 0, -2, 1, 0);
        waterCell.AppendFaces(water.mesh);
        waterCollider = &water.collider;
        scene.AddSource(world);
        Engine::GameObject& animal = Engine::GameObject::Create("Animal");
        animal.transform().SetPosition({0, 1.5f, 2});
        // With the object at y = 1.5 the box's top is at y = 2. Nothing adds it to the scene by
        // hand; having the component on a live object is enough for the scene's rays to find it.
        box = &animal.AddComponent<Engine::BoxCollider>();
        box->layer = Engine::PhysicsLayers::MOBs;
    }

    // Being the last scene made, this is also the current one, which the calls through the facade
    // depend on.
    Engine::PhysicsScene scene;
    PhysicsTests::MeshWorld world;
    const Engine::Collider* solidCollider = nullptr;
    const Engine::Collider* waterCollider = nullptr;
    Engine::BoxCollider* box = nullptr;
};

TEST_F(RaycastTest, HitsTheNearestFrontFaceOnTheLayersAsked) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    const LayerMask all = LayerMask::DefaultRaycastLayers();
    const LayerMask worldOnly = LayerMask::GetMask({"World"});
    struct Case {
        std::string name;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        LayerMask layers;
        bool hitTriggers;
        int expected;  // 0 none, 1 floor or wall, 2 water, 3 box
        // Point and normal are read for expected hits alone, so the cases that miss leave them
        // empty.
        glm::vec3 point;
        glm::vec3 normal;
    };
    // Reach is inclusive: from x = -1 to the wall at x = 1.5 is exactly 2.5, so 2.5 hits and 2.4
    // does not. The seam ray comes down where four floor cells meet and must not slip between
    // them. The slanting ray drops 2 while moving 2 along x, from (-1, 2.5) to (1, 0.5), and
    // passes the wall because it runs at z = -1. Zero or non-finite input and a negative reach
    // must count as plain misses.
    const std::vector<Case> cases = {
        {"straight down", {0, 5, 0}, {0, -1, 0}, Inf, all, true, 1, {0, 0.5f, 0}, {0, 1, 0}},
        {"down a seam",
         {0.5f, 5, 0.5f},
         {0, -1, 0},
         Inf,
         all,
         true,
         1,
         {0.5f, 0.5f, 0.5f},
         {0, 1, 0}},
        {"any length of direction",
         {1, 5, -1},
         {0, -0.01f, 0},
         Inf,
         all,
         true,
         1,
         {1, 0.5f, -1},
         {0, 1, 0}},
        {"up from below", {0, -3, 0}, {0, 1, 0}, Inf, all, true, 1, {0, -0.5f, 0}, {0, -1, 0}},
        {"out of a block: back faces do not count",
         {1, 0, -1},
         {0, 1, 0},
         Inf,
         all,
         true,
         0,
         {},
         {}},
        {"along to the wall", {-1, 1, 0}, {1, 0, 0}, Inf, all, true, 1, {1.5f, 1, 0}, {-1, 0, 0}},
        {"the wall beyond reach", {-1, 1, 0}, {1, 0, 0}, 2.4f, all, true, 0, {}, {}},
        {"the wall just in reach",
         {-1, 1, 0},
         {1, 0, 0},
         2.5f,
         all,
         true,
         1,
         {1.5f, 1, 0},
         {-1, 0, 0}},
        {"slanting down",
         {-1, 2.5f, -1},
         glm::normalize(glm::vec3(1, -1, 0)),
         Inf,
         all,
         true,
         1,
         {1, 0.5f, -1},
         {0, 1, 0}},
        {"water first", {-2, 5, 0}, {0, -1, 0}, Inf, all, true, 2, {-2, 1.5f, 0}, {0, 1, 0}},
        {"through water when triggers are off",
         {-2, 5, 0},
         {0, -1, 0},
         Inf,
         all,
         false,
         1,
         {-2, 0.5f, 0},
         {0, 1, 0}},
        {"the animal's box", {0, 5, 2}, {0, -1, 0}, Inf, all, true, 3, {0, 2, 2}, {0, 1, 0}},
        {"past the animal on World only",
         {0, 5, 2},
         {0, -1, 0},
         Inf,
         worldOnly,
         true,
         1,
         {0, 0.5f, 2},
         {0, 1, 0}},
        {"no layers", {0, 5, 0}, {0, -1, 0}, Inf, LayerMask::Nothing(), true, 0, {}, {}},
        {"zero direction", {0, 5, 0}, {0, 0, 0}, Inf, all, true, 0, {}, {}},
        {"direction not finite", {0, 5, 0}, {0, nan, 0}, Inf, all, true, 0, {}, {}},
        {"origin not finite", {nan, 5, 0}, {0, -1, 0}, Inf, all, true, 0, {}, {}},
        {"negative reach", {0, 5, 0}, {0, -1, 0}, -1.0f, all, true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new hit, because a collider left over from the case before would spoil
        // the null check on a miss.
        Engine::RaycastHit hit;
        const bool found =
            scene.Raycast(c.origin, c.direction, hit, c.maxDistance, c.layers, c.hitTriggers);
        EXPECT_EQ(found, c.expected != 0);
        if (!found) {
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        const Engine::Collider* expected = c.expected == 1   ? solidCollider
                                           : c.expected == 2 ? waterCollider
                                                             : box;
        EXPECT_EQ(hit.collider, expected);
        EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 1e-4f);
        // Normals can be compared exactly here because the faces all lie square to an axis. The
        // turned boxes further down need a tolerance.
        EXPECT_EQ(hit.normal, c.normal);
        // Distance is in world units whatever the length of the direction: the ray with direction
        // (0, -0.01, 0) starts at y = 5 and must report 4.5, not 450.
        EXPECT_NEAR(hit.distance, glm::distance(c.origin, c.point), 1e-4f);
    }
    // Through the facade, the current scene answers.
    Engine::RaycastHit hit;
    EXPECT_TRUE(Engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // Mesh pieces belong to no game object, so a hit on one has no transform to give. Callers have
    // to allow for null, whereas a hit on the box leads back to its object.
    EXPECT_EQ(hit.transform(), nullptr);
    EXPECT_TRUE(Engine::Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.transform(), &box->transform());
}

// A box worked out in its own space must answer as its faces do, however it
// is placed, turned, scaled or parented.
TEST_F(RaycastTest, ABoxGivesTheHitsItsFacesGive) {
    struct Placement {
        const char* name;
        glm::vec3 position;
        glm::vec3 degrees;
        glm::vec3 scale;
        bool underTurnedParent;
    };
    // The mirrored case matters because a negative scale reverses the winding of the faces, which
    // can easily swap front and back.
    const Placement placements[] = {
        {"on the axes", {0, 1.5f, 2}, {0, 0, 0}, {1, 1, 1}, false},
        {"turned about y", {3, 1, -2}, {0, 30, 0}, {1, 1, 1}, false},
        {"quarter turn, scaled", {-1, 2, 1}, {0, 90, 0}, {2, 2, 2}, false},
        {"turned every way, stretched", {1, -1, 4}, {20, -35, 50}, {1.5f, 0.5f, 2}, false},
        {"mirrored", {0, 0, 0}, {0, 45, 0}, {-1, 1, 1}, false},
        {"under a turned parent", {0.5f, 1, 0}, {10, 0, -25}, {1, 3, 1}, true},
    };
    struct LocalRay {
        const char* name;
        glm::vec3 origin;  // from the box's centre, in its own space
        glm::vec3 direction;
        bool hits;
    };
    // The rays are given in box space, so one table serves all the placements. The corner ray
    // shows how a hit comes about: it enters the x range at 1.5 / 2.1 = 0.71 of its direction, y
    // at 0.65 and z at 0.68, and first leaves a range at 1.14, in z. The latest entry comes before
    // the earliest exit, so it hits, on the side facing -x. Rays from inside meet back faces only
    // and must miss.
    const LocalRay rays[] = {
        {"down onto the top", {0, 3, 0}, {0, -1, 0}, true},
        {"slanting onto a side", {2, 0.3f, 0.1f}, {-1, -0.1f, 0.05f}, true},
        {"onto the back", {0.1f, 0.2f, -2}, {0, 0, 1}, true},
        {"onto an edge of the top", {0.5f, 3, 0}, {0, -1, 0}, true},
        {"just past that edge", {0.52f, 3, 0}, {0, -1, 0}, false},
        {"along just under the top into a side", {-2, 0.999f, 0}, {1, 0, 0}, true},
        {"through the middle from a corner's side", {-2, -3, -1}, {2.1f, 3.1f, 1.1f}, true},
        {"from a hair above the top", {0, 1.001f, 0}, {0, -1, 0}, true},
        {"from inside", {0, 0, 0}, {0.3f, 0.4f, 0.5f}, false},
        {"from inside straight out", {0, 0.5f, 0}, {0, 1, 0}, false},
        {"away from the box", {0, 3, 0}, {0, 1, 0}, false},
        {"beside it, parallel", {0.8f, 0, -2}, {0, 0, 1}, false},
    };
    const glm::vec3 centre{0.2f, -0.1f, 0.3f};
    const glm::vec3 size{1, 2, 0.5f};
    for (const Placement& placement : placements) {
        Engine::GameObject& parent = Engine::GameObject::Create("Parent");
        if (placement.underTurnedParent) {
            parent.transform().SetPosition({2, 0, -1});
            parent.transform().SetEulerAngles({0, 60, 15});
            // Unequal scale above a child that is itself turned can shear the box, so this
            // placement covers more than a turn and a scale of its own would.
            parent.transform().SetLocalScale({1.5f, 1, 0.8f});
        }
        Engine::GameObject& object = Engine::GameObject::Create(
            "Box", placement.underTurnedParent ? &parent.transform() : nullptr);
        object.transform().SetLocalPosition(placement.position);
        object.transform().SetLocalEulerAngles(placement.degrees);
        object.transform().SetLocalScale(placement.scale);
        auto& box = object.AddComponent<Engine::BoxCollider>();
        box.center = centre;
        box.size = size;
        // The box reaches 0.5 along x, 1 along y and 0.25 along z from its
        // centre, so the rays above start where their names say.
        for (const LocalRay& local : rays) {
            SCOPED_TRACE(std::string(placement.name) + ": " + local.name);
            // Two points are transformed instead of one direction, so that scale and parent affect
            // the ray as they do the box. Normalising afterwards makes distances along the ray
            // world lengths, even where the box is scaled by 2.
            const glm::vec3 origin = object.transform().TransformPoint(centre + local.origin);
            const glm::vec3 ahead =
                object.transform().TransformPoint(centre + local.origin + local.direction);
            const Engine::Ray ray{origin, glm::normalize(ahead - origin)};
            Engine::RaycastHit faces;
            Engine::RaycastHit solved;
            // Naming the base class bypasses the box's own version and tests its faces, which
            // gives the reference answer.
            const bool byFaces = box.ObjectCollider::Raycast(ray, 100.0f, faces);
            const bool bySlabs = box.Raycast(ray, 100.0f, solved);
            EXPECT_EQ(byFaces, local.hits);
            // The two answers must agree before anything else is compared, since the checks below
            // read both hits.
            ASSERT_EQ(bySlabs, byFaces);
            if (!byFaces) {
                continue;
            }
            EXPECT_EQ(solved.collider, &box);
            EXPECT_NEAR(glm::distance(solved.point, faces.point), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(solved.normal, faces.normal), 0.0f, 1e-4f);
            EXPECT_NEAR(solved.distance, faces.distance, 1e-4f);
            // Short of the box, or behind a nearer hit, neither finds it.
            Engine::RaycastHit shortFaces;
            Engine::RaycastHit shortSolved;
            // Stops 1% and a further 0.001 short: a distance of 2 becomes 1.979. For the ray
            // starting 0.001 above an unscaled top this comes out just below zero, which must be a
            // miss as well.
            const float shortOf = faces.distance * 0.99f - 1e-3f;
            EXPECT_FALSE(box.ObjectCollider::Raycast(ray, shortOf, shortFaces));
            EXPECT_FALSE(box.Raycast(ray, shortOf, shortSolved));
            Engine::RaycastHit nearer;
            // The distance already in the hit acts as a limit, so one hit can be passed from
            // collider to collider and keep the nearest. A collider that is further away must
            // return false and leave the hit as it was.
            nearer.distance = shortOf;
            EXPECT_FALSE(box.Raycast(ray, 100.0f, nearer));
            EXPECT_EQ(nearer.collider, nullptr);
        }
        // Destroying the parent takes its children with it, so just the boxes without a parent are
        // destroyed separately.
        Engine::DestroyImmediate(parent);
        if (!placement.underTurnedParent) {
            Engine::DestroyImmediate(object);
        }
    }
}

TEST_F(RaycastTest, ABoxLeavesTheSceneWhenDisabledOrDestroyed) {
    Engine::RaycastHit hit;
    box->SetEnabled(false);
    // With the box out of the way, the same ray goes on from y = 2 down to the floor at 0.5.
    ASSERT_TRUE(scene.Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, solidCollider);
    box->SetEnabled(true);
    ASSERT_TRUE(scene.Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    Engine::Destroy(box->gameObject());
    // Destroy takes effect during a frame, unlike DestroyImmediate above, so one has to run before
    // the count is read.
    RunFrames(1);
    // The animal's box was the only object collider; the mesh pieces come through the source and
    // are not counted here.
    EXPECT_EQ(scene.ObjectColliderCount(), 0u);
    ASSERT_TRUE(scene.Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, solidCollider);
}

TEST(PhysicsSceneTest, TheLastMadeSceneIsCurrentUntilItGoes) {
    // Some scene is current even before this test makes one. Its address is kept to check that it
    // takes over again at the end.
    Engine::PhysicsScene& before = Engine::PhysicsScene::Current();
    {
        Engine::PhysicsScene outer;
        EXPECT_EQ(&Engine::PhysicsScene::Current(), &outer);
        // Held by pointer so that it can be destroyed while the outer scene lives on, which must
        // then become current again.
        auto inner = std::make_unique<Engine::PhysicsScene>();
        EXPECT_EQ(&Engine::PhysicsScene::Current(), inner.get());
        inner.reset();
        EXPECT_EQ(&Engine::PhysicsScene::Current(), &outer);
        outer.IgnoreLayerCollision(PhysicsLayers::MOBs, PhysicsLayers::Player);
        // The pair is set in one order and read in the other: ignoring a collision works both
        // ways.
        EXPECT_TRUE(outer.GetIgnoreLayerCollision(PhysicsLayers::Player, PhysicsLayers::MOBs));
        EXPECT_FALSE(outer.CollidingLayers(PhysicsLayers::MOBs).Contains(PhysicsLayers::Player));
        // Ignoring one pair must remove that one layer from the mask and leave the others in it.
        EXPECT_TRUE(outer.CollidingLayers(PhysicsLayers::MOBs).Contains(PhysicsLayers::World));
        outer.IgnoreLayerCollision(PhysicsLayers::MOBs, PhysicsLayers::Player, false);
        EXPECT_FALSE(outer.GetIgnoreLayerCollision(PhysicsLayers::Player, PhysicsLayers::MOBs));
    }
    EXPECT_EQ(&Engine::PhysicsScene::Current(), &before);
}

}  // namespace
