// place_lines FROM TO INTERVAL SIDE_FROM SIDE_TO WIDTH [NAME...]
//
// Writes one row's placement lines to standard output, each ended by CR LF as in the result
// list: "Fix interval" spacing, displacement by WIDTH (0 for none), names drawn from NAME...,
// the generator seeded from the clock as "Make" does. For timing the engine as a whole process.
#include "core/Errors.h"
#include "placement/RowGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s FROM TO INTERVAL SIDE_FROM SIDE_TO WIDTH [NAME...]\n",
                     argv[0]);
        return 2;
    }
    vondrel::RowFields fields;
    fields.distFrom = argv[1];
    fields.distTo = argv[2];
    fields.interval = argv[3];
    fields.sideFrom = argv[4];
    fields.sideTo = argv[5];
    fields.width = argv[6];
    fields.displace = true;
    const std::vector<std::string> names(argv + 7, argv + argc);

    vondrel::PlacementRandom random;
    try {
        vondrel::generateRowBlocks(
            fields, names, random, ".", vondrel::LineEnd::crLf,
            [](std::string_view lines) { std::fwrite(lines.data(), 1, lines.size(), stdout); });
    } catch (const vondrel::CommandError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
