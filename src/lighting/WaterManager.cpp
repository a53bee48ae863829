/*
 * Keeps a map from hashed block positions to flowing-water heights and moves it to and from a file
 * of fixed-size records. Start stores the path and loads; after that the height methods work on
 * the map alone, and changes reach the disk only through SaveWaterData. DecodeRecords mirrors
 * EncodeRecords word for word, so both must change together. Each method that reads or changes
 * entries takes the lock itself, so none of them may be called with it held.
 */
#include "lighting/WaterManager.h"

#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Shader.h"
#include "world/BlockInfo.h"

namespace Delvemark {

namespace {

// The smallest height a flowing block keeps; also what a damaged record's
// height is raised to.
constexpr double SmallestHeight = 0.0001;

// Writes the lowest byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
// 01.
void PutWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

int32_t GetWord(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; i++) {
        word |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    }
    return static_cast<int32_t>(word);
}

}  // namespace

WaterManager::WaterManager() {
    waterData.reserve(100);
}

void WaterManager::Start(const std::filesystem::path& waterFile) {
    path = waterFile.string();
    LoadWaterData();
}

void WaterManager::Update(float deltaTime) {
    // Published before it advances, so the first frame shows the starting offset.
    Engine::Shader::SetGlobalFloat("_WaterOffsetX", currentOffset);
    Engine::Shader::SetGlobalFloat("_WaterOffsetY", currentOffset);
    currentOffset += animationSpeed * deltaTime;
}

void WaterManager::SetWaterHeight(const BlockInfo& blockInfo, double height, bool addNewOnly) {
    if (!blockInfo.chunk) {
        return;
    }
    SetWaterHeight(blockInfo.worldIndex(), height, addNewOnly);
}

void WaterManager::SetWaterHeight(const Index& worldIndex, double height, bool addNewOnly) {
    std::unique_lock guard(lock);
    // try_emplace leaves an existing entry alone, so one lookup serves both cases. With 0.5
    // stored, 0.8 raises it and 0.3 changes nothing; with addNewOnly both leave 0.5.
    const auto [entry, added] = waterData.try_emplace(worldIndex.HashIndex(), height);
    if (!added && !addNewOnly && height > entry->second) {
        entry->second = height;
    }
}

double WaterManager::GetWaterHeight(const Index& worldIndex) const {
    std::shared_lock guard(lock);
    // find, not operator[]: the latter would insert a missing key while other readers share the
    // lock.
    const auto found = waterData.find(worldIndex.HashIndex());
    return found == waterData.end() ? 0.0 : found->second;
}

void WaterManager::EraseWaterHeight(const Index& worldIndex) {
    std::unique_lock guard(lock);
    waterData.erase(worldIndex.HashIndex());
}

size_t WaterManager::Count() const {
    std::shared_lock guard(lock);
    return waterData.size();
}

int64_t WaterManager::GetLong(int32_t lowBits, int32_t highBits) {
    // Both halves pass through uint32_t first, since widening a negative int32_t directly would
    // fill the upper 32 bits with ones. Low -2 with high 0 gives 4294967294, not -2.
    const uint64_t high = static_cast<uint64_t>(static_cast<uint32_t>(highBits)) << 32;
    return static_cast<int64_t>(high | static_cast<uint32_t>(lowBits));
}

std::vector<uint8_t> WaterManager::EncodeRecords() const {
    std::shared_lock guard(lock);
    std::vector<uint8_t> bytes;
    bytes.reserve(waterData.size() * RecordSize);
    for (const auto& [key, height] : waterData) {
        // Truncated toward zero: a reloaded height is never above the saved one.
        const auto stored = static_cast<int64_t>(height * HeightScale);
        const auto unsignedKey = static_cast<uint64_t>(key);
        const auto unsignedHeight = static_cast<uint64_t>(stored);
        PutWord(bytes, static_cast<uint32_t>(unsignedKey));
        PutWord(bytes, static_cast<uint32_t>(unsignedKey >> 32));
        PutWord(bytes, static_cast<uint32_t>(unsignedHeight));
        PutWord(bytes, static_cast<uint32_t>(unsignedHeight >> 32));
    }
    return bytes;
}

void WaterManager::DecodeRecords(const std::vector<uint8_t>& bytes) {
    const size_t whole = bytes.size() / RecordSize;
    if (bytes.size() % RecordSize != 0) {
        Engine::Log::Warning(
            fmt::format("{}: reading the water records: {} bytes at the end are no whole record; "
                        "they are ignored",
                        path, bytes.size() % RecordSize));
    }
    size_t clamped = 0;
    std::unique_lock guard(lock);
    for (size_t r = 0; r < whole; r++) {
        const size_t at = r * RecordSize;
        const int64_t key = GetLong(GetWord(bytes, at), GetWord(bytes, at + 4));
        const int64_t stored = GetLong(GetWord(bytes, at + 8), GetWord(bytes, at + 12));
        double height = static_cast<double>(stored) / HeightScale;
        // Flowing water has a height in (0, 1]; anything else is damage.
        if (!(height > 0.0) || height > 1.0) {
            // Stored 12000 reads as 1.2 and becomes 1.0; stored 0, which a saved height below
            // 0.0001 truncates to, becomes 0.0001.
            height = height > 1.0 ? 1.0 : SmallestHeight;
            clamped += 1;
        }
        // Plain assignment, not the raise-only rule: of two records with one key the later wins,
        // and entries the file does not name stay.
        waterData[key] = height;
    }
    if (clamped > 0) {
        Engine::Log::Warning(
            fmt::format("{}: reading the water records: {} heights outside (0, 1] were clamped",
                        path, clamped));
    }
}

void WaterManager::LoadWaterData() {
    if (path.empty()) {
        return;
    }
    std::optional<std::vector<uint8_t>> bytes = Engine::FileSystem::ReadFile(path);
    if (!bytes) {
        return;
    }
    DecodeRecords(*bytes);
}

bool WaterManager::SaveWaterData() const {
    if (path.empty()) {
        return true;
    }
    // The lock is held only while the bytes are built, so a slow disk write does not hold up users
    // of the map.
    const std::vector<uint8_t> bytes = EncodeRecords();
    return Engine::FileSystem::WriteFileAtomically(path, bytes);
}

}  // namespace Delvemark
