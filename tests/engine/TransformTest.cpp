/*
 * Checks how positions, rotations and scales combine down a tree of transforms. The first tests
 * compare hand-worked coordinates for a parent and child, for both kinds of reparenting and for a
 * refused cycle. The last one runs a table of changes against a tree of three levels and compares
 * the stored world matrices with ones multiplied out afresh from the local matrices.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"
#include "support/ExpectVec.h"

namespace {

class TransformTest : public TestSupport::EngineFixture {};

TEST_F(TransformTest, ChildrenFollowTheirParent) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    parent.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    Engine::GameObject& child = Engine::GameObject::Create("Child", &parent.transform());
    child.transform().SetLocalPosition({0.0f, 0.0f, 1.0f});

    // Yaw 90 turns forward (+z) to the right (+x); the parent's scale doubles it.
    TestSupport::ExpectNear(child.transform().position(), {12.0f, 0.0f, 0.0f});
    TestSupport::ExpectNear(child.transform().forward(), {1.0f, 0.0f, 0.0f});
    // The inverse takes the child's own world position back to its local origin.
    TestSupport::ExpectNear(child.transform().InverseTransformPoint({12.0f, 0.0f, 0.0f}),
                            {0.0f, 0.0f, 0.0f});

    // The target lies (0, 4, 0) from the parent. Yaw leaves y alone and the parent's scale of 2
    // halves the offset, which gives a local (0, 2, 0).
    child.transform().SetPosition({10.0f, 4.0f, 0.0f});
    TestSupport::ExpectNear(child.transform().localPosition(), {0.0f, 2.0f, 0.0f});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    parent.transform().SetPosition({5.0f, 5.0f, 5.0f});
    Engine::GameObject& object = Engine::GameObject::Create("Object");
    object.transform().SetPosition({1.0f, 2.0f, 3.0f});

    // By default the world place is kept and the local one is worked out again: (1, 2, 3) - (5, 5,
    // 5) = (-4, -3, -2).
    object.transform().SetParent(&parent.transform());
    TestSupport::ExpectNear(object.transform().position(), {1.0f, 2.0f, 3.0f});
    TestSupport::ExpectNear(object.transform().localPosition(), {-4.0f, -3.0f, -2.0f});
    EXPECT_TRUE(object.transform().IsChildOf(parent.transform()));

    // With false the local values are kept instead, so (-4, -3, -2) is now read as a world
    // position and the object moves.
    object.transform().SetParent(nullptr, false);
    TestSupport::ExpectNear(object.transform().position(), {-4.0f, -3.0f, -2.0f});
    // Having lost its parent, the object counts as a root again beside Parent.
    EXPECT_EQ(Engine::SceneManager::ActiveScene().GetRootGameObjects().size(), 2u);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    Engine::GameObject& child = Engine::GameObject::Create("Child", &parent.transform());
    Engine::LogCapture log;
    // Accepting this would close a loop, and a walk up the parents would never end. The call must
    // log an error and leave both links as they were.
    parent.transform().SetParent(&child.transform());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "its own child"));
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(child.parent(), &parent);
}

// The world matrix is kept between calls; whatever moves the object, an
// ancestor or its place in the tree must show in it and in every descendant.
TEST_F(TransformTest, AKeptWorldMatrixFollowsEveryChangeAbove) {
    using Engine::GameObject;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // what they change is passed in.
        void (*change)(GameObject& root, GameObject& middle, GameObject& leaf, GameObject& other);
    };
    const Case cases[] = {
        {"root moved",
         [](auto& root, auto&, auto&, auto&) {
             // The leaf starts at (3, 1, 1) in the world, so this takes it to (1, 3, 4).
             root.transform().SetLocalPosition({1, 2, 3});
         }},
        {"root turned",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().SetLocalEulerAngles({0, 40, 0});
         }},
        {"root rotated",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().SetLocalRotation(glm::quat(0.9f, 0.1f, 0.3f, 0.2f));
         }},
        {"root scaled",
         [](auto& root, auto&, auto&, auto&) {
             // Scales the offset below the root from (0, 1, 1) to (0, 1, 3), putting the leaf at
             // (3, 1, 3).
             root.transform().SetLocalScale({2, 1, 3});
         }},
        {"middle placed in the world",
         [](auto&, auto& middle, auto&, auto&) {
             // Set in world space under a root at (3, 0, 0), so the local position becomes (-7, 0,
             // 1).
             middle.transform().SetPosition({-4, 0, 1});
         }},
        {"middle turned in the world",
         [](auto&, auto& middle, auto&, auto&) {
             middle.transform().SetEulerAngles({10, 20, 30});
         }},
        {"middle spun about itself",
         [](auto&, auto& middle, auto&, auto&) {
             // The leaf's offset of (0, 0, 1) swings round to (1, 0, 0), so a turn of the parent
             // alone moves it.
             middle.transform().Rotate({0, 90, 0});
         }},
        {"middle moved under another",
         [](auto&, auto& middle, auto&, auto& other) {
             // The local (0, 1, 0) is now read in the other object's turned space, which lifts the
             // middle to a height of about 7 + 0.71.
             middle.transform().SetParent(&other.transform(), false);
         }},
        {"middle moved under another, keeping its place",
         [](auto&, auto& middle, auto&, auto& other) {
             middle.transform().SetParent(&other.transform());
         }},
        {"leaf taken to the root",
         [](auto&, auto&, auto& leaf, auto&) { leaf.transform().SetParent(nullptr, false); }},
        {"leaf looks elsewhere",
         [](auto&, auto&, auto& leaf, auto&) {
             leaf.transform().LookAt({5, 5, 5});
         }},
    };
    // Works out the expected matrix without the stored one: it starts from the node's local matrix
    // and multiplies each ancestor's on the left, so the leaf gives root * middle * leaf.
    const auto worked = [](const Engine::Transform& transform) {
        glm::mat4 matrix = transform.localMatrix();
        for (const Engine::Transform* up = transform.parent(); up; up = up->parent()) {
            matrix = up->localMatrix() * matrix;
        }
        return matrix;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        GameObject& other = GameObject::Create("Other");
        other.transform().SetLocalPosition({0, 7, 0});
        other.transform().SetLocalEulerAngles({0, 0, 45});
        GameObject& root = GameObject::Create("Root");
        root.transform().SetLocalPosition({3, 0, 0});
        GameObject& middle = GameObject::Create("Middle", &root.transform());
        middle.transform().SetLocalPosition({0, 1, 0});
        // Halves the leaf's local offset of 2, which is why it starts 1 along z from the middle.
        middle.transform().SetLocalScale(glm::vec3(0.5f));
        GameObject& leaf = GameObject::Create("Leaf", &middle.transform());
        leaf.transform().SetLocalPosition({0, 0, 2});
        // A weak pointer, because whether the leaf outlives the two calls to DestroyImmediate
        // below depends on the case.
        const std::weak_ptr<GameObject> leafAlive = leaf.weak_from_this();
        // Reading the matrix before the change matters: it makes the transform store one, which
        // could then go stale.
        const glm::mat4 before = leaf.transform().localToWorldMatrix();
        EXPECT_EQ(before, worked(leaf.transform()));
        EXPECT_EQ(middle.transform().localToWorldMatrix(), worked(middle.transform()));

        test.change(root, middle, leaf, other);
        EXPECT_NE(leaf.transform().localToWorldMatrix(), before);
        EXPECT_EQ(leaf.transform().localToWorldMatrix(), worked(leaf.transform()));
        EXPECT_EQ(middle.transform().localToWorldMatrix(), worked(middle.transform()));
        Engine::DestroyImmediate(root);
        Engine::DestroyImmediate(other);
        // Only a leaf that was detached from the tree is still alive here. It has to go too, or it
        // would stay in the scene for the next case.
        if (const auto left = leafAlive.lock()) {
            Engine::DestroyImmediate(*left);
        }
    }
}

}  // namespace
