#pragma once

#include <cmath>
#include <cstdint>

namespace Delvemark::Generators {

// One step of a tunnel, cavern or ravine: the centre and radii the carver drew
// and the cells of its origin chunk the step may reach. The carvers draw their
// steps; what happens to the cells a step takes (carving them, planning them
// for later, or counting them) is the writer's business.
//
// Coordinates are local to the chunk whose carver drew the step and may lie
// far outside it.
struct CarveStep {
    enum class Shape : uint8_t {
        // A tunnel or cavern: a flattened ellipsoid, rows walked downwards.
        Tunnel,
        // A ravine: a tall ellipse whose width follows the wall profile, rows walked upwards.
        Ravine,
    };
    Shape shape = Shape::Tunnel;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double radius = 1.0;
    double verticalRadius = 1.0;
    // Columns minX...maxX and minZ...maxZ, inclusive.
    int32_t minX = 0, maxX = -1;
    int32_t minZ = 0, maxZ = -1;
    // Tunnel: rows from firstRow down to, not including, endRow.
    // Ravine: rows from firstRow up to, not including, endRow.
    int32_t firstRow = 0;
    int32_t endRow = 0;
    // Ravines only: the origin chunk's lowest world height, the world's
    // height, the height ratio and the wall profile (one factor per world height).
    int32_t originY = 0;
    int32_t worldHeight = 0;
    double heightRatio = 1.0;
    const float* profile = nullptr;
    // Ravines only: which ravine of its carver the step belongs to, so a
    // planner keeps one copy of each profile.
    int32_t profileId = 0;

    // The lowest and highest local row the step may carve. A tunnel's shape
    // takes only rows less than its vertical radius from its height, which
    // the rows it walks (local, the height world-wide) often lie far from;
    // a block's margin keeps the rounding of the shape test inside.
    int32_t LowestRow() const {
        if (shape == Shape::Ravine) {
            return firstRow;
        }
        const auto nearest = static_cast<int32_t>(std::floor(y - verticalRadius)) - 1;
        return endRow + 1 > nearest ? endRow + 1 : nearest;
    }
    int32_t HighestRow() const {
        if (shape == Shape::Ravine) {
            return endRow - 1;
        }
        const auto farthest = static_cast<int32_t>(std::floor(y + verticalRadius)) + 1;
        return firstRow < farthest ? firstRow : farthest;
    }
};

// Whether the step's shape takes the cell in row `row` of a column whose
// squared distance from the centre, in radii, is `horizontal` (below 1).
inline bool ShapeTakes(const CarveStep& step, double horizontal, int32_t row) {
    if (step.shape == CarveStep::Shape::Tunnel) {
        // The vertical term compares the local row with the tunnel's height
        // unchanged (see the cave carver); the floor is flattened.
        const double dy = (static_cast<double>(row) - step.y) / step.verticalRadius;
        return dy > -0.7 && horizontal + dy * dy < 1.0;
    }
    const int32_t worldRow = row + step.originY;
    if (worldRow < 0 || worldRow >= step.worldHeight) {
        return false;
    }
    const double dv = (static_cast<double>(row) - step.y) / step.verticalRadius;
    return dv * dv / step.heightRatio + horizontal * static_cast<double>(step.profile[worldRow]) <
           1.0;
}

// A box of cells, local to the step's origin chunk, inclusive.
struct CellBox {
    int32_t minX, maxX, minY, maxY, minZ, maxZ;
};

// Whether cell (x, y, z) comes before cell (stopX, stopY, stopZ) in the order
// ForEachCarvedCell visits the step's cells.
inline bool ComesBefore(const CarveStep& step, int32_t x, int32_t y, int32_t z, int32_t stopX,
                        int32_t stopY, int32_t stopZ) {
    if (x != stopX) {
        return x < stopX;
    }
    if (z != stopZ) {
        return z < stopZ;
    }
    return step.shape == CarveStep::Shape::Tunnel ? y > stopY : y < stopY;
}

// visit(x, y, z) for every cell of the step inside `box`, with the same shape
// tests as ForEachCarvedCell (but in no particular order).
template <class Visit>
void ForEachCarvedCellIn(const CarveStep& step, const CellBox& box, Visit visit) {
    const int32_t firstX = step.minX > box.minX ? step.minX : box.minX;
    const int32_t lastX = step.maxX < box.maxX ? step.maxX : box.maxX;
    const int32_t firstZ = step.minZ > box.minZ ? step.minZ : box.minZ;
    const int32_t lastZ = step.maxZ < box.maxZ ? step.maxZ : box.maxZ;
    const int32_t lowRow = step.LowestRow() > box.minY ? step.LowestRow() : box.minY;
    const int32_t highRow = step.HighestRow() < box.maxY ? step.HighestRow() : box.maxY;
    for (int32_t bx = firstX; bx <= lastX; bx++) {
        const double dx = (static_cast<double>(bx) - step.x) / step.radius;
        for (int32_t bz = firstZ; bz <= lastZ; bz++) {
            const double dz = (static_cast<double>(bz) - step.z) / step.radius;
            const double horizontal = dx * dx + dz * dz;
            if (!(horizontal < 1.0)) {
                continue;
            }
            for (int32_t row = lowRow; row <= highRow; row++) {
                if (ShapeTakes(step, horizontal, row)) {
                    visit(bx, row, bz);
                }
            }
        }
    }
}

// visit(x, y, z) for every cell the step carves, in the order the carvers
// always took them (columns x-major, then rows); stops, returning false, when
// visit does. This order matters: a carve call ends at the first cell of sand
// or water, and the cells before it are carved. enterColumn(x, z) is called
// before the rows of every column inside the step's circle.
template <class EnterColumn, class Visit>
bool ForEachCarvedCell(const CarveStep& step, EnterColumn enterColumn, Visit visit) {
    const int32_t lowestRow = step.LowestRow();
    const int32_t highestRow = step.HighestRow();
    for (int32_t bx = step.minX; bx <= step.maxX; bx++) {
        const double dx = (static_cast<double>(bx) - step.x) / step.radius;
        for (int32_t bz = step.minZ; bz <= step.maxZ; bz++) {
            const double dz = (static_cast<double>(bz) - step.z) / step.radius;
            const double horizontal = dx * dx + dz * dz;
            if (!(horizontal < 1.0)) {
                continue;
            }
            enterColumn(bx, bz);
            if (step.shape == CarveStep::Shape::Tunnel) {
                for (int32_t row = highestRow; row >= lowestRow; row--) {
                    if (ShapeTakes(step, horizontal, row) && !visit(bx, row, bz)) {
                        return false;
                    }
                }
                continue;
            }
            for (int32_t row = step.firstRow; row < step.endRow; row++) {
                if (ShapeTakes(step, horizontal, row) && !visit(bx, row, bz)) {
                    return false;
                }
            }
        }
    }
    return true;
}

template <class Visit>
bool ForEachCarvedCell(const CarveStep& step, Visit visit) {
    return ForEachCarvedCell(
        step, [](int32_t, int32_t) {}, visit);
}

}  // namespace Delvemark::Generators
