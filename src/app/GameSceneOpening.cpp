/*
 * The slot travels through the preference store, not as an argument, so the write and the save
 * must precede LoadScene.
 */
#include "app/GameSceneOpening.h"

#include "persistence/Saving.h"
#include "persistence/SlotServices.h"

namespace Delvemark::App {

void OpenGameScene(int32_t slot, PreferenceStore& preferences, SceneLoader& scenes,
                   std::string_view sceneName) {
    preferences.SetInt(Saving::CurrentSaveFile, slot);
    preferences.Save();
    scenes.LoadScene(sceneName);
}

}  // namespace Delvemark::App
