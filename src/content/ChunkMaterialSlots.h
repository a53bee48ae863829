#pragma once

#include <cstdint>

namespace Delvemark {

// The chunk materials, in the order of the chunk manager's `chunkMaterials`
// and so of every chunk mesh's sub-meshes. A block definition's
// `materialIndex` is one of these. Slot 1 is the fading twin of slot 0 that a
// new chunk's section renderers show in slot 0's place while they fade in;
// no block draws with it directly.
enum class ChunkMaterialSlot : int32_t {
    Opaque = 0,
    OpaqueFading = 1,
    Cutout = 2,  // plants, leaves, rails, ladders, torches: texels are either on or off
    Water = 3,   // still and flowing water, blended over what lies behind
    Count
};

constexpr int32_t ChunkMaterialCount = static_cast<int32_t>(ChunkMaterialSlot::Count);

}  // namespace Delvemark
