#pragma once

namespace Delvemark {

// Where the main thread's share of the chunk pipeline went since the world
// opened, in seconds. The kinds do not overlap: together they are the time
// of the streaming update.
struct MainThreadTimes {
    // Making chunk objects: the starting area and the chunks the
    // world-expansion thread asked for.
    double creationSeconds = 0.0;
    // The build queue's own work: taking entries, checking and requeueing them.
    double buildQueueSeconds = 0.0;
    // Handing calculated meshes to the engine.
    double handOverSeconds = 0.0;
    // Finding chunks beyond the unload range and removing them.
    double unloadingSeconds = 0.0;
};

}  // namespace Delvemark
