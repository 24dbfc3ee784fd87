/*
 * Constructs an engine, prints the program's name and returns 0.
 */
#include <cstdio>

#include "platform/core/Engine.h"

int main() {
    engine::Engine e;
    std::printf("castlerun\n");
    return 0;
}
