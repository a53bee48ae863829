/*
 * Opens an SDL window with an OpenGL context and feeds what happens to it into the game. Create
 * hands back either a window whose context is current or null, undoing whatever it had started.
 * PollEvents then drains SDL's queue, sending keys and mouse input to the InputState and quit,
 * focus and pause to Application. The drawable size is cached and renewed by RefreshSize, while
 * the fullscreen and cursor flags record the last state that SDL accepted.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

#include <string_view>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/sdl/SdlKeys.h"

namespace Engine {
namespace {

// SDL counts left, middle, right as 1, 2, 3, while the game counts left, right, middle as 0, 1, 2,
// so subtracting one would swap the right and middle buttons. Other buttons give -1.
int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL's video drivers that run without showing anything on a screen.
bool ShowsNoWindow(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Whether the driver was named in SDL_VIDEODRIVER (or the hint), which may
// list several drivers separated by commas.
bool AskedFor(std::string_view driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) {
        return false;
    }
    // For "x11,dummy" the first pass compares "x11" and leaves "dummy"; the second finds no comma,
    // compares the rest and empties the view. Spaces are not trimmed, so " dummy" does not match.
    std::string_view names(asked);
    while (!names.empty()) {
        const size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        // The sizes must agree first, since the comparison covers just that many characters and
        // the views need not end in a null.
        if (name.size() == driver.size() &&
            SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) {
            return true;
        }
        // Without the npos case, npos + 1 would wrap to 0 and the last name would be compared
        // forever.
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowSettings& settings, std::string& error) {
    // SDL counts these starts, so each successful one needs one SDL_QuitSubSystem: by hand until
    // the SdlWindow exists, by its destructor afterwards.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("the video system did not start ({})", SDL_GetError());
        return nullptr;
    }
    // With no X11 or Wayland display SDL falls back to a driver that draws
    // into memory: the game would run on with nothing on the screen. Such a
    // driver is used only when asked for (the windowed tests ask for one).
    const char* current = SDL_GetCurrentVideoDriver();
    // A string_view must not be built from a null pointer, hence the empty name.
    const std::string_view driver = current != nullptr ? current : "";
    if (ShowsNoWindow(driver) && !AskedFor(driver)) {
        error = fmt::format(
            "no display was found (no X11 or Wayland; SDL would use its {} "
            "driver, which shows nothing)",
            driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // These must be set before the window is created, because SDL chooses the window's pixel
    // format and the context from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // From here on an early return destroys `result`, whose destructor frees what exists so far
    // and stops the video system. The constructor is private, so make_unique cannot be used.
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        // Covers the desktop at its current resolution instead of switching the video mode.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    result->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!result->window) {
        error = fmt::format("the window could not be created ({})", SDL_GetError());
        return nullptr;
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (!result->context) {
        error = fmt::format("no OpenGL 3.3 core context is available ({})", SDL_GetError());
        return nullptr;
    }
    // epoxy reports ten times the major version plus the minor, so 3.3 is 33, and 21 is printed as
    // 2.1. It asks the current context, which SDL_GL_CreateContext has just set.
    if (epoxy_gl_version() < 33) {
        error = fmt::format("OpenGL 3.3 is needed, the driver offers {}.{}",
                            epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return nullptr;
    }
    // Applies to the current context, so it has to follow the context's creation. A driver that
    // refuses the interval does not make Create fail.
    SDL_GL_SetSwapInterval(settings.verticalSync ? 1 : 0);
    result->fullscreen = settings.fullscreen;
    // The drawable may differ from the requested size in fullscreen or on a high-DPI screen, so it
    // is read back.
    result->RefreshSize();
    return result;
}

// Runs for half-built windows too, hence the checks. The context goes before the window it was
// made for, and the video system last.
SdlWindow::~SdlWindow() {
    if (context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::RefreshSize() {
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
}

void SdlWindow::SetFullscreen(bool value) {
    if (value == fullscreen) {
        return;
    }
    // The flag changes only when SDL reports success, so after a failure IsFullscreen still tells
    // the truth and the same request can be tried again.
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen = value;
    }
    RefreshSize();
}

void SdlWindow::PollEvents(InputState& input) {
    SDL_Event event;
    // Empties the whole queue in one call, so several presses and motions may reach `input` before
    // it returns.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::NotifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::NotifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Application::NotifyPause(true);
                        break;
                    // SDL also sends this when a maximized window returns to normal, so it can
                    // arrive with no pause before it.
                    case SDL_WINDOWEVENT_RESTORED:
                        Application::NotifyPause(false);
                        break;
                    // Sent for size changes made by the program as well as by the user, unlike
                    // SDL_WINDOWEVENT_RESIZED.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        RefreshSize();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key makes SDL repeat its key-down event; skipping the repeats leaves one
                // SetKey call for the press and one for the release.
                if (event.key.repeat == 0) {
                    input.SetKey(KeyFromScancode(event.key.keysym.scancode),
                                 event.type == SDL_KEYDOWN);
                }
                break;
            case SDL_MOUSEMOTION:
                // SDL counts y downwards from the top; the game counts upwards.
                input.AddMouseDelta({static_cast<float>(event.motion.xrel),
                                     static_cast<float>(-event.motion.yrel)});
                input.SetMousePosition({static_cast<float>(event.motion.x),
                                        static_cast<float>(drawableHeight - 1 - event.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                input.SetMouseButton(MouseButtonIndex(event.button.button),
                                     event.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL:
                // The precise value keeps the fractions of a step that smooth wheels and touchpads
                // report.
                input.AddScroll(event.wheel.preciseY);
                break;
            default:
                break;
        }
    }
}

void SdlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(window);
}

void SdlWindow::ApplyCursorLock(bool locked) {
    if (locked == cursorLocked) {
        return;
    }
    // Relative mode hides the cursor and keeps motion deltas coming at the screen's edge. On
    // failure cursorLocked stays as it was, so the next call with the same value tries again.
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) == 0) {
        cursorLocked = locked;
    }
}

}  // namespace Engine
