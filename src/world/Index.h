#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "world/Direction.h"

namespace Delvemark {

// An integer triple: a block inside its chunk, a block in the world, a chunk
// inside its region or a region. Carries a cached hash used as map key.
class Index {
public:
    static constexpr int64_t HashMarker = INT64_MAX;

    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    // HashMarker means "not computed yet": every constructor and change of a
    // coordinate puts it back. A default-initialised index holds 0, which is
    // also the correct hash of (0, 0, 0). HashIndex() does not depend on it.
    int64_t hashIndex = 0;

    constexpr Index() = default;
    constexpr Index(int32_t x, int32_t y, int32_t z) : x(x), y(y), z(z), hashIndex(HashMarker) {}
    // Each component to the nearest integer, exact halves to the even neighbour.
    explicit Index(const glm::vec3& position);

    static const Index Invalid;

    // Always derived from the coordinates. Caching it in hashIndex on first
    // use would turn every read of an index shared between threads (a
    // chunk's own index) into a write, and a write to a coordinate field that
    // bypassed the setters could leave a stale key; the three operations cost
    // less than the test of the marker.
    constexpr int64_t HashIndex() const { return ComputeHash(); }
    // x ^ (y << 20) ^ (z << 40) over sign-extended coordinates, done in
    // unsigned arithmetic so that negative coordinates shift without undefined
    // behaviour; bits past bit 63 fall away.
    constexpr int64_t ComputeHash() const {
        const uint64_t ux = static_cast<uint64_t>(static_cast<int64_t>(x));
        const uint64_t uy = static_cast<uint64_t>(static_cast<int64_t>(y));
        const uint64_t uz = static_cast<uint64_t>(static_cast<int64_t>(z));
        return static_cast<int64_t>(ux ^ (uy << 20) ^ (uz << 40));
    }

    int32_t X() const { return x; }
    int32_t Y() const { return y; }
    int32_t Z() const { return z; }
    void SetX(int32_t value) {
        x = value;
        hashIndex = HashMarker;
    }
    void SetY(int32_t value) {
        y = value;
        hashIndex = HashMarker;
    }
    void SetZ(int32_t value) {
        z = value;
        hashIndex = HashMarker;
    }
    void ModifyX(int32_t change);
    void ModifyY(int32_t change);
    void ModifyZ(int32_t change);

    // x and z become their truncating remainders (sign of the dividend).
    // A maxValue of 0 leaves them unchanged (there is no remainder to take).
    void Clamp(int32_t maxValue);
    // x and z become their non-negative remainders (BrenMaths::NegativeMod).
    void NegativeClamp(int32_t maxValue);
    Index Clone() const { return Index(x, y, z); }

    // Coordinate sums wrap at the int32 range rather than overflow.
    Index GetAdjacentIndex(Direction direction, int32_t distance = 1) const;
    static Index GetAdjacentIndex(const Index& index, Direction direction);
    static Index GetAdjacentIndex(int32_t x, int32_t y, int32_t z, Direction direction,
                                  int32_t distance = 1);
    static Direction GetDirection(int32_t x, int32_t y, int32_t z);

    bool Equals(const Index& other) const { return *this == other; }
    bool InSameColumn(const Index& other) const;
    friend bool operator==(const Index& a, const Index& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    // Per coordinate, wrapping at the int32 range.
    friend Index operator+(const Index& a, const Index& b);
    friend Index operator-(const Index& a, const Index& b);
    // Vector components are truncated toward zero before they are added.
    friend Index operator+(const Index& a, const glm::vec3& b);
    friend Index operator-(const Index& a, const glm::vec3& b);

    glm::vec3 ToVector3() const;
    // "x,y,z"; part of region file names. Safe from any thread.
    std::string ToString() const;
    static Index FromString(std::string_view indexString);
};

inline constexpr Index Index::Invalid{INT32_MAX, INT32_MAX, INT32_MAX};

// A position with a number and an on/off flag (queued light-object requests).
struct IndexIntBool {
    Index index;
    int32_t number = 0;
    bool enabling = false;

    IndexIntBool() = default;
    IndexIntBool(const Index& index, int32_t number, bool enabling)
        : index(index), number(number), enabling(enabling) {}
    friend bool operator==(const IndexIntBool& a, const IndexIntBool& b) {
        return a.index == b.index && a.number == b.number && a.enabling == b.enabling;
    }
};

// A request to create the chunk at a region and chunk index.
struct ChunkSpawningData {
    Index regionIndex;
    Index chunkIndex;
    int32_t spawnPriority = 0;

    ChunkSpawningData() = default;
    ChunkSpawningData(const Index& regionIndex, const Index& chunkIndex, int32_t spawnPriority)
        : regionIndex(regionIndex), chunkIndex(chunkIndex), spawnPriority(spawnPriority) {}
    friend bool operator==(const ChunkSpawningData& a, const ChunkSpawningData& b) {
        return a.regionIndex == b.regionIndex && a.chunkIndex == b.chunkIndex &&
               a.spawnPriority == b.spawnPriority;
    }
};

}  // namespace Delvemark

template <>
struct std::hash<Delvemark::Index> {
    size_t operator()(const Delvemark::Index& index) const noexcept {
        return static_cast<size_t>(index.ComputeHash());
    }
};
