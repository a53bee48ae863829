#include "app/WorldSession.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "app/EnginePreferences.h"
#include "app/RenderedChunkSections.h"
#include "app/WorldHands.h"
#include "app/WorldItems.h"
#include "content/AnimalModels.h"
#include "content/AttachedObjects.h"
#include "content/BiomeLayerStack.h"
#include "content/BlockCatalogue.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/Decoration.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/CameraView.h"
#include "engine/DataFolders.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/ColliderEventsSender.h"
#include "gameplay/Herd.h"
#include "gameplay/HerdManager.h"
#include "gameplay/Player.h"
#include "gameplay/WaterEvents.h"
#include "generation/FeatureGenerator.h"
#include "generation/GenerationContext.h"
#include "items/Item.h"
#include "lighting/LightingManager.h"
#include "lighting/ObjectSpawningManager.h"
#include "lighting/TimeOfDayStore.h"
#include "lighting/Water.h"
#include "lighting/WaterManager.h"
#include "meshing/BlockRenderer.h"
#include "meshing/ChunkColliderSource.h"
#include "meshing/ChunkMeshBuilder.h"
#include "meshing/ChunkMeshCreator.h"
#include "persistence/BackgroundSaver.h"
#include "persistence/GameData.h"
#include "persistence/RegionData.h"
#include "persistence/SaveLoadChunks.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "screens/GameSettings.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkWorkers.h"
#include "world/RegionIndexing.h"
#include "world/Threading.h"
#include "world/WorldStreaming.h"

namespace Delvemark::App {
namespace {

constexpr const char* ChunkRangePreference = "DelvemarkChunkRange";
// The first frame has no duration of its own; it counts as one at 60 Hz.
constexpr double ShortestFrameSeconds = 1.0 / 60.0;

double SteadySeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double PreviousFrameSeconds() {
    return std::max(static_cast<double>(Engine::Time::unscaledDeltaTime()), ShortestFrameSeconds);
}

// The start values of a player saved where its eyes see from `pose`; the
// eyes sit `eyes` above the player's position.
void PlacePlayerStart(GameData& data, const StartPose& pose, const glm::vec3& eyes,
                      const ChunkManagerSettings& chunks) {
    data.PlaceStartAt(pose.position - eyes,
                      Engine::CameraMath::Forward(Engine::CameraMath::RotationFromEuler(
                          pose.pitchDegrees, pose.yawDegrees)),
                      chunks.chunkWidth, chunks.chunkHeight, chunks.regionSize);
}

}  // namespace

// The time of day kept in the world's save store. Outside the unnamed
// namespace because the world's state holds one.
class WorldTimeOfDayStore final : public TimeOfDayStore {
public:
    explicit WorldTimeOfDayStore(Saving& saving) : saving(saving) {}
    std::optional<float> GetSavedFloat(std::string_view key) override {
        if (!saving.HasKey(key)) {
            return std::nullopt;
        }
        return saving.GetFloat(key);
    }
    void SaveFloat(std::string_view key, float value) override { saving.SetFloat(key, value); }

private:
    Saving& saving;
};

std::atomic<WorldSession*> WorldSession::openWorld{nullptr};
std::atomic<bool> WorldSession::saveFailed{false};
std::atomic<bool> WorldSession::openRefused{false};

void WorldSession::ResetFailures() {
    saveFailed.store(false);
    openRefused.store(false);
}

ChunkManagerSettings WorldSessionSettings::GameChunkSettings() {
    ChunkManagerSettings chunks;
    chunks.startingAreaSize = 3;
    chunks.minSpawnHeight = -1;
    chunks.maxSpawnHeight = 2;
    return chunks;
}

// Everything of one open world, made in this order and torn down in the
// reverse one. The threads (workers, expansion) are stopped before any of
// it goes.
struct WorldSession::World {
    explicit World(const std::filesystem::path& dataFolder)
        : saving(dataFolder), timeOfDayStore(saving) {}

    Saving saving;
    WorldTimeOfDayStore timeOfDayStore;
    EnginePreferences preferences;
    GameData gameData;
    RegionData regionData;
    std::unique_ptr<SaveLoadChunks> saveLoadChunks;
    BlockDatabase blockDatabase;
    // Before the chunk manager, which drops items into it.
    WorldItems items;
    // The behaviours and falling blocks the chunk manager calls, and the
    // player's hands on the world.
    WorldHands hands;
    std::unique_ptr<Generators::GenerationContext> generation;
    std::unique_ptr<Generators::FeatureGenerator> features;
    LightingManager lighting;
    // Flowing water: its heights (read by the mesh worker) and its spreading.
    WaterManager waterHeights;
    Water water{waterHeights};
    BrennixFramework::Threading threading;
    std::unique_ptr<ChunkManager> manager;
    std::unique_ptr<ChunkWorkers> workers;
    std::unique_ptr<WorldStreaming> streaming;
    // Periodic saves: the writer, the play time since the last one, and the
    // chunks a save still has to file.
    BackgroundSaver saver;
    double secondsSinceSave = 0.0;
    bool filingChunks = false;
    std::vector<std::weak_ptr<Chunk>> chunksToFile;
    size_t nextChunkToFile = 0;
    std::vector<std::shared_ptr<Engine::Material>> chunkMaterials;
    // The chunks' colliders, queried in place by the world's physics.
    std::unique_ptr<Engine::PhysicsScene> physics;
    std::unique_ptr<ChunkColliderSource> colliders;
    // The block in the player's hand, drawn with the chunks' materials. It
    // reads light from the chunk manager, so it goes before the manager does.
    Engine::GameObject* heldBlock = nullptr;
    // The herds of the chunks: requested by generation and loading, made here.
    Engine::GameObject* herdsObject = nullptr;
    HerdManager* herds = nullptr;
    // The scene lights of light-giving blocks and the objects blocks carry.
    Engine::GameObject* blockObjectsObject = nullptr;
    ObjectSpawningManager* blockObjects = nullptr;
    std::unique_ptr<AttachedObjects> attachedObjects;
};

WorldSession::WorldSession() = default;

WorldSession::~WorldSession() {
    Leave(false);
}

double WorldSession::Now() const {
    return settings.realTime ? settings.realTime() : SteadySeconds();
}

void WorldSession::Start() {
    Open();
}

bool WorldSession::Open() {
    if (world) {
        return true;
    }
    if (!ClaimTheOpenWorld()) {
        return false;
    }
    openedAt = Now();
    enteredAt.reset();
    lastCounters = {};
    const std::filesystem::path dataFolder = settings.dataFolder.empty()
                                                 ? Engine::DataFolders::PersistentDataFolder()
                                                 : settings.dataFolder;
    world = std::make_unique<World>(dataFolder);
    World& w = *world;
    // A world that cannot be read or generated has been torn down by its step.
    if (!ReadTheSlot(w) || !PrepareGeneration(w)) {
        return false;
    }
    OpenChunkRecords(w, dataFolder);
    StartChunkManager(w);
    ConnectThePlayer(w);
    BeginTheStartingArea(w);
    return true;
}

// Only one world is open at a time, and only in a scene with a player.
bool WorldSession::ClaimTheOpenWorld() {
    WorldSession* expected = nullptr;
    if (!openWorld.compare_exchange_strong(expected, this)) {
        Engine::Log::Error("A world is still open; it must be left before another one opens");
        return false;
    }
    if (player == nullptr) {
        Engine::Log::Error("The game scene has no player; the world stays closed");
        openWorld.store(nullptr);
        return false;
    }
    return true;
}

bool WorldSession::ReadTheSlot(World& w) {
    // The slot and its start values. A world whose seed is lost stays closed
    // and untouched rather than becoming another world.
    w.saving.Start();
    if (!w.gameData.Start(w.saving, w.preferences)) {
        Engine::Log::Error(fmt::format("World {} stays closed", w.gameData.saveFileNumber));
        openRefused.store(true);
        TearDown();
        // Until the menu can show why, the game ends rather than sitting in
        // an empty scene.
        Engine::Application::Quit();
        return false;
    }
    return true;
}

bool WorldSession::PrepareGeneration(World& w) {
    const ChunkManagerSettings& chunks = settings.chunks;

    // The catalogue, the biome stack, the terrain generator with its carvers,
    // ores, trees and structures, and light.
    FillBlockDatabase(w.blockDatabase);
    w.blockDatabase.Start();
    w.generation = std::make_unique<Generators::GenerationContext>(
        w.gameData.Seed(), settings.world, chunks.chunkWidth, chunks.chunkHeight);
    Content::ConfigureWorldGeneration(w.generation->biomeManager);
    if (!w.generation->Initialise()) {
        Engine::Log::Error(fmt::format("World {} cannot be generated; it stays closed",
                                       w.gameData.saveFileNumber));
        TearDown();
        return false;
    }
    AddHerds(w);
    w.features = std::make_unique<Generators::FeatureGenerator>(*w.generation, w.herds);
    Content::ConfigureDecoration(*w.features);
    if (!settings.carving) {
        w.features->decorator.cavesEnabled = false;
        w.features->decorator.ravinesEnabled = false;
    }
    w.features->structures.Initialise(
        [](const std::string& path) { return Engine::Resources::Load(path + ".bytes"); });
    w.generation->terrain.AddPass(*w.features);
    w.generation->terrain.SetNaturalSource(w.features.get());
    const WorldSettings& layout = w.generation->settings;
    Engine::Camera* camera = Engine::Camera::Main();
    // A new world starts in the full light of the morning, its dawn behind it.
    w.lighting.startingTime = 0.25f * w.lighting.dayTimeDuration;
    w.lighting.Start(&w.timeOfDayStore,
                     camera ? camera->backgroundColor : Engine::Camera::DefaultSkyColour);
    w.gameData.FinishLoadingData(chunks.regionSize, layout.groundLevelChunkY);
    w.gameData.KeepStartInsideWorld(chunks.chunkWidth, chunks.chunkHeight, chunks.regionSize,
                                    layout.groundLevelChunkY);
    if (settings.startPose) {
        const bool eyesOnPlayer = camera != nullptr && player != nullptr &&
                                  camera->transform().parent() == &player->transform();
        PlacePlayerStart(w.gameData, *settings.startPose,
                         eyesOnPlayer ? camera->transform().localPosition() : glm::vec3(0.0f),
                         chunks);
    }
    // Only the showing of the player's chunk lets the player in, and a chunk
    // above the ground row may hold nothing and never be shown (a player who
    // left flying over the sea): the chunk of the ground row below, which
    // always holds the ground or the sea, stands in for it. The player stays
    // where it was.
    if (w.gameData.playerStartingChunk.y > layout.groundLevelChunkY) {
        w.gameData.playerStartingChunk.y = layout.groundLevelChunkY;
    }

    return true;
}

void WorldSession::OpenChunkRecords(World& w, const std::filesystem::path& dataFolder) {
    const ChunkManagerSettings& chunks = settings.chunks;
    // Chunk records of the slot.
    w.regionData.dataFolder = dataFolder;
    w.regionData.saveFileNumber = w.gameData.saveFileNumber;
    w.regionData.regionSize = chunks.regionSize;
    w.regionData.chunkCells = chunks.chunkWidth * chunks.chunkHeight * chunks.chunkWidth;
    w.regionData.chunkHeight = chunks.chunkHeight;
    w.regionData.Start();
    // A save cut short by a crash leaves its temporary file beside the
    // intact old one; nothing will finish it.
    const SlotPaths paths = SlotPaths::For(dataFolder, w.gameData.saveFileNumber);
    for (const std::filesystem::path& folder :
         {dataFolder, paths.worldsFolder, paths.worldFolder}) {
        Engine::FileSystem::RemoveAbandonedTemporaryFiles(folder);
    }
    w.saveLoadChunks = std::make_unique<SaveLoadChunks>(w.regionData, w.herds);
    w.saveLoadChunks->Start();
    w.waterHeights.Start(paths.worldFolder / WaterManager::WaterFileName);
}

void WorldSession::StartChunkManager(World& w) {
    const ChunkManagerSettings& chunks = settings.chunks;
    const WorldSettings& layout = w.generation->settings;
    // The chunk manager and its threads.
    w.threading.Start();
    ChunkServices services;
    services.terrain = settings.terrain ? settings.terrain.get()
                                        : static_cast<TerrainGeneration*>(&w.generation->terrain);
    services.storage = w.saveLoadChunks.get();
    services.player = player;
    services.threadedRandom = &w.generation->threadedRandom;
    services.lighting = &w.lighting;
    services.pickUps = &w.items.database;
    services.behaviours = &w.hands.behaviours;
    services.fallingBlocks = &w.hands.falling;
    services.water = &w.water;
    WaterEvents::flow = &w.water;
    Engine::GameObject& blockObjects = Engine::GameObject::Create("Block Lights");
    w.blockObjectsObject = &blockObjects;
    w.blockObjects = &blockObjects.AddComponent<ObjectSpawningManager>();
    services.objects = w.blockObjects;
    services.createMeshBuilder = [heights = &w.waterHeights, objects = w.blockObjects](
                                     ChunkManager& manager, bool instant) {
        MeshingServices meshing;
        meshing.water = heights;
        meshing.objects = objects;
        return ChunkMeshBuilder::Create(manager, instant, meshing);
    };
    // The same scene side with or without a window: the meshes are made
    // either way, only a window draws them.
    ChunkMeshCreator::materialCount = ChunkMaterialCount;
    w.chunkMaterials = ChunkMaterials::Create(BlockTextures::Create());
    services.createSceneSide = MakeRenderedSceneSides(chunks.meshCount, w.chunkMaterials);
    w.manager = std::make_unique<ChunkManager>(chunks, services);
    std::optional<int32_t> viewDistance = settings.viewDistance;
    if (!viewDistance && Engine::PlayerPrefs::HasKey(ChunkRangePreference)) {
        viewDistance =
            Screens::UsableViewDistance(Engine::PlayerPrefs::GetInt(ChunkRangePreference));
    }
    w.manager->Start(viewDistance);
    w.herds->surroundings->chunks = w.manager.get();
    w.blockObjects->chunks = w.manager.get();
    w.attachedObjects =
        std::make_unique<AttachedObjects>(w.blockDatabase, w.manager.get(), w.chunkMaterials);
    w.blockObjects->objectTemplates = [objects = w.attachedObjects.get()](const std::string& name) {
        return objects->Create(name);
    };
    w.herds->animalTemplates = [&w](AnimalTypes type) {
        return AnimalModels::Create(type, w.blockDatabase, w.chunkMaterials);
    };
    w.herds->surroundings->dropItem =
        [manager = w.manager.get()](Enums::ItemType type, int32_t count, const glm::vec3& at) {
            manager->services.pickUps->SpawnPickUp(type, BlockType::Uncalculated, count, at, true);
        };
    w.items.AttachChunks(*w.manager);
    w.features->FitCachesTo(w.manager->MaxSpawnRange() + w.manager->unloadExtraRange);
    Engine::RenderSettings::Current().FogForViewDistance(
        static_cast<float>(w.manager->MaxSpawnRange() * chunks.chunkWidth));
    w.workers = std::make_unique<ChunkWorkers>(*w.manager, w.threading);
    StreamingSettings streamingSettings;
    streamingSettings.groundLevelChunkY = layout.groundLevelChunkY;
    streamingSettings.cavesLevel = static_cast<float>(layout.cavesLevel);
    streamingSettings.terrainTop = static_cast<float>(layout.seaLevel + layout.maxTerrainHeight);
    w.streaming = std::make_unique<WorldStreaming>(*w.manager, *w.workers, w.threading,
                                                   streamingSettings, [this] { return Now(); });
    w.regionData.saveAllChunks = [streaming = w.streaming.get()] { streaming->SaveAllChunks(); };
}

void WorldSession::ConnectThePlayer(World& w) {
    const ChunkManagerSettings& chunks = settings.chunks;
    const WorldSettings& layout = w.generation->settings;
    // The player: over its starting chunk when the world is new, entering
    // once enough of the starting area is shown.
    PlayerWorld links;
    links.chunkManager = w.manager.get();
    links.gameData = &w.gameData;
    links.worldSettings = &layout;
    links.saving = &w.saving;
    links.startFlying = settings.startPose.has_value();
    links.canSpawnIntoWorld = [streaming = w.streaming.get()] {
        return streaming->CanSpawnIntoWorld();
    };
    links.startExpandingWorld = [streaming = w.streaming.get()] {
        streaming->StartExpandingWorld();
    };
    player->world = links;
    w.items.playerPosition = [player = player] { return player->Position(); };
    // A dropped item is a small copy of its block or item model.
    w.items.dressDrop = [&w](Item& item) {
        item.transform().SetLocalScale(glm::vec3(0.25f));
        auto& renderer = item.gameObject().AddComponent<Engine::MeshRenderer>();
        renderer.materials = w.chunkMaterials;
        auto& model = item.gameObject().AddComponent<BlockRenderer>(*w.manager, w.blockDatabase);
        model.itemType = item.type;
        model.blockType = item.subType;
        model.Create();
    };
    w.items.Start(w.saving, w.gameData.newSaveFile, w.gameData.worldSeed);
    AddHeldBlock(w);
    w.hands.Start(*w.manager, w.blockDatabase, w.items.database, w.features->trees, *player,
                  w.chunkMaterials);
    w.hands.hands.crafting = &w.items.crafting;
    w.hands.hands.furnaces = &w.items.furnaces;
    w.hands.hands.chests = &w.items.chests;
    w.physics = std::make_unique<Engine::PhysicsScene>();
    w.colliders = std::make_unique<ChunkColliderSource>(*w.manager);
    w.physics->AddSource(*w.colliders);
    if (auto* sender = player->gameObject().GetComponent<ColliderEventsSender>()) {
        sender->chunkManager = w.manager.get();
    }
    player->onEnteredWorld = [this, slot = w.gameData.saveFileNumber] {
        enteredAt = Now();
        Engine::Log::Info(fmt::format("The player entered world {}", slot));
    };
    if (w.gameData.newSaveFile) {
        const Index& region = w.gameData.playerStartingRegion;
        const Index& chunk = w.gameData.playerStartingChunk;
        // The block column in the middle of the chunk.
        const auto centre = [&](int32_t regionCoordinate, int32_t chunkCoordinate) {
            const int64_t column = FirstBlockOfChunk(regionCoordinate, chunkCoordinate,
                                                     chunks.regionSize, chunks.chunkWidth) +
                                   chunks.chunkWidth / 2;
            return static_cast<float>(column);
        };
        player->transform().SetPosition(
            glm::vec3(centre(region.x, chunk.x), 0.0f, centre(region.z, chunk.z)));
    }
}

void WorldSession::BeginTheStartingArea(World& w) {
    const ChunkManagerSettings& chunks = settings.chunks;
    // The start region, then the starting area over the next frames.
    w.regionData.LoadRegion(WorldStreaming::StartingRegion(w.gameData.playerStartingPosition,
                                                           chunks.chunkWidth, chunks.regionSize));
    w.streaming->GenerateStartingArea(w.gameData.playerStartingRegion,
                                      w.gameData.playerStartingChunk, PreviousFrameSeconds());
    Engine::Log::Info(fmt::format("Opened world {} with seed {}", w.gameData.saveFileNumber,
                                  w.gameData.worldSeed));
}

void WorldSession::AddHerds(World& w) {
    Engine::GameObject& object = Engine::GameObject::Create("Herds");
    w.herdsObject = &object;
    w.herds = &object.AddComponent<HerdManager>();
    w.herds->worldSeed = w.gameData.worldSeed;
    w.herds->surroundings->playerPosition = [this] {
        return player != nullptr ? player->Position() : glm::vec3(1e9f);
    };
}

// Lower right in the view, in front of the player's eyes.
void WorldSession::AddHeldBlock(World& w) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr || player == nullptr) {
        return;
    }
    Engine::GameObject& held = Engine::GameObject::Create("Held Block", &camera->transform());
    held.transform().SetLocalPosition(glm::vec3(0.45f, -0.38f, 0.8f));
    held.transform().SetLocalScale(glm::vec3(0.3f));
    auto& renderer = held.AddComponent<Engine::MeshRenderer>();
    renderer.materials = w.chunkMaterials;
    player->currentBlockVisuals = &held.AddComponent<BlockRenderer>(*w.manager, w.blockDatabase);
    held.SetActive(false);
    w.heldBlock = &held;
}

void WorldSession::Update() {
    if (!world) {
        return;
    }
    World& w = *world;
    w.threading.Update();
    w.lighting.Update(Engine::Time::deltaTime());
    Engine::Shader::SetGlobalFloat(LightingManager::TimeOfDayShaderGlobal, w.lighting.TimeOfDay());
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        camera->backgroundColor = w.lighting.SkyColour();
    }
    if (w.streaming->MakingStartingArea()) {
        w.streaming->GenerateStartingAreaStep();
    }
    std::optional<PlayerPose> pose;
    if (player != nullptr && player->isActiveAndEnabled()) {
        pose = PlayerPose{player->Position(), player->Forward(), player->Right()};
    }
    w.streaming->Update(pose ? &*pose : nullptr, PreviousFrameSeconds());
    w.items.Update();
    if (player != nullptr) {
        w.hands.Update(*player);
    }
    w.water.RunDueSpreads(Engine::Time::timeAsDouble());
    w.waterHeights.Update(Engine::Time::deltaTime());

    if (w.filingChunks) {
        if (FileChangedChunks(settings.saveFrameBudgetSeconds)) {
            HandOverBackgroundSave();
        }
    } else if (settings.saveIntervalSeconds > 0.0 && enteredAt) {
        w.secondsSinceSave += static_cast<double>(Engine::Time::unscaledDeltaTime());
        if (w.secondsSinceSave >= settings.saveIntervalSeconds) {
            BeginBackgroundSave();
        }
    }
}

void WorldSession::OnApplicationPause(bool paused) {
    if (world) {
        world->threading.OnApplicationPause(paused);
        // The system may end a paused game without another word.
        if (paused) {
            SaveInBackground();
        }
    }
}

void WorldSession::OnApplicationFocus(bool focused) {
    if (world) {
        world->threading.OnApplicationFocus(focused);
        if (!focused) {
            SaveInBackground();
        }
    }
}

void WorldSession::SaveInBackground() {
    if (!world || !world->manager) {
        return;
    }
    if (!world->filingChunks) {
        BeginBackgroundSave();
    }
    FileChangedChunks(std::nullopt);
    HandOverBackgroundSave();
}

void WorldSession::BeginBackgroundSave() {
    World& w = *world;
    w.secondsSinceSave = 0.0;
    w.filingChunks = true;
    w.chunksToFile.clear();
    for (const std::shared_ptr<Chunk>& chunk : w.manager->AllChunks()) {
        w.chunksToFile.push_back(chunk);
    }
    w.nextChunkToFile = 0;
}

bool WorldSession::FileChangedChunks(std::optional<double> budget) {
    World& w = *world;
    const auto start = std::chrono::steady_clock::now();
    ChunkStorage& storage = *w.saveLoadChunks;
    for (; w.nextChunkToFile < w.chunksToFile.size(); w.nextChunkToFile++) {
        if (budget &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                *budget) {
            return false;
        }
        const std::shared_ptr<Chunk> chunk = w.chunksToFile[w.nextChunkToFile].lock();
        // A chunk still being generated has nothing whole to save yet.
        if (!chunk || chunk->IsRemoved() || chunk->pipeline.TerrainNeedsGenerated() ||
            !chunk->pipeline.NeedsSaved()) {
            continue;
        }
        // The record is a copy made here, while no worker can be writing the
        // chunk's own pass; a chunk a worker is busy with keeps its unsaved
        // mark and goes with the next save. The mark is cleared before the
        // copy, so a change that lands meanwhile marks it again.
        std::unique_lock busy(chunk->workerLock, std::try_to_lock);
        if (busy.owns_lock() && chunk->pipeline.TakeUnsaved()) {
            storage.Save(*chunk);
        }
    }
    w.chunksToFile.clear();
    return true;
}

void WorldSession::HandOverBackgroundSave() {
    World& w = *world;
    w.filingChunks = false;
    if (player != nullptr) {
        player->SavePlayerState(w.saving);
    }
    w.items.Save(w.saving);
    w.lighting.SaveTimeOfDay(w.timeOfDayStore);
    w.waterHeights.SaveWaterData();
    w.saver.Hand(
        BackgroundSaver::Job{w.gameData.saveFileNumber, &w.regionData, w.saving.TakeSnapshot()});
}

uint64_t WorldSession::BackgroundSavesWritten() const {
    return world ? world->saver.JobsWritten() : 0;
}

uint64_t WorldSession::BackgroundSavesFailed() const {
    return world ? world->saver.JobsFailed() : 0;
}

float WorldSession::StartingAreaProgress() const {
    if (!world || !world->manager) {
        return 0.0f;
    }
    if (player != nullptr && player->IsInControl()) {
        return 1.0f;
    }
    const ChunkManager& manager = *world->manager;
    const float needed =
        static_cast<float>(manager.startingAreaSize) * static_cast<float>(manager.startingAreaSize);
    if (!(needed > 0.0f)) {
        return 1.0f;
    }
    return std::min(1.0f, static_cast<float>(manager.chunksSpawned.load()) / needed);
}

void WorldSession::ForgetSaveFailure() {
    saveFailed.store(false);
}

void WorldSession::OnApplicationQuit() {
    Leave(true);
}

void WorldSession::OnDestroy() {
    Leave(false);
}

void WorldSession::Leave(bool quitting) {
    if (!world) {
        return;
    }
    StopWorldThreads(quitting);
    SaveWorld(quitting);
    TearDown();
}

void WorldSession::StopWorldThreads(bool quitting) {
    if (!world) {
        return;
    }
    World& w = *world;
    // No thread of the world may run while it is saved and torn down. A
    // background save being written finishes first; the save on leaving
    // holds everything a waiting one would have.
    w.saver.Stop();
    w.filingChunks = false;
    w.chunksToFile.clear();
    w.streaming->StopExpandingWorld();
    w.workers->Stop();
    if (quitting) {
        w.threading.OnApplicationQuit();
    } else {
        w.threading.AbortRunningThreads();
    }
}

bool WorldSession::SaveWorld(bool quitting) {
    if (!world) {
        return true;
    }
    World& w = *world;
    if (w.workers->Running() || w.threading.StartedThreadCount() > 0 || w.saver.Running()) {
        StopWorldThreads(quitting);
    }
    // The player's keys (whenever the world is saved, so that leaving for
    // the menu keeps them too), the time of day (on quit), the regions with
    // every chunk that has unsaved changes, the slot's store, which also
    // records the slot's play time in the shared file.
    if (player != nullptr) {
        player->SavePlayerState(w.saving);
    }
    w.items.Save(w.saving);
    if (quitting) {
        w.lighting.SaveTimeOfDay(w.timeOfDayStore);
    }
    savedWithThreadsRunning =
        w.workers->Running() || w.threading.StartedThreadCount() > 0 || w.saver.Running();
    if (savedWithThreadsRunning) {
        Engine::Log::Error(fmt::format("World {} is being saved while its threads still run",
                                       w.gameData.saveFileNumber));
    }
    const int32_t slot = w.gameData.saveFileNumber;
    if (w.regionData.saveAllChunks) {
        w.regionData.saveAllChunks();
    }
    const RegionsWritten regions = w.regionData.WriteRegions();
    for (const Index& region : regions.keptUnread) {
        Engine::Log::Warning(fmt::format(
            "Region file {} was not written: it could not be read, and what it holds is kept "
            "rather than the chunks generated without it",
            w.regionData.Describe(region)));
    }
    std::string failure;
    if (!regions.AllWritten()) {
        failure = regions.failures.front();
        if (regions.failures.size() > 1) {
            failure += fmt::format(" (and {} more region files)", regions.failures.size() - 1);
        }
        failure += "; the save file is left as it was, so that it still matches the regions";
    } else if (const Engine::FileWrite store = w.saving.SaveAndRecordPlayTime(); !store.written) {
        failure = store.failure;
    } else if (!w.waterHeights.SaveWaterData()) {
        failure = fmt::format("{}: writing the water heights", w.waterHeights.GetPath());
    }
    if (!failure.empty()) {
        lastSaveFailure = fmt::format("Could not save world {}: {}", slot, failure);
        Engine::Log::Error(lastSaveFailure);
        saveFailed.store(true);
        return false;
    }
    Engine::Log::Info(fmt::format("Saved world {}", slot));
    return true;
}

void WorldSession::TearDown() {
    if (!world) {
        return;
    }
    lastCounters = Counters();
    World& w = *world;
    // The scene may already have destroyed the herds' and the lights'
    // objects (a scene being unloaded): only live ones are touched, and the
    // chunks stop calling them before any goes.
    if (w.herds != nullptr && HerdManager::Instance != w.herds) {
        w.herds = nullptr;
        w.herdsObject = nullptr;
    }
    if (w.blockObjects != nullptr && ObjectSpawningManager::Instance != w.blockObjects) {
        w.blockObjects = nullptr;
        w.blockObjectsObject = nullptr;
    }
    if (WaterEvents::flow == &w.water) {
        WaterEvents::flow = nullptr;
    }
    if (w.manager) {
        w.manager->services.objects = nullptr;
        w.manager->services.WithDefaults();
    }
    if (w.streaming) {
        w.streaming->Reset();
    }
    w.hands.TearDown();
    if (player != nullptr) {
        player->world = PlayerWorld{};
        player->onEnteredWorld = nullptr;
        player->currentBlockVisuals = nullptr;
    }
    if (w.heldBlock != nullptr) {
        Engine::DestroyImmediate(*w.heldBlock);
        w.heldBlock = nullptr;
    }
    // The animals may outlive the world by a frame: they find no ground.
    if (w.herds != nullptr) {
        w.herds->surroundings->chunks = nullptr;
        w.herds->surroundings->playerPosition = nullptr;
        w.herds->surroundings->dropItem = nullptr;
        if (w.manager) {
            for (const std::shared_ptr<Chunk>& chunk : w.manager->AllChunks()) {
                for (const std::shared_ptr<ChunkHerd>& herd : chunk->Herds()) {
                    herd->ChunkRemoved();
                }
            }
        }
        Engine::Destroy(*w.herdsObject);
        w.herds = nullptr;
        w.herdsObject = nullptr;
    }
    if (w.attachedObjects) {
        w.attachedObjects->Detach();
    }
    if (w.blockObjects != nullptr) {
        w.blockObjects->chunks = nullptr;
        w.blockObjects->objectTemplates = nullptr;
        Engine::Destroy(*w.blockObjectsObject);
        w.blockObjects = nullptr;
        w.blockObjectsObject = nullptr;
    }
    w.items.database.RemoveDrops();
    if (player != nullptr) {
        if (auto* sender = player->gameObject().GetComponent<ColliderEventsSender>()) {
            sender->chunkManager = nullptr;
        }
    }
    if (w.physics) {
        w.physics->RemoveSource(*w.colliders);
    }
    w.colliders.reset();
    w.physics.reset();
    if (BlockDatabase::Instance == &w.blockDatabase) {
        BlockDatabase::Instance = nullptr;
    }
    if (LightingManager::Instance == &w.lighting) {
        LightingManager::Instance = nullptr;
    }
    world.reset();
    WorldSession* self = this;
    openWorld.compare_exchange_strong(self, nullptr);
}

ChunkManager* WorldSession::Manager() const {
    return world ? world->manager.get() : nullptr;
}

ChunkWorkers* WorldSession::Workers() const {
    return world ? world->workers.get() : nullptr;
}

WorldStreaming* WorldSession::Streaming() const {
    return world ? world->streaming.get() : nullptr;
}

bool WorldSession::MakingChunks() const {
    const WorldStreaming* streaming = Streaming();
    return streaming != nullptr && streaming->BusyWithChunks();
}

const Generators::FeatureGenerator* WorldSession::Features() const {
    return world ? world->features.get() : nullptr;
}

WaterManager* WorldSession::WaterHeights() const {
    return world ? &world->waterHeights : nullptr;
}

Water* WorldSession::WaterFlow() const {
    return world ? &world->water : nullptr;
}

ObjectSpawningManager* WorldSession::BlockObjects() const {
    return world ? world->blockObjects : nullptr;
}

HerdManager* WorldSession::Herds() const {
    return world ? world->herds : nullptr;
}

GameData* WorldSession::Data() const {
    return world ? &world->gameData : nullptr;
}

BrennixFramework::Threading* WorldSession::Threads() const {
    return world ? &world->threading : nullptr;
}

const WorldSettings* WorldSession::Layout() const {
    return world && world->generation ? &world->generation->settings : nullptr;
}

WorldCounters WorldSession::Counters() const {
    if (!world) {
        return lastCounters;
    }
    WorldCounters counters;
    if (!world->manager) {
        return counters;
    }
    counters.created = world->manager->chunksCreated.load();
    counters.unloaded = world->manager->chunksRemoved.load();
    const ChunkWorkers& workers = *world->workers;
    counters.generated = workers.Counters(ChunkQueueKind::Generation).itemsDone;
    counters.lit = workers.Counters(ChunkQueueKind::Lighting).itemsDone;
    counters.meshed = workers.Counters(ChunkQueueKind::MeshCalculation).itemsDone;
    counters.shown = static_cast<uint64_t>(world->manager->chunksSpawned.load());
    counters.loaded = world->manager->ChunkCount();
    return counters;
}

std::optional<double> WorldSession::SecondsToEntry() const {
    if (!openedAt || !enteredAt) {
        return std::nullopt;
    }
    return *enteredAt - *openedAt;
}

double WorldSession::SecondsOpen() const {
    return openedAt ? Now() - *openedAt : 0.0;
}

}  // namespace Delvemark::App
