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
    TestSupport::ExpectNear(child.transform().InverseTransformPoint({12.0f, 0.0f, 0.0f}),
                            {0.0f, 0.0f, 0.0f});

    child.transform().SetPosition({10.0f, 4.0f, 0.0f});
    TestSupport::ExpectNear(child.transform().localPosition(), {0.0f, 2.0f, 0.0f});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    parent.transform().SetPosition({5.0f, 5.0f, 5.0f});
    Engine::GameObject& object = Engine::GameObject::Create("Object");
    object.transform().SetPosition({1.0f, 2.0f, 3.0f});

    object.transform().SetParent(&parent.transform());
    TestSupport::ExpectNear(object.transform().position(), {1.0f, 2.0f, 3.0f});
    TestSupport::ExpectNear(object.transform().localPosition(), {-4.0f, -3.0f, -2.0f});
    EXPECT_TRUE(object.transform().IsChildOf(parent.transform()));

    object.transform().SetParent(nullptr, false);
    TestSupport::ExpectNear(object.transform().position(), {-4.0f, -3.0f, -2.0f});
    EXPECT_EQ(Engine::SceneManager::ActiveScene().GetRootGameObjects().size(), 2u);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    Engine::GameObject& child = Engine::GameObject::Create("Child", &parent.transform());
    Engine::LogCapture log;
    parent.transform().SetParent(&child.transform());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "its own child"));
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(child.parent(), &parent);
}

}  // namespace
