#include <csignal>

#include "app/GameRunner.h"

int main(int argc, char** argv) {
    // A reader that goes away (delvemark ... | head -1) and a file size limit
    // (ulimit -f) make writes fail, which the game reports and survives;
    // their signals would end it before the world is saved.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return Delvemark::App::Main(argc, argv);
}
