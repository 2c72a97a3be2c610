#pragma once
// The commands of the command line, in the order the program's help lists them.

#include "cli/OptionReader.h"

namespace vondrel::cli {

const Command& rowCommand();
const Command& wallsCommand();
const Command& pathCommand();
const Command& scatterCommand();
const Command& planCommand();

} // namespace vondrel::cli
