// wall_clear IN OUT: the wall clearer as a whole process, for timing beside other tools.
#include "core/Errors.h"
#include "wall/WallClearer.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
        return 2;
    }
    try {
        vondrel::clearWalls(argv[1], argv[2]);
    } catch (const vondrel::CommandError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
