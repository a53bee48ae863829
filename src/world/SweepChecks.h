#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "world/Index.h"

namespace Delvemark {

// The chunks one sweep of the world-expansion scan has checked already, and
// at what priority. The scan's fans overlap: each column is met several
// times, each time with its four side neighbours, and a check again at a
// priority no more urgent than before can change nothing (the chunk is
// asked for already, or already as urgent). Remembering them in a grid
// around the player spares those checks their trip through the chunk table.
class SweepChecks {
public:
    // Forgets every check; the grid covers `reach` columns around x,z.
    void Reset(int32_t centreX, int32_t centreZ, int32_t reach) {
        firstX = centreX - reach;
        firstZ = centreZ - reach;
        side = 2 * reach + 1;
        rowsInUse = 0;
    }

    // True when `index` was checked this sweep at `priority` or a more
    // urgent one, noting nothing.
    bool WasChecked(const Index& index, int32_t priority) const {
        const int32_t x = index.x - firstX;
        const int32_t z = index.z - firstZ;
        if (x < 0 || z < 0 || x >= side || z >= side) {
            return false;
        }
        for (size_t i = 0; i < rowsInUse; i++) {
            if (rows[i].y == index.y) {
                return rows[i].best[static_cast<size_t>(x + z * side)] <= priority;
            }
        }
        return false;
    }

    // True when `index` was checked this sweep at `priority` or a more
    // urgent one; otherwise notes it as checked at `priority`.
    bool CheckedAlready(const Index& index, int32_t priority) {
        const int32_t x = index.x - firstX;
        const int32_t z = index.z - firstZ;
        if (x < 0 || z < 0 || x >= side || z >= side) {
            return false;  // outside the grid: always checked in full
        }
        int32_t& best = RowCells(index.y)[static_cast<size_t>(x + z * side)];
        if (best <= priority) {
            return true;
        }
        best = priority;
        return false;
    }

private:
    static constexpr int32_t Unchecked = std::numeric_limits<int32_t>::max();

    struct Row {
        int32_t y = 0;
        std::vector<int32_t> best;
    };

    // The grid of row y, kept from sweep to sweep so a sweep allocates nothing.
    std::vector<int32_t>& RowCells(int32_t y) {
        for (size_t i = 0; i < rowsInUse; i++) {
            if (rows[i].y == y) {
                return rows[i].best;
            }
        }
        if (rowsInUse == rows.size()) {
            rows.emplace_back();
        }
        Row& row = rows[rowsInUse++];
        row.y = y;
        row.best.assign(static_cast<size_t>(side) * static_cast<size_t>(side), Unchecked);
        return row.best;
    }

    int32_t firstX = 0;
    int32_t firstZ = 0;
    int32_t side = 0;
    std::vector<Row> rows;  // a few rows a sweep
    size_t rowsInUse = 0;
};

}  // namespace Delvemark
