/*
 * Leaves the open world by stopping its threads, saving it, tearing the session down and then
 * quitting or loading the menu scene. When the save fails with a window and a pop-up at hand, the
 * player picks another attempt or leaving unsaved; otherwise the world is given up at once.
 */
#include "app/LeaveWorld.h"

#include "app/Scenes.h"
#include "app/WorldSession.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "screens/ConfirmPopUp.h"

namespace Delvemark::App {
namespace {

void FinishLeaving(bool quit) {
    if (quit) {
        Engine::Application::Quit();
    } else {
        Engine::SceneManager::LoadScene(MenuSceneName);
    }
}

void GiveUp(bool quit) {
    if (WorldSession* session = WorldSession::Instance; session != nullptr) {
        Engine::Log::Warning("Leaving the world without saving it");
        session->TearDown();
    }
    FinishLeaving(quit);
}

void SaveAndLeave(bool quit, bool retry) {
    WorldSession* session = WorldSession::Instance;
    if (session == nullptr || !session->IsOpen()) {
        FinishLeaving(quit);
        return;
    }
    // Comes before the save, and a retry passes through here again, so the call is repeated for
    // each attempt.
    session->StopWorldThreads(quit);
    if (session->SaveWorld(quit)) {
        if (retry) {
            Engine::Log::Info("The world was saved on a retry");
            WorldSession::ForgetSaveFailure();
        }
        session->TearDown();
        FinishLeaving(quit);
        return;
    }
    Screens::ConfirmPopUp* popUp = Screens::ConfirmPopUp::Instance;
    if (!CurrentGameSceneSettings().windowed || popUp == nullptr) {
        GiveUp(quit);
        return;
    }
    // The buttons run after this function has returned, so they hold quit by value.
    popUp->Show(
        "Could not save the world",
        session->LastSaveFailure() + ". Free some space or fix the folder, then retry.", "Retry",
        quit ? "Quit without saving" : "Leave without saving", [quit] { SaveAndLeave(quit, true); },
        [quit] { GiveUp(quit); });
}

}  // namespace

void LeaveWorld(bool quit) {
    SaveAndLeave(quit, false);
}

}  // namespace Delvemark::App
