// Feeds arbitrary bytes to the building template reader, as a damaged or
// hostile resource would. A template the reader accepts must write back to
// the same bytes and must stamp only cells inside its space.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "generation/BlockWriter.h"
#include "generation/StructureData.h"

using namespace Delvemark;
using namespace Delvemark::StructureBuilding;

namespace {

// Checks that every stamped cell lies in the template's space around the origin.
class BoundsCheckingWriter final : public Generators::BlockWriter {
public:
    explicit BoundsCheckingWriter(const TemplateLayout& layout) : layout(layout) {}

    const Generators::ChunkOrigin& Origin() const override { return origin; }
    BlockType GetBlockType(int32_t, int32_t, int32_t) override { return BlockType::Air; }
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool, bool, bool,
                  bool) override {
        const auto type = static_cast<int32_t>(data);
        if (type < 2 || type > 80) {
            std::abort();
        }
        Check(x, y, z);
    }
    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) override {
        const auto value = static_cast<int32_t>(direction);
        if (value < 2 || value > 5) {
            std::abort();
        }
        Check(x, y, z);
    }

private:
    void Check(int32_t x, int32_t y, int32_t z) const {
        if (x < 0 || x >= layout.width || z < 0 || z >= layout.width || y < 0 ||
            y >= layout.height) {
            std::abort();
        }
    }

    TemplateLayout layout;
    Generators::ChunkOrigin origin;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);

    TemplateLayout layout{16, 32};
    std::string failure;
    const auto parsed = StructureTemplateFormat::Read(bytes, layout, failure);
    if (parsed && StructureTemplateFormat::Write(*parsed) != bytes) {
        std::abort();
    }

    StructureData structures;
    structures.layout = layout;
    structures.Initialise([&](const std::string&) { return std::optional(bytes); });
    if (structures.HasTemplate(Structures::VillageHouse) != parsed.has_value()) {
        std::abort();
    }
    BoundsCheckingWriter writer(layout);
    structures.LoadWithOffset(static_cast<int32_t>(Structures::VillageHouse), Index(0, 0, 0),
                              writer);
    return 0;
}
