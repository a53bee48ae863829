/*
 * Records the writes a decorator makes for one chunk and hands them back grouped by the chunk they
 * land in. Coordinates come in relative to the home chunk and may be negative or beyond its size;
 * floor division turns them into a chunk offset plus a local cell. Block and decoration writes
 * also go into a map that GetBlockType consults before the natural chunk, so later decisions see
 * earlier ones. Finish moves the list out, so it comes after the last write.
 */
#include "generation/FeatureRecorder.h"

#include <algorithm>

#include "framework/BrenMaths.h"
#include "generation/NaturalChunk.h"
#include "generation/NaturalSource.h"

using BrennixFramework::BrenMaths;

namespace Delvemark::Generators {

FeatureRecorder::FeatureRecorder(ChunkPlace place, int32_t chunkWidth, int32_t chunkHeight,
                                 NaturalSource& naturals)
    : place(place),
      origin{place.x * chunkWidth, place.row * chunkHeight, place.z * chunkWidth, place.row},
      width(chunkWidth),
      height(chunkHeight),
      naturals(naturals) {}

// Packs 21 bits of x, 22 of y and 21 of z into 64 bits without overlap. The casts to unsigned make
// the masks work on negatives: x = -1 becomes 0x1FFFFF, far from the small positive values. Cells
// would share a key only when 2^21 apart in x or z, or 2^22 in y.
uint64_t FeatureRecorder::CellKey(int32_t x, int32_t y, int32_t z) {
    // Local coordinates stay within a few chunks of the origin.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0x1FFFFFu)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(y) & 0x3FFFFFu) << 21) |
           (static_cast<uint64_t>(static_cast<uint32_t>(z) & 0x1FFFFFu) << 43);
}

BlockType FeatureRecorder::GetBlockType(int32_t x, int32_t y, int32_t z) {
    if (const auto found = written.find(CellKey(x, y, z)); found != written.end()) {
        return found->second;
    }
    // Floor rather than truncating division keeps negatives in the right chunk: with width 16, x =
    // -1 gives kx = -1 and local 15, where plain division would give chunk 0.
    const int32_t kx = BrenMaths::FloorDivide(x, width);
    const int32_t ky = BrenMaths::FloorDivide(y, height);
    const int32_t kz = BrenMaths::FloorDivide(z, width);
    const NaturalChunk* natural = naturals.Natural({place.x + kx, place.row + ky, place.z + kz});
    if (natural == nullptr || place.row + ky < 0) {
        return BlockType::Uncalculated;
    }
    return natural->At(x - kx * width, y - ky * height, z - kz * width);
}

void FeatureRecorder::Record(FeatureList::Write write, int32_t x, int32_t y, int32_t z) {
    recorded.push_back({write, x, y, z});
}

void FeatureRecorder::SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool, bool,
                               bool overwriteExisting, bool) {
    FeatureList::Write write;
    write.kind = FeatureList::Write::Kind::Block;
    write.Data(data);
    write.overwriteExisting = overwriteExisting;
    // As the chunk's write: without overwrite only empty cells take the block.
    if (overwriteExisting || GetBlockType(x, y, z) <= BlockType::Air) {
        written[CellKey(x, y, z)] = data;
    }
    // Recorded even when the cell looked occupied: the overwrite flag travels with the write, and
    // the map above serves only this recorder's own reads.
    Record(write, x, y, z);
}

void FeatureRecorder::SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) {
    FeatureList::Write write;
    write.kind = FeatureList::Write::Kind::Facing;
    write.Facing(direction);
    Record(write, x, y, z);
}

void FeatureRecorder::ReplaceBlock(int32_t x, int32_t y, int32_t z, BlockType from, BlockType to) {
    // Veins come last in a chunk's pass: nothing decides from them, so the
    // cell is judged only where the vein lands.
    FeatureList::Write write;
    write.kind = FeatureList::Write::Kind::Replace;
    write.Data(to);
    write.Replaced(from);
    Record(write, x, y, z);
}

const std::vector<Biomes::Biome*>& FeatureRecorder::Biomes() {
    // The result is a reference, so the empty answer needs storage that outlives the call.
    static const std::vector<Biomes::Biome*> none;
    const NaturalChunk* natural = naturals.Natural(place);
    return natural != nullptr ? natural->biomes : none;
}

void FeatureRecorder::PlaceDecoration(int32_t x, int32_t y, int32_t z, BlockType kind,
                                      Direction direction, const glm::vec3& offset, float scale,
                                      bool storePlacement) {
    FeatureList::Write write;
    write.kind = FeatureList::Write::Kind::Decoration;
    write.Data(kind);
    write.Facing(direction);
    write.storePlacement = storePlacement;
    if (storePlacement) {
        // The index is taken before the push, so it names the entry about to be added: the first
        // stored placement gets 0.
        write.placement = static_cast<int32_t>(list.placements.size());
        list.placements.push_back({offset, scale});
    }
    written[CellKey(x, y, z)] = kind;
    Record(write, x, y, z);
}

void FeatureRecorder::RequestHerd(int32_t x, int32_t y, int32_t z, AnimalTypes animal,
                                  int32_t size) {
    list.herds.push_back({x, y, z, animal, size});
}

FeatureList FeatureRecorder::Finish() {
    struct Aimed {
        ChunkPlace target;
        uint64_t key;
        size_t order;
    };
    std::vector<Aimed> aimed;
    aimed.reserve(recorded.size());
    for (size_t i = 0; i < recorded.size(); i++) {
        Recorded& entry = recorded[i];
        const int32_t kx = BrenMaths::FloorDivide(entry.x, width);
        const int32_t ky = BrenMaths::FloorDivide(entry.y, height);
        const int32_t kz = BrenMaths::FloorDivide(entry.z, width);
        // Now local to the chunk the write lands in, so within its width and height.
        entry.write.x = static_cast<uint16_t>(entry.x - kx * width);
        entry.write.y = static_cast<uint16_t>(entry.y - ky * height);
        entry.write.z = static_cast<uint16_t>(entry.z - kz * width);
        const ChunkPlace target{place.x + kx, place.row + ky, place.z + kz};
        aimed.push_back({target, target.Key(), i});
    }
    // Grouped by chunk, each group in the order the writes were made.
    std::stable_sort(aimed.begin(), aimed.end(),
                     [](const Aimed& a, const Aimed& b) { return a.key < b.key; });
    list.writes.reserve(aimed.size());
    for (const Aimed& entry : aimed) {
        // Equal places are adjacent after the sort, so a change of place opens a new range. Three
        // writes to one chunk and two to the next give [0, 3) and [3, 5).
        if (list.targets.empty() || !(list.targets.back().place == entry.target)) {
            const auto at = static_cast<uint32_t>(list.writes.size());
            list.targets.push_back({entry.target, at, at});
        }
        list.writes.push_back(recorded[entry.order].write);
        list.targets.back().end = static_cast<uint32_t>(list.writes.size());
    }
    recorded.clear();
    recorded.shrink_to_fit();
    list.targets.shrink_to_fit();
    list.placements.shrink_to_fit();
    // A member is not moved implicitly on return; without std::move the list would be copied.
    return std::move(list);
}

}  // namespace Delvemark::Generators
