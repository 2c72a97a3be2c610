/*
 * Prepares the standard streams first, then runs either the command line or the window module.
 */
#include "app/Platform.h"
#include "cli/CommandLine.h"

int main(int argc, char* argv[])
{
    vondrel::prepareStandardStreams();
    if (vondrel::wantsCommandLine(argc, argv))
        return vondrel::runCommandLine(vondrel::argumentsOf(argc, argv));
    return vondrel::runWindowModule(argc, argv);
}
