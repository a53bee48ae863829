#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "app/AppOptions.h"
#include "app/PlayScript.h"

namespace Engine {
class FrameLoop;
class InputState;
}  // namespace Engine

namespace Delvemark {
class Player;
}

namespace Delvemark::App {

struct WorldRunOptions;

// Exit code of a script that cannot be read or has a line that is not a step.
constexpr int ScriptMalformed = 2;
// Exit code of a script whose step could not be done (an element that is
// not on the screen, a screen the scene does not have, an await that timed out).
constexpr int ScriptStepFailed = 13;

// Plays a script's steps through the game's input, one frame at a time,
// once the player is in control: keys go down and up and the mouse moves
// where the window's events would have put them. Steps that take time
// (wait, hold, press, look, turn, screenshot) hold the script for their
// frames; the others (teleport, report) happen between two frames.
class ScriptPlayer {
public:
    // A press holds its key this long, as a quick tap of a finger does; a
    // single frame may fall between two physics steps.
    static constexpr float PressSeconds = 0.1f;

    // Frames a drag takes from the press to the release.
    static constexpr int64_t DragFrames = 8;
    // Frames an await gives up after (two minutes of the fixed clock).
    static constexpr int64_t LongestAwaitFrames = 120 * 60;

    // `inMenu`: the script starts at once on the main menu rather than once
    // the player is in control.
    ScriptPlayer(PlayScript script, Engine::FrameLoop& loop, std::ostream& out,
                 bool inMenu = false);

    // At each frame's poll of the window: this frame's input of the script.
    void Feed(Engine::InputState& input);
    // After each frame: writes a screenshot the frame was asked for.
    void AfterFrame();

    // The player got control and the script began.
    bool Started() const { return started; }
    // Every step has run (the last one left the world).
    bool Finished() const { return finished; }
    bool ScreenshotFailed() const { return screenshotFailed; }
    bool StepFailed() const { return stepFailed; }
    // A step is holding until the world (or the menu) is ready. Its limit is
    // counted in frames, and the workers that get the world ready run in real
    // time, so such frames must not run faster than the world is made.
    bool WaitingForWorld() const;
    // Game seconds since the script began.
    double ScriptSeconds() const;

    // The report line of the player now, with the open screen.
    static nlohmann::json Report(const Player& player, double seconds, int line);
    // The report line where there is no player (the menu).
    static nlohmann::json ScreenReport(double seconds, int line);

private:
    // Starts step `next`; false when it takes no frame and the next one may follow at once.
    bool Begin(const ScriptStep& step, Engine::InputState& input, Player* player);
    // Each further frame of a step that takes frames.
    void During(const ScriptStep& step, Engine::InputState& input);
    void End(const ScriptStep& step, Engine::InputState& input);
    bool BeginPointer(const ScriptStep& step, Engine::InputState& input);
    void Fail(const ScriptStep& step, const std::string& why);
    void Look(Player& player, Engine::InputState& input, float pitchChange, float yawChange);
    int64_t FramesFor(float seconds) const;

    PlayScript script;
    Engine::FrameLoop& loop;
    std::ostream& out;
    size_t next = 0;
    int64_t framesLeft = 0;
    bool inStep = false;
    bool started = false;
    bool finished = false;
    bool screenshotFailed = false;
    bool stepFailed = false;
    bool inMenu = false;
    int64_t stepFrame = 0;
    glm::vec2 dragFrom{0.0f};
    glm::vec2 dragTo{0.0f};
    double startedAt = 0.0;
    std::string pendingScreenshot;
};

// `delvemark (--seed S | --world N) --script FILE [--headless] [--json]`:
// the game scene on that world, on a fixed clock of 60 frames a second,
// played by the script; each report is one JSON line on `out`. With
// `json` the log keeps off the console, so `out` holds the reports alone.
int RunScriptedPlay(const AppOptions& options, const WorldRunOptions& world,
                    const std::filesystem::path& scriptFile, bool json, std::ostream& out);

}  // namespace Delvemark::App
