#pragma once

namespace Delvemark {

// Marks the block writes the calling thread makes while world generation
// runs, so that a chunk can tell them from the player's (and water's, and
// behaviours') writes: only the latter close the chunk to generation.
class GenerationScope {
public:
    GenerationScope() : previous(active) { active = true; }
    ~GenerationScope() { active = previous; }
    GenerationScope(const GenerationScope&) = delete;
    GenerationScope& operator=(const GenerationScope&) = delete;

    static bool Active() { return active; }

private:
    static inline thread_local bool active = false;
    bool previous;
};

}  // namespace Delvemark
