#include "app/GameRunner.h"

int main(int argc, char** argv) {
    return Delvemark::App::Main(argc, argv);
}
