#include <csignal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/GameRunner.h"

int main(int argc, char** argv) {
    // A reader that goes away (delvemark ... | head -1) and a file size limit
    // (ulimit -f) make writes fail, which the game reports and survives;
    // their signals would end it before the world is saved.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
    // Each worker thread would otherwise get a heap of its own, and the
    // storage the pipeline frees (mesh lists after hand-over, generation
    // caches) would sit idle in five of them; two heaps keep the threads
    // from waiting on each other and hold about 20 MiB less at view 24.
    mallopt(M_ARENA_MAX, 2);
#endif
    return Delvemark::App::Main(argc, argv);
}
