#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyCode.h"

namespace Delvemark {
struct PlayerAction;
}

namespace Delvemark::App {

// What one line of a play script asks for.
enum class ScriptVerb {
    Wait,        // wait SECONDS
    Look,        // look PITCH YAW (degrees; positive pitch looks down)
    Turn,        // turn DPITCH DYAW
    Hold,        // hold ACTION SECONDS
    Press,       // press ACTION
    Teleport,    // teleport X Y Z
    Report,      // report: one JSON line about the player
    Screenshot,  // screenshot FILE (with a window only)
    Quit,        // quit: leave the world, saving it
    Dig,         // dig SECONDS: hold the hit button at what the player looks at
    Place,       // place: use the selected quick-bar item once
    Select,      // select N: choose quick-bar slot N (1 the leftmost)
    Give,        // give ITEM COUNT: put items into the inventory
    Eat,         // eat: eat one of the selected quick-bar stack
    Night,       // night: the open world's midnight
    Attack,      // attack: a hit (left click) at what the player looks at
    Face,        // face animal: turn to look at the nearest animal
    Open,        // open SCREEN: a screen by its name, as the game opens it
    Click,       // click ELEMENT: a left click on a UI element, named by its path
    Drag,        // drag FROM TO [right]: a drag from one element to another
    Type,        // type TEXT: the rest of the line typed into the focused field
    Key,         // key KEY: a key pressed and let go (KEY as the key table names it)
    Await,       // await world|menu: until the player is in a world, or the menu is up
    Items,       // inventory, craft, grid, take, furnace, chest (app/ItemCommands.h)
};

struct ScriptStep {
    ScriptVerb verb = ScriptVerb::Wait;
    int line = 0;
    std::vector<float> numbers;
    // The bound action of hold and press.
    const PlayerAction* action = nullptr;
    // The file of screenshot; the item of give; the screen of open; the text
    // of type; the element of click and the first element of drag; what
    // await waits for.
    std::string path;
    // The second element of drag.
    std::string target;
    // drag ... right: with the right button.
    bool rightButton = false;
    // The key of key.
    Engine::KeyCode key = Engine::KeyCode::None;
    // Every word of an item step, the verb first.
    std::vector<std::string> words;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct PlayScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error;
};

// Reads a play script: one step a line, words separated by spaces, `#`
// starting a comment, blank lines skipped. The first line that cannot be
// read stops the reading with its number and the reason; `windowed` says
// whether the steps that need a window (screenshot) may appear.
PlayScript ParsePlayScript(std::string_view text, bool windowed);

// The verbs a script may use, for help texts.
std::string ScriptVerbSummary();

}  // namespace Delvemark::App
