#pragma once

#include <memory>
#include <string>

#include "engine/Texture.h"

struct SDL_Window;

namespace Engine::Gl {

enum class GlContextKind { Desktop33Core, Es30 };

// A hidden window with a GL 3.3 core (or GLES 3.0) context, for tests,
// benchmarks and tools that draw without showing anything. Without a display
// SDL falls back to its off-screen driver. Create gives null (and the reason)
// when no context can be had, so callers can skip instead of failing.
class GlOffscreenContext {
public:
    static std::unique_ptr<GlOffscreenContext> Create(
        int width, int height, std::string& whyNot,
        GlContextKind kind = GlContextKind::Desktop33Core);
    ~GlOffscreenContext();
    GlOffscreenContext(const GlOffscreenContext&) = delete;
    GlOffscreenContext& operator=(const GlOffscreenContext&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    // Waits for the GPU, so timings include the work itself.
    void Finish();

private:
    GlOffscreenContext() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    int width = 0;
    int height = 0;
};

// Reads the current read framebuffer into a picture (row 0 at the bottom).
Texture ReadFramebuffer(int width, int height);

}  // namespace Engine::Gl
