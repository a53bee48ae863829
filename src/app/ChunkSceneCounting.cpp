/*
 * Wraps a scene side factory so that creations and unloads are counted. The returned lambda bumps
 * `created` and hands out a wrapper, which bumps `unloaded` when its resources are destroyed and
 * forwards the fade calls. The counters are held by shared pointer in both places, so neither
 * depends on the other's lifetime.
 */
#include "app/ChunkSceneCounting.h"

#include <utility>

namespace Delvemark::App {
namespace {

// Passes everything on to the real scene side, if there is one.
class CountedSceneSide final : public ChunkSceneSide {
public:
    CountedSceneSide(std::unique_ptr<ChunkSceneSide> inner,
                     std::shared_ptr<std::atomic<uint64_t>> unloaded)
        : inner(std::move(inner)), unloaded(std::move(unloaded)) {}

    void DestroyResources() override {
        // Counted before the check on `inner`, so headless chunks count too. Relaxed order is
        // enough for a plain tally that publishes no other data.
        unloaded->fetch_add(1, std::memory_order_relaxed);
        if (inner) {
            inner->DestroyResources();
        }
    }
    bool HasFadeIn() const override { return inner && inner->HasFadeIn(); }
    void StartFadeIn() override {
        if (inner) {
            inner->StartFadeIn();
        }
    }
    void JumpFadeInToEnd() override {
        if (inner) {
            inner->JumpFadeInToEnd();
        }
    }
    void FinishedFading() override {
        if (inner) {
            inner->FinishedFading();
        }
    }

private:
    std::unique_ptr<ChunkSceneSide> inner;
    std::shared_ptr<std::atomic<uint64_t>> unloaded;
};

}  // namespace

SceneSideFactory CountingSceneSides(SceneSideFactory inner,
                                    std::shared_ptr<std::atomic<uint64_t>> created,
                                    std::shared_ptr<std::atomic<uint64_t>> unloaded) {
    return [inner = std::move(inner), created = std::move(created),
            unloaded = std::move(unloaded)](Chunk& chunk) -> std::unique_ptr<ChunkSceneSide> {
        created->fetch_add(1, std::memory_order_relaxed);
        // `unloaded` is copied, not moved, since the lambda runs again for the next chunk.
        return std::make_unique<CountedSceneSide>(inner ? inner(chunk) : nullptr, unloaded);
    };
}

}  // namespace Delvemark::App
