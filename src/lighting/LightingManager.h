#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "lighting/LightCurve.h"
#include "lighting/LightLevels.h"
#include "world/BlockType.h"
#include "world/ChunkServices.h"

namespace Delvemark {

class BlockDatabase;
class Chunk;
class LightBox;
class NeighbourChunks;
class TimeOfDayStore;

// Block light from the sky and the day and night cycle. One instance, made
// by the game scene. The light pass itself lives in LightPropagation.cpp,
// the vertex brightness in VertexLight.cpp, the cycle in TimeOfDay.cpp.
class LightingManager : public ChunkLighting {
public:
    static LightingManager* Instance;
    static constexpr const char* CurrentTimeSaveTag = "TimeOfDay";
    // One chunk's light calculation at a time, worker or instant rebuild.
    static std::mutex ThreadLock;

    // Settings; Initialise copies the four levels to LightLevels.
    // disableAllLighting (read by every thread) comes from ChunkLighting.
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

    // ---- block light (any thread; see LightPropagation.cpp)
    // Full light calculation of one chunk, always starting from the sky fill.
    // A chunk still generating is left alone (its flags untouched).
    bool CalculateLight(Chunk& chunk, bool calculatingInstantly) override;
    // Sky light per column: full above the ground in every non-solid cell.
    void PopulateInitialLightLevels(Chunk& chunk) override;
    float LightValueToIntensity(float light) const override {
        return LightLevels::LightValueToIntensity(light);
    }
    int32_t MaxLight() const override { return LightLevels::MaxLight; }

    // ---- vertex light (mesh worker; see VertexLight.cpp)
    // Appends one light pair per vertex, in order, reading the light through
    // the calculation's own neighbour table.
    static void PopulateLightList(const std::vector<glm::vec3>& vertices,
                                  std::vector<glm::vec2>& lightData,
                                  const NeighbourChunks& neighbours);
    static void PopulateLightList(const std::vector<glm::vec3>& vertices,
                                  std::vector<glm::vec2>& lightData, const LightBox& box);
    // The same, with the box corner of each vertex known where it is not -1
    // (the mesh builder knows the corners of the cube faces it made), so
    // those vertices skip working it out from their positions.
    static void PopulateLightList(const std::vector<glm::vec3>& vertices,
                                  const std::vector<int32_t>& vertexCorners,
                                  std::vector<glm::vec2>& lightData, const LightBox& box);
    static void PopulateLightList(const std::vector<glm::vec3>& vertices,
                                  std::vector<glm::vec2>& lightData, Chunk& chunk);
    static glm::vec2 CalculateIntensity(const glm::vec3& position,
                                        const NeighbourChunks& neighbours);

private:
    void ApplyLoadedTime(float savedTime);
    void CalculateLightLocked(Chunk& chunk);
    void FillSkyLight(Chunk& chunk, const BlockDatabase& database, std::vector<uint8_t>& levels);
    void PrimeLightProcessingQueue(Chunk& chunk);
    void ProcessLightQueue(Chunk& chunk, const NeighbourChunks& neighbours);

    // Working state of the pass, used only under ThreadLock: the chunk's
    // levels, the loss class of every block type and the FIFO of raw indices.
    std::vector<uint8_t> levels;
    std::vector<uint8_t> cellKinds;
    std::vector<int32_t> queue;
    std::array<uint8_t, 256> kindOfType{};

    float sunIntensity = 1.0f;
    glm::vec3 sunRotation{0.0f, 0.0f, 15.0f};
    glm::vec4 skyColour{0.0f, 0.0f, 0.0f, 1.0f};
    float timeOfDay = 1.0f;
};

}  // namespace Delvemark
