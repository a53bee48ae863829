/*
 * Checks the game's sounds from the generated clips up to the call that plays one. First come the
 * clips themselves, with their length, loudness and pitch range, then which effect each block
 * uses, and last a real play through a frame loop into a recording device. Effects are numbered,
 * and the clip and both pitch lists share that number as their index. Playing works only between
 * the first frame after the effects are added and the loop's shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/BlockCatalogue.h"
#include "content/BlockSounds.h"
#include "content/GameSounds.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/Runtime.h"
#include "framework/AudioDatabase.h"
#include "framework/SoundEffectType.h"
#include "gameplay/BlockSounds.h"
#include "support/RecordingAudio.h"
#include "world/Block.h"
#include "world/BlockType.h"

namespace {

using Delvemark::BlockType;
using Delvemark::SoundEffectType;
using S = SoundEffectType;

TEST(GameSounds, EveryEffectIsAShortAudibleClipWithASanePitchRange) {
    const Delvemark::SoundEffectSet effects = Delvemark::BuildSoundEffects();
    const auto count = static_cast<size_t>(Delvemark::SoundEffectTypeCount);
    // The three lists are read with the same index below, so a short one has to stop the test
    // here.
    ASSERT_EQ(effects.clips.size(), count);
    ASSERT_EQ(effects.minPitchDeviations.size(), count);
    ASSERT_EQ(effects.maxPitchDeviations.size(), count);
    // None has a clip object that is empty, not a null pointer, so code that looks a clip up by
    // number needs no special case for it. The loop below therefore starts at 1.
    ASSERT_TRUE(effects.clips[0]);
    EXPECT_TRUE(effects.clips[0]->IsEmpty());  // None plays nothing
    for (size_t effect = 1; effect < count; effect++) {
        SCOPED_TRACE("sound effect " + std::to_string(effect));
        ASSERT_TRUE(effects.clips[effect]);
        const Engine::AudioClip& clip = *effects.clips[effect];
        EXPECT_GT(clip.length(), 0.05f);
        EXPECT_LE(clip.length(), 0.5f);
        int loudest = 0;
        for (int16_t sample : clip.sound().samples) {
            // Takes the size of negative samples as well. Widening to int first matters for
            // -32768, whose positive value does not fit in 16 bits.
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        // Audible, with headroom for several at once.
        EXPECT_GT(loudest, 32767 / 10);
        EXPECT_LE(loudest, 32767 * 8 / 10 + 1);
        // Ends in silence, so it never clicks off.
        EXPECT_EQ(clip.sound().samples.back(), 0);
        // The pitch is a factor, with 1 as the clip's own speed, so the range may go from half to
        // double speed.
        EXPECT_LE(effects.minPitchDeviations[effect], effects.maxPitchDeviations[effect]);
        EXPECT_GE(effects.minPitchDeviations[effect], 0.5f);
        EXPECT_LE(effects.maxPitchDeviations[effect], 2.0f);
    }
}

// The columns of the table below, in this order. The step sound is the odd one out: it comes from
// a separate list, not from the block definition.
struct BlockSoundCase {
    BlockType type;
    SoundEffectType hit, destroy, place, interaction, step;
};

TEST(GameSounds, BlocksSoundLikeTheirMaterial) {
    // One or more samples per material. The opened chest and the lit furnace are block types of
    // their own and must sound like the material they are made of. Water and Air have no sound in
    // any column.
    const BlockSoundCase cases[] = {
        {BlockType::Stone, S::HitStone, S::DestroyStone, S::PlaceStone, S::None, S::StepStone},
        {BlockType::Diamond, S::HitStone, S::DestroyStone, S::PlaceStone, S::None, S::StepStone},
        {BlockType::OakWood, S::HitWood, S::DestroyWood, S::PlaceWood, S::None, S::StepWood},
        {BlockType::Grass, S::HitDirt, S::DestroyDirt, S::PlaceDirt, S::None, S::StepDirt},
        {BlockType::Gravel, S::HitSand, S::DestroySand, S::PlaceSand, S::None, S::StepSand},
        {BlockType::OakLeaves, S::HitLeaves, S::DestroyLeaves, S::PlaceLeaves, S::None,
         S::StepLeaves},
        {BlockType::Ice, S::HitGlass, S::DestroyGlass, S::PlaceGlass, S::None, S::StepGlass},
        {BlockType::WoolColorRed, S::HitWool, S::DestroyWool, S::PlaceWool, S::None, S::StepWool},
        {BlockType::WoodenDoor, S::HitWood, S::DestroyWood, S::PlaceWood, S::DoorWood, S::StepWood},
        {BlockType::StoneDoor, S::HitStone, S::DestroyStone, S::PlaceStone, S::DoorStone,
         S::StepStone},
        {BlockType::OpenedOakChest, S::HitWood, S::DestroyWood, S::PlaceWood, S::ChestWood,
         S::StepWood},
        {BlockType::StoneChest, S::HitStone, S::DestroyStone, S::PlaceStone, S::ChestStone,
         S::StepStone},
        {BlockType::CraftingBench, S::HitWood, S::DestroyWood, S::PlaceWood, S::CraftingBenchUse,
         S::StepWood},
        {BlockType::FurnaceLit, S::HitStone, S::DestroyStone, S::PlaceStone, S::FurnaceUse,
         S::StepStone},
        {BlockType::Water, S::None, S::None, S::None, S::None, S::None},
        {BlockType::Air, S::None, S::None, S::None, S::None, S::None},
    };
    const std::vector<Delvemark::Block> blocks = Delvemark::BuildBlockCatalogue();
    const std::vector<SoundEffectType> steps = Delvemark::StepSoundsByBlock();
    // The step sounds are indexed by block number without a bounds check below, so a list of the
    // wrong length must stop the test here.
    ASSERT_EQ(steps.size(), static_cast<size_t>(Delvemark::BlockTypeCount));
    for (const BlockSoundCase& expected : cases) {
        SCOPED_TRACE("block type " + std::to_string(static_cast<int>(expected.type)));
        const Delvemark::Block& block = blocks.at(static_cast<size_t>(expected.type));
        EXPECT_EQ(block.onHitSound, expected.hit);
        EXPECT_EQ(block.onDestroySound, expected.destroy);
        EXPECT_EQ(block.onPlaceSound, expected.place);
        EXPECT_EQ(block.onInteractionSound, expected.interaction);
        EXPECT_EQ(steps[static_cast<size_t>(expected.type)], expected.step);
    }
}

TEST(GameSounds, EveryBlockThatCanBeStruckSounds) {
    for (const Delvemark::Block& block : Delvemark::BuildBlockCatalogue()) {
        // Skips what cannot be struck: empty types, the CheckNeighbour marker, and liquids. Water
        // is recognised by its event type, which covers more than one block type, and lava by its
        // own.
        const bool liquidOrNothing =
            Delvemark::IsEmptyBlockType(block.type) || block.type == BlockType::CheckNeighbour ||
            block.eventType == Delvemark::BlockEventType::Water || block.type == BlockType::Lava;
        if (liquidOrNothing) {
            continue;
        }
        SCOPED_TRACE("block type " + std::to_string(static_cast<int>(block.type)));
        // Only these three are required of every solid block. An interaction sound stays optional,
        // since a block such as Stone has none.
        EXPECT_NE(block.onHitSound, S::None);
        EXPECT_NE(block.onDestroySound, S::None);
        EXPECT_NE(block.onPlaceSound, S::None);
    }
}

// Block behaviours play through BlockSounds; the game's sound effects take
// those plays, each effect's own clip at its own pitch range, at the block.
TEST(GameSounds, BlockBehavioursPlayThroughTheSoundEffects) {
    // Declared before the runtime, which keeps a plain pointer to it. Locals are destroyed in
    // reverse order, so the loop and the runtime go first and the device outlives them.
    TestSupport::RecordingAudio device;
    Engine::Runtime runtime;
    runtime.audio = &device;
    Engine::FixedClock clock(1.0 / 60.0);
    Engine::FrameLoop loop(clock);
    const Delvemark::SoundEffectSet effects = Delvemark::BuildSoundEffects();
    Delvemark::AddSoundEffects(effects);
    // One frame has to run after the effects are added, because the clips reach the device during
    // it.
    loop.RunFrame();
    // Every clip is on the device before anything plays, None's empty one aside.
    EXPECT_EQ(device.bufferLengths.size(),
              static_cast<size_t>(Delvemark::SoundEffectTypeCount - 1));

    const glm::vec3 block(3.0f, 4.0f, 5.0f);
    Delvemark::BlockSounds::Play(S::DestroyGlass, block);
    ASSERT_EQ(device.plays.size(), 1u);
    const auto& play = device.plays[0];
    // Buffer numbers count from 1 and the recorded lengths from 0, so buffer 1 is entry 0. The
    // device keeps lengths only, so the clip is recognised by its number of samples.
    EXPECT_EQ(device.bufferLengths.at(play.buffer - 1),
              effects.clips[static_cast<size_t>(S::DestroyGlass)]->sound().samples.size());
    EXPECT_EQ(play.settings.position, block);
    // The pitch is checked against the effect's range, not one value, since any pitch within it is
    // valid.
    EXPECT_GE(play.settings.pitch,
              effects.minPitchDeviations[static_cast<size_t>(S::DestroyGlass)]);
    EXPECT_LE(play.settings.pitch,
              effects.maxPitchDeviations[static_cast<size_t>(S::DestroyGlass)]);
    // Shut down before the last play, to show that a block which still makes a sound while the
    // game closes is ignored. The count stays at the one play from before.
    loop.Shutdown();
    Delvemark::BlockSounds::Play(S::HitStone, block);  // no database: nothing, no crash
    EXPECT_EQ(device.plays.size(), 1u);
}

}  // namespace
