/*
 * Follows scenes from registration through loading to replacement. Two scenes are registered as
 * builder callbacks, which run when the scene is loaded and create a root object whose Recorder
 * writes its lifecycle calls to the shared list. LoadSceneNow switches before it returns, while
 * LoadScene only asks for a switch that happens once the current frame is over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;
using TestSupport::Recorder;

class SceneManagerTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        Engine::SceneManager::RegisterScene("Menu", [this](Engine::Scene&) {
            Engine::GameObject::Create("Menu Root").AddComponent<Recorder>(calls, "menu");
        });
        Engine::SceneManager::RegisterScene("Game", [this](Engine::Scene&) {
            Engine::GameObject::Create("Game Root").AddComponent<Recorder>(calls, "game");
        });
    }
};

TEST_F(SceneManagerTest, LoadingByNameReplacesTheSceneAtTheEndOfTheFrame) {
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Menu"));
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "Menu");
    RunFrames(1);
    // Removes the menu's own start-up calls, so the list begins with the frame that asks for the
    // switch.
    calls.clear();

    struct Loader : Engine::Component {
        // The request comes in the middle of Update, yet the menu must still get its LateUpdate
        // before it is destroyed.
        void Update() override { Engine::SceneManager::LoadScene("Game"); }
    };
    Engine::SceneManager::ActiveScene().Find("Menu Root")->AddComponent<Loader>();
    RunFrames(2);
    // The menu finishes its frame, is destroyed, then the game scene is built.
    EXPECT_THAT(calls,
                ElementsAre("menu.FixedUpdate", "menu.Update", "menu.LateUpdate", "menu.OnDisable",
                            "menu.OnDestroy", "game.Awake", "game.OnEnable", "game.Start",
                            "game.FixedUpdate", "game.Update", "game.LateUpdate"));
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "Game");
    EXPECT_EQ(Engine::SceneManager::ActiveScene().Find("Menu Root"), nullptr);
}

TEST_F(SceneManagerTest, AnUnknownSceneIsAnErrorAndChangesNothing) {
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Menu"));
    Engine::LogCapture log;
    Engine::SceneManager::LoadScene("Nowhere");
    EXPECT_FALSE(Engine::SceneManager::LoadSceneNow("Nowhere"));
    RunFrames(1);
    // One error from LoadScene and one from LoadSceneNow.
    EXPECT_EQ(log.CountContaining("Cannot load scene Nowhere: no scene has that name"), 2u);
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "Menu");
}

TEST_F(SceneManagerTest, GlobalRoutinesOutliveASceneLoad) {
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Menu"));
    int resumed = 0;
    auto routine = [](int& count) -> Engine::Routine {
        co_await Engine::NextFrame();
        co_await Engine::NextFrame();
        ++count;
    };
    // Started without an owning component, so destroying the menu's objects does not end it. The
    // scene changes after the first frame, while the second wait is still open.
    Engine::Routines::Start(routine(resumed));
    Engine::SceneManager::LoadScene("Game");
    RunFrames(3);
    EXPECT_EQ(resumed, 1);
}

}  // namespace
