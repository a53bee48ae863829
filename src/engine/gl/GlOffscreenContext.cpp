/*
 * Opens a hidden SDL window with an OpenGL context and reads drawn pictures back. Create starts
 * video, sets the attributes, then makes the window and the context, and on a failure undoes the
 * earlier steps and fills whyNot. The destructor deletes the context before its window. Finish and
 * ReadFramebuffer act on whichever context is current.
 */
#include "engine/gl/GlOffscreenContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace Engine::Gl {

std::unique_ptr<GlOffscreenContext> GlOffscreenContext::Create(int width, int height,
                                                               std::string& whyNot,
                                                               GlContextKind kind) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    const bool es = kind == GlContextKind::Es30;
    // SDL applies these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::unique_ptr<GlOffscreenContext> result(new GlOffscreenContext());
    result->window =
        SDL_CreateWindow("Delvemark off-screen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (result->window == nullptr) {
        whyNot = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (result->context == nullptr) {
        whyNot =
            std::string(es ? "no GLES 3.0 context: " : "no GL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(result->window);
        // The destructor still runs when result goes out of scope, and would destroy the window a
        // second time if the pointer stayed.
        result->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The size kept is the drawable's in pixels, which may differ from the size asked for.
    SDL_GL_GetDrawableSize(result->window, &result->width, &result->height);
    return result;
}

GlOffscreenContext::~GlOffscreenContext() {
    if (context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window != nullptr) {
        // The video subsystem stays up: shutting it down unloads the GL
        // driver, and the next context in the same process would load it again.
        SDL_DestroyWindow(window);
    }
}

void GlOffscreenContext::Finish() {
    glFinish();
}

Texture ReadFramebuffer(int width, int height) {
    Texture picture(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Writes width * height * 4 bytes without padding, 16,384 for a 64 by 64 picture.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.MutablePixels().data());
    return picture;
}

}  // namespace Engine::Gl
