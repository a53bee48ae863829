#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Values every material's shader can read, set by game code once a frame
// ("_TimeOfDay" by the light manager, "_WaterOffsetX"/"_WaterOffsetY" by the
// water manager). Guarded by a lock, so a worker may read them too; the back
// end copies them into uniforms when it draws.
class Shader {
public:
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(std::string_view name, float fallback = 0.0f);
    // Forgets every global; tests start from a clean slate with it.
    static void ClearGlobals();
};

}  // namespace Engine
