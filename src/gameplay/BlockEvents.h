#pragma once

#include "world/ChunkServices.h"

namespace Delvemark {

class Block;
class BlockEventHands;
class BlockInfo;

// The one who stands in a block: the player's motor, told when it swims or
// climbs.
class BlockOccupant {
public:
    virtual ~BlockOccupant() = default;
    virtual void SetIsSwimming(bool swimming) = 0;
    virtual void SetIsClimbing(bool climbing) = 0;
};

// The shared behaviour of blocks of one event type: how looking at a block
// and the mouse buttons turn into hits (button 0) and placements (button 1)
// with fixed repeat delays, and what happens when a block is placed,
// destroyed or changed. Subclasses (doors, chests, benches, furnaces,
// saplings, seeds, ladders) override parts of it. One object per event type
// serves every block of that type, so it keeps no data of its own; the
// timers below are shared by all of them.
//
// Main thread only.
class BlockEvents : public BlockBehaviour {
public:
    // ---- class-wide values
    static inline float BlockSelectorScale = 1.02f;
    // Real-time seconds of the last placement try, the last click, and the
    // last placement and hit that happened.
    static inline double lastTimePlaced = 0.0;
    static inline double lastTimeTriggeredClick = 0.0;
    static inline double placingTempTimer = 0.0;
    static inline double clickingTempTimer = 0.0;
    // A screen is open: no hits, no placements.
    static inline bool clickingDisabled = false;
    static inline bool debugLogs = false;
    // Not owned; none makes the input operations do nothing.
    static inline BlockEventHands* hands = nullptr;

    // Back to the state of a fresh game (the timers at 0, clicking allowed).
    static void ResetTimers();

    // ---- input (the block under the crosshair)
    virtual void CheckEvents(BlockInfo& blockInfo);
    virtual void OnMouseDown(int mouseButton, BlockInfo& blockInfo);
    virtual void OnMouseUp(int mouseButton, BlockInfo& blockInfo);
    virtual void OnMouseHold(int mouseButton, BlockInfo& blockInfo);
    virtual void OnLook(BlockInfo& blockInfo);

    // ---- block life
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
    void OnBlockDestroy(BlockInfo& blockInfo, const Block& block) override;
    void OnBlockChange(BlockInfo& blockInfo) override;
    // The occupant stepped into the cell, or stays in it.
    virtual void OnBlockEnter(BlockOccupant& occupant, BlockInfo& blockInfo);
    virtual void OnBlockStay(BlockOccupant& occupant, BlockInfo& blockInfo);

    static bool ReadyToPlaceAgain();
    static bool ReadyToClickAgain();
    static void PreventBlockPlacing() { lastTimePlaced = 0.0; }
    static void UpdateSelectedBlockVisuals(const BlockInfo& blockInfo);

private:
    static void PlaceFromLook(BlockInfo& blockInfo);
};

}  // namespace Delvemark
