#include "engine/Log.h"

int main() {
    Engine::Log::Info("Delvemark");
    return 0;
}
