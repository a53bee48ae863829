/*
 * Holds the global shader floats in one map shared by the whole process, with each access made
 * under its mutex.
 */
#include "engine/Shader.h"

#include <map>
#include <mutex>

namespace Engine {
namespace {

struct Globals {
    std::mutex mutex;
    // std::less<> lets find compare a string_view directly, so a std::string is built only when a
    // name is first added.
    std::map<std::string, float, std::less<>> floats;
};

// Built on first use, which C++ makes thread-safe.
Globals& TheGlobals() {
    static Globals globals;
    return globals;
}

}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float value) {
    Globals& globals = TheGlobals();
    std::lock_guard lock(globals.mutex);
    auto found = globals.floats.find(name);
    if (found != globals.floats.end()) {
        found->second = value;
        return;
    }
    globals.floats.emplace(std::string(name), value);
}

float Shader::GetGlobalFloat(std::string_view name, float fallback) {
    Globals& globals = TheGlobals();
    std::lock_guard lock(globals.mutex);
    auto found = globals.floats.find(name);
    return found == globals.floats.end() ? fallback : found->second;
}

void Shader::ClearGlobals() {
    Globals& globals = TheGlobals();
    std::lock_guard lock(globals.mutex);
    globals.floats.clear();
}

}  // namespace Engine
