#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "lighting/LightCurve.h"
#include "world/BlockType.h"

namespace Delvemark {

class TimeOfDayStore;

// Block light from the sky and the day and night cycle. One instance, made
// by the game scene. The light pass itself lives in LightPropagation.cpp,
// the vertex brightness in VertexLight.cpp, the cycle in TimeOfDay.cpp.
class LightingManager {
public:
    static LightingManager* Instance;

    // Copies of the instance settings, made by Initialise before any worker
    // starts; read by every thread afterwards.
    static int32_t MaxLight;
    static int32_t MinLight;
    static int32_t TransparentLightLoss;
    static int32_t AirLightLoss;
    static constexpr int32_t NoLight = 0;
    static constexpr const char* CurrentTimeSaveTag = "TimeOfDay";
    // One chunk's light calculation at a time, worker or instant rebuild.
    static std::mutex ThreadLock;

    // Settings. disableAllLighting is read by the workers, hence atomic.
    std::atomic<bool> disableAllLighting{false};
    int32_t maxLight = 16;
    int32_t minLight = 1;
    int32_t transparentLightLoss = 6;
    int32_t airLightLoss = 3;

    glm::vec4 fullLightColour{0.53f, 0.75f, 0.96f, 1.0f};
    float minSunAngle = 10.0f;
    float maxSunAngle = 170.0f;
    float dayTimeDuration = 600.0f;
    float nightTimeDuration = 300.0f;
    float minimumLight = 0.2f;
    LightCurve dayTimeIntensityCurve;
    LightCurve dayTimeShadowCurve;
    LightCurve nightTimeShadowCurve;
    float startingTime = 0.0f;
    bool isDayTime = true;

    LightingManager();

    // Start of the scene: Instance, Initialise, and the saved time of day
    // when the store holds one. `sceneSkyColour` is the camera's background
    // colour, which becomes the full-day sky.
    void Start(TimeOfDayStore* store, glm::vec4 sceneSkyColour);
    void Start(TimeOfDayStore* store);
    void Initialise();
    // Every frame on the main thread.
    void Update(float deltaTime);
    // The application is quitting: the elapsed time of the current half.
    void SaveTimeOfDay(TimeOfDayStore& store) const;

    // What the cycle produced this frame, for the renderer.
    float SunIntensity() const { return sunIntensity; }
    // Euler angles in degrees (x elevation, y, z), applied z, x, then y.
    glm::vec3 SunRotation() const { return sunRotation; }
    // The direction the sun's light travels.
    glm::vec3 SunForward() const;
    glm::vec4 SkyColour() const { return skyColour; }
    // The shader global "_TimeOfDay".
    float TimeOfDay() const { return timeOfDay; }
    static constexpr const char* TimeOfDayShaderGlobal = "_TimeOfDay";

    // Light arithmetic shared by every pass.
    static int32_t GetNewLightLevel(BlockType blockType, int32_t light, bool downwards);
    static float LightValueToIntensity(float light);

private:
    void ApplyLoadedTime(float savedTime);

    float sunIntensity = 1.0f;
    glm::vec3 sunRotation{0.0f, 0.0f, 15.0f};
    glm::vec4 skyColour{0.0f, 0.0f, 0.0f, 1.0f};
    float timeOfDay = 1.0f;
};

}  // namespace Delvemark
