#pragma once

#include <cstdint>
#include <filesystem>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "meshing/MeshingServices.h"
#include "world/Index.h"

namespace Delvemark {

class BlockInfo;

// The heights of all flowing water of the world, keyed by the hash of the
// block's world position, with their water file and the surface animation.
//
// Threads: the main thread writes heights (spreading, scooping, block writes);
// the mesh worker reads them while it shapes water faces, and a chunk write on
// any thread may erase one. The map is therefore guarded by a reader-writer
// lock: readers share it, writers hold it alone for one change.
class WaterManager final : public WaterHeightSource {
public:
    static constexpr const char* WaterFileName = "WaterData.dmd";
    // One record: key low, key high, height low, height high (little-endian).
    static constexpr size_t RecordSize = 16;
    // Heights are kept on disk as whole ten-thousandths.
    static constexpr double HeightScale = 10000.0;

    WaterManager();

    // Seconds between a water block appearing and its spreading (scene value).
    float spawnNewWaterTime = 0.5f;
    float animationSpeed = 0.05f;
    float currentOffset = 0.0f;

    // Remembers the water file's path and reads it when it exists.
    void Start(const std::filesystem::path& waterFile);
    // The surface animation of one frame (main thread).
    void Update(float deltaTime);

    // Heights never fall: an existing key is raised to `height` unless
    // `addNewOnly`, and left alone when the new height is lower.
    void SetWaterHeight(const BlockInfo& blockInfo, double height, bool addNewOnly);
    void SetWaterHeight(const Index& worldIndex, double height, bool addNewOnly);
    // The stored height of a world position, 0 when none.
    double GetWaterHeight(const Index& worldIndex) const override;
    // Flowing water overwritten by anything else loses its height.
    void EraseWaterHeight(const Index& worldIndex);
    size_t Count() const;

    // Reads the water file into the map; a missing file means no flowing water yet.
    void LoadWaterData();
    // Writes every height as a record, replacing the old file in one piece.
    bool SaveWaterData() const;
    const std::string& GetPath() const { return path; }

    static int64_t GetLong(int32_t lowBits, int32_t highBits);
    // The record bytes of every entry, and their parse (for the file and its tests).
    std::vector<uint8_t> EncodeRecords() const;
    void DecodeRecords(const std::vector<uint8_t>& bytes);

private:
    mutable std::shared_mutex lock;
    std::unordered_map<int64_t, double> waterData;
    std::string path;
};

}  // namespace Delvemark
