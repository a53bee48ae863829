/*
 * Plays a parsed script through the game's input state, inside an ordinary frame loop on a fixed
 * clock. RunScriptedPlay parses the script, opens the display and a scene, then runs frames; the
 * window wrapper hands each poll's input to Feed, and AfterFrame writes a requested screenshot
 * once the frame is done. Feed is a state machine over the step list: Begin starts a step, During
 * carries it through its further frames, End lets go of held buttons, and next, inStep, framesLeft
 * and stepFrame keep the place between calls. Failures set flags that RunScriptedPlay turns into
 * exit codes.
 */
#include "app/ScriptedPlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <ostream>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "app/InputFeedWindow.h"
#include "app/ItemCommands.h"
#include "app/ItemGiving.h"
#include "app/LivingWorldPlay.h"
#include "app/PlayerLook.h"
#include "app/Scenes.h"
#include "app/ScriptScreens.h"
#include "app/SoundDevice.h"
#include "app/WorldProgress.h"
#include "app/WorldRun.h"
#include "app/WorldSession.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/DataFolders.h"
#include "engine/FileSystem.h"
#include "engine/FrameLoop.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiNode.h"
#include "gameplay/DurabilityManager.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerActions.h"
#include "gameplay/Tools.h"
#include "items/ItemDatabase.h"
#include "screens/HUDScreen.h"

namespace Delvemark::App {
namespace {

constexpr double FrameSeconds = 1.0 / 60.0;
// While the world is making chunks, frames run at most this many times
// faster than real time, so that its threads keep up with a player who walks
// on a fixed clock. A settled world has nothing to keep up with.
constexpr double MostTimesRealTime = 4.0;
// Real seconds the player may take to get into the world.
constexpr double LongestWaitForControl = 120.0;

// The world makes no chunks and everything in view of `position` is shown,
// with its colliders. It walks the view, so ask it every few frames.
bool WorldSettledAround(const glm::vec3& position) {
    const WorldSession* session = WorldSession::OpenWorld();
    const ChunkManager* manager = session != nullptr ? session->Manager() : nullptr;
    // Without an open world or its manager the answer is false, so a teleport goes on waiting. The
    // view is walked only once no chunks are being made.
    return manager != nullptr && !session->MakingChunks() && ViewComplete(*manager, position);
}

// Ten frames are a sixth of a second of game time; the pause spaces out the view walks of both
// WorldSettling and a teleport.
constexpr int FramesBetweenViewChecks = 10;

// Whether frames may run at once: no world is open, or the world around the
// player is settled. A world that starts making chunks again is unsettled
// until its view is whole.
class WorldSettling {
public:
    bool Settled() {
        const WorldSession* session = WorldSession::OpenWorld();
        // With no world to wait for, the menu runs at full speed. Clearing the flag makes the next
        // world prove itself from the start.
        if (session == nullptr || session->Streaming() == nullptr) {
            settled = false;
            return true;
        }
        if (session->MakingChunks()) {
            settled = false;
        } else if (!settled && ++framesSinceCheck >= FramesBetweenViewChecks) {
            // The view is walked on every tenth quiet frame while unsettled. Once it is found
            // whole, the stored answer is returned without another walk until chunk work resumes.
            framesSinceCheck = 0;
            settled = session->player != nullptr && session->player->HasEnteredWorld() &&
                      ViewComplete(*session->Manager(), session->player->Position());
        }
        return settled;
    }

private:
    bool settled = false;
    // Quiet, unsettled frames since the last view walk; frames in which chunks are made do not add
    // to it.
    int framesSinceCheck = 0;
};

nlohmann::json Vector(const glm::vec3& value) {
    return nlohmann::json::array({value.x, value.y, value.z});
}

void SetAction(Engine::InputState& input, const PlayerAction& action, bool down) {
    // A negative mouseButton marks an action that sits on a key; 0 is a real button, so the test
    // must include it.
    if (action.mouseButton >= 0) {
        input.SetMouseButton(action.mouseButton, down);
    } else {
        input.SetKey(action.key, down);
    }
}

// -180 ... 180: the short way round.
float ShortestTurn(float degrees) {
    // fmod keeps the sign of its first argument, so the result lies between -360 and 360 and
    // either side may need folding: 350 becomes -10, -200 becomes 160, and 540 becomes 180.
    float turn = std::fmod(degrees, 360.0f);
    if (turn > 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    return turn;
}

// The log says it on the console unless --json keeps the console for the
// reports; then the error goes to the error stream alone.
void ReportScriptProblem(const std::string& message, bool json) {
    Engine::Log::Error(message);
    if (json) {
        std::cerr << message << "\n";
    }
}

Player* OpenWorldsPlayer() {
    WorldSession* session = WorldSession::OpenWorld();
    // Null with no world open and also while a session has no player. Callers ask again in each
    // frame, so that they do not hold on to the player of a world that was left.
    return session != nullptr ? session->player : nullptr;
}

// What the player holds and what its hits did: the selected quick-bar slot
// (1 the leftmost), the held tool, the crack stage of the block looked at
// (-1 undamaged) and every quick-bar slot.
void AddHandsToReport(const Player& player, nlohmann::json& report) {
    report["heldTool"] = ToolTypeName(player.currentTool.type);
    // Stays -1 as well when no block is looked at or there is no durability manager.
    int32_t stage = -1;
    if (DurabilityManager::Instance != nullptr) {
        if (const std::optional<LookedAtBlock> block = PlayerLook::BlockLookedAt(player)) {
            stage = DurabilityManager::Instance->GetStage(block->position);
        }
    }
    report["crackStage"] = stage;
    const ItemDatabase* items = ItemDatabase::Instance;
    // Both keys are written even without an item database, so that a reader of the reports finds
    // them in either case.
    if (items == nullptr) {
        report["selectedSlot"] = nullptr;
        report["quickBar"] = nlohmann::json::array();
        return;
    }
    // The database counts slots from 0, scripts and reports from 1; the Select step takes the 1
    // off again.
    report["selectedSlot"] = items->SelectedQuickBarSlot() + 1;
    nlohmann::json slots = nlohmann::json::array();
    for (const std::optional<ItemData>& slot : items->quickbarInventory) {
        if (slot && !slot->IsEmpty()) {
            slots.push_back({{"item", StackName(*slot)}, {"count", slot->count}});
        } else {
            // An empty slot becomes null instead of being left out, so that a place in the list
            // still tells which slot it is.
            slots.push_back(nullptr);
        }
    }
    report["quickBar"] = std::move(slots);
}

}  // namespace

// The loop and the stream are held by reference and must outlive this object.
ScriptPlayer::ScriptPlayer(PlayScript script, Engine::FrameLoop& loop, std::ostream& out,
                           bool inMenu)
    : script(std::move(script)), loop(loop), out(out), inMenu(inMenu) {}

double ScriptPlayer::ScriptSeconds() const {
    return started ? Engine::Time::timeAsDouble() - startedAt : 0.0;
}

int64_t ScriptPlayer::FramesFor(float seconds) const {
    // Rounded to the nearest frame, but at least one: 0.1 seconds give 6 frames, and 0.001 seconds
    // would round to 0 and give 1. Steps that may take no time test for zero before they call
    // this.
    return std::max<int64_t>(1, std::llround(static_cast<double>(seconds) / FrameSeconds));
}

// A step of n frames spends the first in Begin and the other n - 1 in During; the Feed after those
// runs End and goes straight on to the next step. A press of 6 frames goes down in one Feed, stays
// down through five more and is let up in the seventh, where the following step already begins.
// Steps without frames run one after another within a single call.
void ScriptPlayer::Feed(Engine::InputState& input) {
    if (finished) {
        return;
    }
    Player* player = OpenWorldsPlayer();
    if (!started) {
        // No step is used up while waiting, and the first one begins in the same call that sets
        // startedAt.
        if (!inMenu && (player == nullptr || !player->IsInControl())) {
            return;
        }
        if (inMenu && !MainMenuShown()) {
            return;
        }
        started = true;
        startedAt = Engine::Time::timeAsDouble();
        Engine::Log::Info(fmt::format("The play script begins with {} steps", script.steps.size()));
    }
    // A run begun in a world ends when its player is gone. One begun on the menu goes on, since
    // its steps may lead from the menu into a world and back.
    if (player == nullptr && !inMenu) {
        finished = true;
        return;
    }
    while (next < script.steps.size()) {
        const ScriptStep& step = script.steps[next];
        if (!inStep) {
            inStep = true;
            // Cleared before Begin, because steps that take no frame leave framesLeft as it is.
            framesLeft = 0;
            stepFrame = 0;
            if (Begin(step, input, player)) {
                // The frame in which Begin ran is the first of the step's count.
                framesLeft--;
                return;
            }
            // A failed step must not fall through to End and the advance below, or the loop would
            // start the next step.
            if (finished) {
                return;
            }
        } else if (framesLeft > 0) {
            stepFrame++;
            During(step, input);
            if (finished) {
                return;
            }
            // During closes a Teleport or an Await itself, clearing inStep and advancing next. The
            // following step then begins in this same frame, without End and without a second
            // advance.
            if (!inStep) {
                continue;
            }
            framesLeft--;
            return;
        }
        // Reached by a step that took no frame and by one whose frames are used up.
        End(step, input);
        inStep = false;
        next++;
    }
    // A script that ends without quitting leaves the world all the same.
    Engine::Application::Quit();
    finished = true;
}

bool ScriptPlayer::Begin(const ScriptStep& step, Engine::InputState& input, Player* player) {
    // The cases of these verbs dereference player without a test of their own, so a new verb that
    // does so belongs in this list. Report is not here because it has a form without a player.
    const bool needsPlayer = step.verb == ScriptVerb::Look || step.verb == ScriptVerb::Turn ||
                             step.verb == ScriptVerb::Teleport || step.verb == ScriptVerb::Eat ||
                             step.verb == ScriptVerb::Attack || step.verb == ScriptVerb::Face;
    if (needsPlayer && player == nullptr) {
        Fail(step, "there is no player here (the script is on the menu)");
        return false;
    }
    switch (step.verb) {
        case ScriptVerb::Wait:
            // Zero seconds take no frame at all, where FramesFor would round them up to one.
            framesLeft = step.numbers[0] > 0.0f ? FramesFor(step.numbers[0]) : 0;
            return framesLeft > 0;
        case ScriptVerb::Hold:
            SetAction(input, *step.action, true);
            framesLeft = step.numbers[0] > 0.0f ? FramesFor(step.numbers[0]) : 0;
            // With zero seconds this is false, and End lets the key up within the same Feed.
            return framesLeft > 0;
        case ScriptVerb::Press:
            SetAction(input, *step.action, true);
            framesLeft = FramesFor(PressSeconds);
            return true;
        case ScriptVerb::Look: {
            const PlayerLook now = PlayerLook::Of(*player);
            // The step names an absolute look but the mouse can only turn by a difference, so the
            // present look is taken off first.
            Look(*player, input, step.numbers[0] - now.pitchDegrees,
                 ShortestTurn(step.numbers[1] - now.yawDegrees));
            framesLeft = 1;
            return true;
        }
        case ScriptVerb::Turn:
            // These numbers are differences already and are passed on unshortened: a turn of 400
            // degrees is asked for in full.
            Look(*player, input, step.numbers[0], step.numbers[1]);
            framesLeft = 1;
            return true;
        case ScriptVerb::Teleport:
            // The player is held there until the ground around it is made,
            // so that it does not fall through a chunk still without colliders.
            player->Teleport({step.numbers[0], step.numbers[1], step.numbers[2]});
            // A limit, not a duration: During ends the step as soon as the world around the target
            // is settled.
            framesLeft = LongestAwaitFrames;
            return true;
        case ScriptVerb::Report:
            // Takes no frame, so it shows the state as it stands between the steps around it. The
            // flush lets a program reading the output see each line while the script still runs.
            out << (player != nullptr ? Report(*player, ScriptSeconds(), step.line)
                                      : ScreenReport(ScriptSeconds(), step.line))
                       .dump()
                << "\n"
                << std::flush;
            return false;
        case ScriptVerb::Open: {
            std::string why;
            if (!OpenScreenByName(step.path, why)) {
                // The step still claims its frame after a failure; the finished flag set by Fail
                // stops the next Feed.
                Fail(step, why);
            }
            framesLeft = 1;
            return true;
        }
        case ScriptVerb::Click:
        case ScriptVerb::Drag:
            return BeginPointer(step, input);
        case ScriptVerb::Type:
            input.AddTypedText(step.path);
            framesLeft = 1;
            return true;
        case ScriptVerb::Key:
            // Down in this frame and up in the next, where During handles the second of the two.
            input.SetKey(step.key, true);
            // Typed text fields hear a backspace as the window would send it.
            if (step.key == Engine::KeyCode::Backspace) {
                input.AddTypedText("\b");
            }
            framesLeft = 2;
            return true;
        case ScriptVerb::Await:
            framesLeft = LongestAwaitFrames;
            return true;
        case ScriptVerb::Screenshot:
            // The path also marks that a picture is due: AfterFrame does nothing while it is
            // empty.
            pendingScreenshot = step.path;
            loop.RequestCapture();
            framesLeft = 1;
            return true;
        case ScriptVerb::Quit:
            Engine::Application::Quit();
            // Set at once, so that steps after a quit do not run even if the loop still makes
            // frames.
            finished = true;
            framesLeft = 1;
            return true;
        case ScriptVerb::Dig:
            // The result is dereferenced directly here and in End, so "hit" and "place" must
            // remain names that FindPlayerAction knows.
            SetAction(input, *FindPlayerAction("hit"), true);
            framesLeft = step.numbers[0] > 0.0f ? FramesFor(step.numbers[0]) : 0;
            return framesLeft > 0;
        case ScriptVerb::Place:
            SetAction(input, *FindPlayerAction("place"), true);
            framesLeft = FramesFor(PressSeconds);
            return true;
        case ScriptVerb::Select:
            // Without a HUD the selection is skipped and the script goes on; this is not counted
            // as a failed step.
            if (Screens::HUDScreen::Instance != nullptr) {
                Screens::HUDScreen::Instance->Select(static_cast<int32_t>(step.numbers[0]) - 1);
            }
            return false;
        case ScriptVerb::Items:
            out << RunItemCommand(step.words, step.line).dump() << "\n" << std::flush;
            return false;
        case ScriptVerb::Give:
            if (ItemDatabase::Instance != nullptr) {
                GiveItems(*ItemDatabase::Instance, step.path,
                          static_cast<int32_t>(step.numbers[0]));
            }
            return false;
        case ScriptVerb::Eat:
            EatSelected(*player);
            return false;
        case ScriptVerb::Night:
            MakeNight();
            return false;
        case ScriptVerb::Attack:
            // A click of the hit button, as a player makes it: it lands on
            // whatever the look rests on.
            SetAction(input, *FindPlayerAction("hit"), true);
            framesLeft = FramesFor(PressSeconds);
            return true;
        case ScriptVerb::Face: {
            const std::optional<glm::vec3> target = NearestAnimalToFace(*player);
            // Having nothing to face is no failure either: the script goes on without a turn.
            if (!target) {
                return false;
            }
            const PlayerLook now = PlayerLook::Of(*player);
            const PlayerLook wanted = PlayerLook::Towards(*player, *target);
            Look(*player, input, wanted.pitchDegrees - now.pitchDegrees,
                 ShortestTurn(wanted.yawDegrees - now.yawDegrees));
            framesLeft = 1;
            return true;
        }
    }
    return false;
}

bool ScriptPlayer::BeginPointer(const ScriptStep& step, Engine::InputState& input) {
    const glm::vec2 screen = input.ScreenSize();
    Engine::UiNode* from = FindScreenElement(step.path, screen);
    Engine::UiNode* to =
        step.verb == ScriptVerb::Drag ? FindScreenElement(step.target, screen) : from;
    // Both ends are looked up before any input is touched, so a failed step leaves no button down.
    // When both are missing, the message names the start.
    if (from == nullptr || to == nullptr) {
        Fail(step, fmt::format("there is no element \"{}\" on the screen",
                               from == nullptr ? step.path : step.target));
        return false;
    }
    // Pointer events need a free cursor, as a screen makes it.
    input.cursorLocked = false;
    // The centres are taken once, at the press; an element that moves during the drag is not
    // followed.
    dragFrom = from->WorldRect().Center();
    dragTo = to->WorldRect().Center();
    // The position is set before the button, so that the press belongs to the element and not to
    // wherever the mouse was.
    input.SetMousePosition(dragFrom);
    input.SetMouseButton(step.rightButton ? 1 : 0, true);
    // The press, the moves of a drag, and the release each have a frame.
    framesLeft = step.verb == ScriptVerb::Drag ? DragFrames + 1 : 2;
    return true;
}

void ScriptPlayer::During(const ScriptStep& step, Engine::InputState& input) {
    switch (step.verb) {
        case ScriptVerb::Drag: {
            // The release has a frame of its own after the last move, with the mouse already
            // resting on the target.
            if (stepFrame >= DragFrames) {
                input.SetMouseButton(step.rightButton ? 1 : 0, false);
                break;
            }
            // With DragFrames at 8, stepFrame runs from 1 to 7 here and the share from 1/7 to 1. A
            // drag from x 100 to x 170 therefore moves 10 pixels in each frame.
            const float share =
                std::min(1.0f, static_cast<float>(stepFrame) / static_cast<float>(DragFrames - 1));
            const glm::vec2 position = dragFrom + (dragTo - dragFrom) * share;
            // The delta is measured from the old position, so it must be added before the position
            // is overwritten; the other way round it would be zero.
            input.AddMouseDelta(position - input.GetMousePosition());
            input.SetMousePosition(position);
            break;
        }
        case ScriptVerb::Click:
            input.SetMouseButton(0, false);
            break;
        case ScriptVerb::Key:
            input.SetKey(step.key, false);
            break;
        case ScriptVerb::Teleport: {
            const glm::vec3 target(step.numbers[0], step.numbers[1], step.numbers[2]);
            // Repeated in each frame, because a single teleport would leave the player free to
            // fall while the ground is being made.
            if (Player* player = OpenWorldsPlayer()) {
                player->Teleport(target);
            }
            // The first check comes in the step's tenth further frame, and the player has just
            // been put back on the target when it passes.
            if (stepFrame % FramesBetweenViewChecks == 0 && WorldSettledAround(target)) {
                inStep = false;
                next++;
            } else if (framesLeft == 1) {
                Fail(step, fmt::format("waited {} seconds for the world around {} {} {} in vain",
                                       LongestAwaitFrames / 60, target.x, target.y, target.z));
            }
            break;
        }
        case ScriptVerb::Await: {
            const Player* player = OpenWorldsPlayer();
            // Only "world" waits for a player in control; any other path waits for the main menu.
            const bool arrived =
                step.path == "world" ? player != nullptr && player->IsInControl() : MainMenuShown();
            if (arrived) {
                inStep = false;
                next++;
            } else if (framesLeft == 1) {
                Fail(step, fmt::format("waited {} seconds for the {} in vain",
                                       LongestAwaitFrames / 60, step.path));
            }
            break;
        }
        // Waits and held buttons need nothing in between: what Begin set down stays down until
        // End.
        default:
            break;
    }
}

void ScriptPlayer::End(const ScriptStep& step, Engine::InputState& input) {
    // Lists the verbs whose button or key Begin leaves down for the whole step. A new verb that
    // holds one needs a branch here, while Key and Drag let go in During.
    if (step.verb == ScriptVerb::Hold || step.verb == ScriptVerb::Press) {
        SetAction(input, *step.action, false);
    } else if (step.verb == ScriptVerb::Dig || step.verb == ScriptVerb::Attack) {
        SetAction(input, *FindPlayerAction("hit"), false);
    } else if (step.verb == ScriptVerb::Place) {
        SetAction(input, *FindPlayerAction("place"), false);
    }
}

bool ScriptPlayer::WaitingForWorld() const {
    // The range test guards the index below once the last step is done.
    if (!inStep || next >= script.steps.size()) {
        return false;
    }
    const ScriptVerb verb = script.steps[next].verb;
    return verb == ScriptVerb::Teleport || verb == ScriptVerb::Await;
}

void ScriptPlayer::Fail(const ScriptStep& step, const std::string& why) {
    Engine::Log::Error(fmt::format("Play script line {}: {}", step.line, why));
    // This flag outlives the loop and decides the exit code, while finished makes each later Feed
    // return at once.
    stepFailed = true;
    finished = true;
    Engine::Application::Quit();
}

// Through the mouse, as far as the mouse look turns per pixel; the look's
// own limits (how far up and down it goes) stay in force.
void ScriptPlayer::Look(Player& player, Engine::InputState& input, float pitchChange,
                        float yawChange) {
    const float degreesPerPixel = PlayerLook::DegreesPerPixel(player);
    // Written as a negation so that NaN is turned away along with zero and negative values, before
    // the divisions below.
    if (!(degreesPerPixel > 0.0f)) {
        Engine::Log::Warning("The player has no mouse look to turn with; the look step is skipped");
        return;
    }
    input.cursorLocked = true;
    // The y part runs against the pitch: at 0.1 degrees a pixel, a pitch change of 5 and a yaw
    // change of 10 give (100, -50).
    const glm::vec2 pixels(yawChange / degreesPerPixel, -pitchChange / degreesPerPixel);
    input.AddMouseDelta(pixels);
    // Position and delta change by the same amount, so the two keep agreeing.
    input.SetMousePosition(input.GetMousePosition() + pixels);
}

void ScriptPlayer::AfterFrame() {
    if (pendingScreenshot.empty()) {
        return;
    }
    const std::optional<Engine::Image> image = loop.TakeCapture();
    if (!image || !Engine::WritePng(*image, pendingScreenshot)) {
        Engine::Log::Error(fmt::format("Failed to write the screenshot {}", pendingScreenshot));
        // A lost picture does not stop the script; it only changes the exit code at the end.
        screenshotFailed = true;
    } else {
        Engine::Log::Info(fmt::format("Saved screenshot {}", pendingScreenshot));
    }
    // Cleared after success and failure alike, or the next frame would try to take a capture that
    // was not requested.
    pendingScreenshot.clear();
}

nlohmann::json ScriptPlayer::ScreenReport(double seconds, int line) {
    nlohmann::json report;
    report["line"] = line;
    // Rounded to milliseconds: 1.23456 is written as 1.235.
    report["time"] = std::round(seconds * 1000.0) / 1000.0;
    AddScreenReport(report);
    return report;
}

nlohmann::json ScriptPlayer::Report(const Player& player, double seconds, int line) {
    nlohmann::json report;
    report["line"] = line;
    report["time"] = std::round(seconds * 1000.0) / 1000.0;
    report["position"] = Vector(player.Position());
    const PlayerMotor* motor = player.motor;
    // Without a motor the velocity is zero and the flags below are false, so the fields keep their
    // types.
    report["velocity"] = Vector(motor != nullptr ? motor->Velocity() : glm::vec3(0.0f));
    // A flying player touches nothing, whatever the motor last knew.
    report["grounded"] = motor != nullptr && !player.IsFlying() && motor->IsGrounded();
    report["inWater"] = motor != nullptr && motor->IsSwimming();
    report["onLadder"] = motor != nullptr && motor->IsClimbing();
    report["flying"] = player.IsFlying();
    report["health"] = player.stats.health;
    report["armour"] = player.stats.armour;
    report["hunger"] = player.stats.hunger;
    report["air"] = player.stats.bars.air;
    const PlayerLook look = PlayerLook::Of(player);
    report["facing"] = DirectionToString(player.GetDirectionFacing(false));
    report["pitch"] = look.pitchDegrees;
    report["yaw"] = look.yawDegrees;
    if (const std::optional<LookedAtBlock> block = PlayerLook::BlockLookedAt(player)) {
        report["lookingAt"] = {
            {"block", BlockTypeName(block->type)},
            {"position", {block->position.x, block->position.y, block->position.z}}};
    } else {
        report["lookingAt"] = nullptr;
    }
    AddHandsToReport(player, report);
    AddLivingWorldToReport(player, report);
    AddScreenReport(report);
    return report;
}

int RunScriptedPlay(const AppOptions& options, const WorldRunOptions& world,
                    const std::filesystem::path& scriptFile, bool json, std::ostream& out) {
    if (json) {
        // Comes before the first thing that can be logged here, so that the console output starts
        // with a report.
        Engine::Log::SetConsoleEnabled(false);
    }
    const std::optional<std::string> text = Engine::FileSystem::ReadText(scriptFile);
    if (!text) {
        const std::string message =
            fmt::format("Cannot read the play script {}", scriptFile.string());
        ReportScriptProblem(message, json);
        return ScriptMalformed;
    }
    PlayScript script = ParsePlayScript(*text, !options.headless);
    if (script.error) {
        const std::string message = fmt::format("{}:{}: {}", scriptFile.string(),
                                                script.error->line, script.error->message);
        ReportScriptProblem(message, json);
        return ScriptMalformed;
    }
    // The display first: a run that cannot show anything makes no world.
    std::optional<Display> display = OpenDisplay(options);
    if (!display) {
        return ExitWindowFailed;
    }
    // Texts fall back to the segment font (logged) when the font is missing.
    Engine::Font::LoadDefault();
    // Without a world the script starts on the main menu, as a player does.
    const bool inMenu = !world.slot && !world.seed;
    if (!inMenu && !ChooseWorldSlot(Engine::DataFolders::PersistentDataFolder(), world)) {
        return WorldRunNoWorld;
    }

    // Outlives the runtime, so every sound source goes before its device.
    std::unique_ptr<Engine::Audio> audio = OpenSoundDevice(options);
    Engine::Runtime runtime;
    // The runtime gets a plain pointer; the device stays owned by the local above.
    runtime.audio = audio.get();
    RegisterScenes();
    ApplyCameraPose(options);
    Engine::FixedClock clock(FrameSeconds);
    ScriptPlayer* playing = nullptr;
    // The loop needs the window, the player needs the loop, and the window feeds the player. The
    // pointer closes that circle: it is captured by reference, null until the player exists, and
    // set before the first frame runs.
    InputFeedWindow window(*display->window, [&playing](Engine::InputState& input) {
        if (playing != nullptr) {
            playing->Feed(input);
        }
    });
    Engine::FrameLoop loop(clock, &window, display->renderer.get());
    ScriptPlayer player(std::move(script), loop, out, inMenu);
    playing = &player;
    CurrentGameSceneSettings().windowed = !options.headless;
    if (!Engine::SceneManager::LoadSceneNow(inMenu ? MenuSceneName : GameSceneName)) {
        return ExitSceneFailed;
    }

    const auto begin = std::chrono::steady_clock::now();
    // Real time, because the fixed clock counts frames and says nothing about how long they took.
    const auto realSeconds = [&begin] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    bool gaveUp = false;
    WorldSettling settling;
    // A sound recording is mixed in real time: frames that ran at once would
    // leave the script's sounds to be mixed after the game has quit.
    const bool recordingSound = !options.soundRecordingPath.empty();
    for (;;) {
        const auto frameStart = std::chrono::steady_clock::now();
        const bool running = loop.RunFrame();
        // Comes before the test for the end, so that a screenshot requested in the last frame is
        // still written.
        player.AfterFrame();
        if (!running) {
            break;
        }
        // Bounds only the time before the script starts; after that, steps that wait carry their
        // own limit in frames.
        if (!player.Started() && realSeconds() > LongestWaitForControl) {
            Engine::Log::Error("The player did not get into the world in time");
            gaveUp = true;
            break;
        }
        // Such a frame lasts at least 1/240 of a second, a quarter of 1/60, measured from its
        // start, so a slower frame is not delayed further. WaitingForWorld is asked as well
        // because Settled says yes while no world is open, and an await would then use up its
        // frames at full speed.
        if (recordingSound || !settling.Settled() || player.WaitingForWorld()) {
            std::this_thread::sleep_until(
                frameStart + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::duration<double>(FrameSeconds / MostTimesRealTime)));
        }
    }
    loop.Shutdown();
    // The order decides when several things went wrong: never having started comes before a failed
    // step, and that before a lost screenshot.
    if (gaveUp || !player.Started()) {
        return WorldRunNeverEntered;
    }
    if (player.StepFailed()) {
        return ScriptStepFailed;
    }
    return player.ScreenshotFailed() ? static_cast<int>(ExitScreenshotFailed)
                                     : static_cast<int>(ExitOk);
}

}  // namespace Delvemark::App
