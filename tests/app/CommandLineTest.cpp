// The command line as a user's script meets it: the real program started as a process, with no
// display and no Qt platform in its environment, its standard output, standard error and exit
// status compared in full.
#include "core/Version.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// Starts the built program as a child process and holds the bytes it prints and its exit status
// against expected text. Most tests hand a table of cases to expectRuns, which goes through
// runVondrel to runOnce; that one forks, collects both streams and returns them with the status.
// The expected text is put together by small builders for a placement line, a failure and a usage
// error, so a changed format is corrected in one place. Tests that need files write them into a
// temporary folder and make it the child's working folder. Feeding standard input swaps the test
// process's own descriptor 0 for the length of a run, so runs must follow one another, not
// overlap.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1; ///< the exit status, or -1 when the program did not exit by itself
};

/// The environment of every run: a UTF-8 locale whose decimal separator is a full stop, and
/// nothing that names a display or a Qt platform.
const char* const kEnvironment[] = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", nullptr};

/// The program under test: this build's, or another that runs the same way (the Windows build
/// under Wine, through a script).
const char* program()
{
    // Read from the test process's own environment. The child does not see this variable, since
    // execve hands it kEnvironment and nothing else.
    const char* other = std::getenv("VONDREL_PROGRAM_UNDER_TEST");
    return other != nullptr ? other : VONDREL_PROGRAM;
}

/// Whether the program under test is the Windows build, whose system gives no cause after a
/// file's error, has no named pipes and always has a display.
bool testingWindowsBuild()
{
    // Being set is the whole test, whatever the value: a program named through this variable is
    // held to the Windows messages and gets the second start in runVondrel.
    return std::getenv("VONDREL_PROGRAM_UNDER_TEST") != nullptr;
}

/// The message for an output file in a folder that does not exist.
std::string noFolderFailure(const std::string& name)
{
    // The two texts differ in more than the cause: the Windows one ends in a full stop, the other
    // in the system's cause in brackets without one.
    return testingWindowsBuild()
               ? "vondrel: " + name + ": Invalid filename.\n"
               : "vondrel: " + name + ": Invalid filename (No such file or directory)\n";
}

/// Runs the program with these arguments in folder; with toFull, standard output is /dev/full.
Outcome runOnce(const std::vector<std::string>& arguments, const std::string& folder = ".",
                bool toFull = false)
{
    int out[2];
    int err[2];
    // Failing to get a pipe is a fault of the machine that runs the tests, not of the program, so
    // it throws instead of coming back as an Outcome that a case might compare.
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error(std::strerror(errno));
    const char* const path = program();
    const pid_t child = fork();
    if (child == 0) {
        // /dev/full can be opened like any file but refuses each write with "no space left on
        // device". The pipe for standard output then gets nothing, so run.out stays empty in such
        // a run.
        const int full = toFull ? open("/dev/full", O_WRONLY) : out[1];
        dup2(full, 1);
        dup2(err[1], 2);
        // The child must not keep the read ends: with a copy of its own still open, a write after
        // the test process had gone would fill the pipe and block instead of failing.
        close(out[0]);
        close(err[0]);
        // The folder changes in the child alone, so the test process stays where it is. As this
        // comes before execve, a relative program path would be looked up from the new folder; the
        // path has to be absolute for runs in another folder. Status 126 here and 127 below stand
        // apart from the 0, 1 and 2 that the cases expect.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // The pointers lead into the caller's strings, which stay alive up to execve. By
        // convention the first entry is the program's own path, so the arguments proper start at
        // the second.
        std::vector<char*> argv{const_cast<char*>(path)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execve finds the end of the list by this null pointer; without it, it would read on past
        // the vector.
        argv.push_back(nullptr);
        execve(path, argv.data(), const_cast<char* const*>(kEnvironment));
        // Reached only when execve fails. _exit skips the exit handlers and the flushing of stdio
        // buffers copied from the test process, which would otherwise print the test log's pending
        // text a second time.
        _exit(127);
    }
    // The parent has to give up its write ends before reading. A pipe reports its end only when
    // the last write end is closed, so with these open the loop below would never finish.
    close(out[1]);
    close(err[1]);
    Outcome run;
    // Both pipes are watched at once. Reading standard output to its end first could hang for
    // good: a child that fills the error pipe meanwhile would block in its write and never close
    // the other.
    pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[] = {&run.out, &run.err};
    // Counts the pipes that have not ended yet, from 2 down to 0. The name hides the system's
    // open() from here to the end of the function.
    int open = 2;
    while (open > 0) {
        // Waits without a time limit, so a program that hangs holds the test as well. poll passes
        // over entries whose descriptor is negative, which is how a finished pipe drops out.
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: when the writer has closed its end, poll may
            // report a hang-up alone, and only the read that follows shows whether bytes are left.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char bytes[65536];
            const ssize_t n = read(fds[i].fd, bytes, sizeof bytes);
            if (n > 0) {
                // Appended by length and not as a C string, so a zero byte in the output would be
                // kept and would show up in the comparison.
                sinks[i]->append(bytes, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // A result of 0 is the end of the pipe, and errno has a meaning only for a
                // negative one. A read broken off by a signal (EINTR) is no end: the pipe stays in
                // the set and is read again in the next round.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // Waiting comes after both pipes have been drained; the other way round, a child with more
    // output than a pipe holds would wait for a reader while the reader waited for it.
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status. It gets -1, which a real status from 0 to 255
    // cannot equal, so a crash fails any case that compares the status.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// As runOnce. Now and then, at about one start in a thousand, Wine does not start the Windows
/// program at all: it fails at once, having printed nothing, which no run of the program does.
/// Such a start is said on the test's log and made once more.
Outcome runVondrel(const std::vector<std::string>& arguments, const std::string& folder = ".",
                   bool toFull = false)
{
    const auto start = std::chrono::steady_clock::now();
    Outcome run = runOnce(arguments, folder, toFull);
    // All the signs must come together: a failing status, both streams empty and an end within 100
    // milliseconds. A real failure prints a message and so is not repeated. For this build's own
    // program the first condition is false, and its first run is final.
    if (testingWindowsBuild() && run.status != 0 && run.out.empty() && run.err.empty() &&
        std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100)) {
        std::fprintf(stderr, "Wine did not start the program (exit %d in under 0.1 s): once more\n",
                     run.status);
        // The second result stands whatever it is; there is no third start.
        run = runOnce(arguments, folder, toFull);
    }
    return run;
}

/// Runs the program with its standard input read from the file at input.
Outcome runVondrelWithInput(const std::vector<std::string>& arguments, const std::string& input)
{
    // The child inherits descriptor 0 from this process, and runOnce does nothing about it. So the
    // test's own standard input is kept aside here, replaced for the run and put back afterwards.
    const int saved = dup(0);
    const int file = open(input.c_str(), O_RDONLY);
    // Through a pipe, as a script hands a list over: the child inherits its read end.
    int pipeEnds[2];
    if (saved < 0 || file < 0 || pipe(pipeEnds) != 0)
        throw std::runtime_error(std::strerror(errno));
    // A process of its own does the feeding, because a pipe holds a limited amount: the 70005
    // bytes of the long-line input below are more than the usual 65536, and writing them from here
    // before the program starts would block for ever.
    const pid_t feeder = fork();
    if (feeder == 0) {
        // Without its own read end, the feeder is stopped by its next write once the program has
        // ended without reading everything. With it, that write would wait for a reader that no
        // longer exists.
        close(pipeEnds[0]);
        char bytes[65536];
        for (ssize_t n; (n = read(file, bytes, sizeof bytes)) > 0;)
            if (write(pipeEnds[1], bytes, static_cast<std::size_t>(n)) != n)
                break;
        _exit(0);
    }
    close(file);
    // Closed before the program starts, since the child would inherit it: the program would then
    // hold a write end of its own input and never see that input end.
    close(pipeEnds[1]);
    dup2(pipeEnds[0], 0);
    close(pipeEnds[0]);
    Outcome run = runOnce(arguments);
    // This also drops the last read end held here, so a feeder still writing is set free. Waiting
    // for the feeder has to come after it; the other order could wait for ever.
    dup2(saved, 0);
    close(saved);
    waitpid(feeder, nullptr, 0);
    return run;
}

/// A placement line with its CR LF.
std::string obj(const std::string& x, const std::string& y, const std::string& name = "",
                const std::string& angle = "0.00")
{
    // Numbers come in as text, so a test states the exact characters, such as "1.7E308" or "0,50".
    // The 0.01 and the three 0.0 keep their full stop even in rows written with a comma as
    // separator. With an empty name the line still has the blank before its CR LF.
    return "obj 3 " + x + " " + y + " 0.01 " + angle + " 0.0 0.0 0.0 " + name + "\r\n";
}

// Puts nothing between the parts: each line has to bring its own line end, as obj does.
std::string joined(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

/// The two lines of a row from 0 to 10 with one name.
std::string row(const std::string& name)
{
    // Fits "row --to 10" with the other fields at their defaults: an interval of 10 gives
    // positions 0 and 10, and the side runs from 0 to 10 over that length.
    return obj("0.00", "0.00", name) + obj("10.00", "10.00", name);
}

// The text of an error met while working, which the cases pair with exit status 1. Mistakes in the
// command line itself use usage() and status 2.
std::string failure(const std::string& message)
{
    return "vondrel: " + message + "\n";
}

/// What path and scatter say when they write lines without a name.
const std::string kNoNames =
    "vondrel: warning: The objects list is empty: every line ends in an empty name.\n";

// Three lines: the message, the usage of the command concerned and where to find help. An empty
// command, as for a mistake made before any command is known, gives the summary of all commands
// and "vondrel --help".
std::string usage(const std::string& message, const std::string& command)
{
    const std::string usageLine =
        command == "row"       ? "vondrel row [OPTION]..."
        : command == "walls"   ? "vondrel walls FILE [--output OUT]"
        : command == "path"    ? "vondrel path POINTS SPACING [OPTION]..."
        : command == "scatter" ? "vondrel scatter POINTS --min-distance TEXT [OPTION]..."
        : command == "plan"    ? "vondrel plan FILE [OPTION]..."
                            : "vondrel [row [OPTION]... | walls FILE [--output OUT] | path POINTS "
                              "SPACING [OPTION]... | scatter POINTS --min-distance TEXT "
                              "[OPTION]... | plan FILE [OPTION]... | --help | --version]";
    // The command goes into the hint only when there is one, which avoids a double blank in
    // "vondrel --help".
    const std::string help = command.empty() ? "vondrel --help" : "vondrel " + command + " --help";
    return "vondrel: " + message + "\nUsage: " + usageLine + "\nTry '" + help +
           "' for more information.\n";
}

// The members left out of a case expect nothing: no output, no error text and status 0. A case
// that gives only arguments and output therefore also claims that the run was silent on standard
// error.
struct Case {
    std::vector<std::string> arguments;
    std::string out = {};
    std::string err = {};
    int status = 0;
};

/// Runs every case in folder; a failure names the arguments.
void expectRuns(const std::vector<Case>& cases, const std::string& folder = ".")
{
    // The cases run in the order given and share the folder, so a file written by one is there for
    // the next and for the checks after the table.
    for (const Case& expected : cases) {
        std::string shown = "vondrel";
        for (const std::string& argument : expected.arguments)
            shown += " '" + argument + "'";
        // Adds the command line to each failure reported in this round. The quotes make empty
        // arguments and trailing blanks visible, as in '5 '. The checks below are EXPECT, so one
        // wrong case does not hide those after it.
        SCOPED_TRACE(shown);
        const Outcome run = runVondrel(expected.arguments, folder);
        EXPECT_EQ(run.out, expected.out);
        EXPECT_EQ(run.err, expected.err);
        EXPECT_EQ(run.status, expected.status);
    }
}

// The defaults are distance 0 to 1000, side 0 to 10 and interval 10, so "--to 20" gives three
// positions with 5 of side between them. Seed 7 with three names: 7 * 134775813 + 1 = 943430692,
// times 3 is 2830292076, still below 2^32, so the high half is 0 and the first name is "pine". A
// row whose start lies past its end is no error and writes nothing. A row without length divides
// by zero: 10 / 0 and 0 / 0 give the two different messages.
TEST(CommandLine, RowOptions)
{
    // The rows with a seed were worked out apart from the program, in exact fractions, by the
    // generator's rule: seed * 134775813 + 1 per draw, an index as the high half of seed * count.
    // clang-format off
    expectRuns({
        {{"row", "--to", "20"}, joined({obj("0.00", "0.00"), obj("10.00", "5.00"), obj("20.00", "10.00")})},
        {{"row", "--from", "5", "--to", "25", "--side-from", "1", "--side-to", "3"},
         joined({obj("5.00", "1.00"), obj("15.00", "2.00"), obj("25.00", "3.00")})},
        {{"row", "--to", "3", "--interval", "1.5", "--side-to", "-3"},
         joined({obj("0.00", "0.00"), obj("1.50", "-1.50"), obj("3.00", "-3.00")})},
        {{"row", "--from=-5", "--to=5", "--interval=5"},
         joined({obj("-5.00", "0.00"), obj("0.00", "5.00"), obj("5.00", "10.00")})},
        {{"row", "--to", "10", "--angle", "90"},
         joined({obj("0.00", "0.00", "", "90.00"), obj("10.00", "10.00", "", "90.00")})},
        {{"row", "--to", "100", "--number", "5"},
         joined({obj("0.00", "0.00"), obj("25.00", "2.50"), obj("50.00", "5.00"),
                 obj("75.00", "7.50"), obj("100.00", "10.00")})},
        {{"row", "--to", "20", "--name", "young birch"},
         joined({obj("0.00", "0.00", "young birch"), obj("10.00", "5.00", "young birch"),
                 obj("20.00", "10.00", "young birch")})},
        {{"row", "--to", "20", "--name", "pine", "--name", "oak", "--name", "elm", "--seed", "7"},
         joined({obj("0.00", "0.00", "pine"), obj("10.00", "5.00", "elm"), obj("20.00", "10.00", "pine")})},
        {{"row", "--to", "20", "--displace", "2", "--seed", "1"},
         joined({obj("0.94", "-0.72"), obj("10.59", "5.45"), obj("19.66", "10.36")})},
        // The index is drawn before the two displacements.
        {{"row", "--to", "10", "--displace", "4", "--name", "a", "--name", "b", "--seed", "4294967295"},
         joined({obj("1.19", "-0.08", "b"), obj("8.50", "11.90", "a")})},
        {{"row", "--from", "0,5", "--to", "20,5", "--separator", ","},
         joined({obj("0,50", "0,00", "", "0,00"), obj("10,50", "5,00", "", "0,00"),
                 obj("20,50", "10,00", "", "0,00")})},
        {{"row", "--to", "20", "--lf"},
         "obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \nobj 3 10.00 5.00 0.01 0.00 0.0 0.0 0.0 \n"
         "obj 3 20.00 10.00 0.01 0.00 0.0 0.0 0.0 \n"},
        {{"row", "--from", "30", "--to", "20"}, ""},
        {{"row", "--to", "0", "--seed", "0"}, {}, failure("Floating point division by zero."), 1},
        {{"row", "--to", "0", "--side-to", "0"}, {}, failure("Invalid floating point operation."), 1},
    });
    // clang-format on
}

// The window's defaults are a distance from 0 to 1000 in steps of 10 with the side rising from 0
// to 10, which makes 101 lines.
TEST(CommandLine, RowDefaultsAreTheWindows)
{
    std::string expected;
    // Built from whole numbers, so the expected text carries no rounding of its own: i = 37 gives
    // "370.00" and "3.70".
    for (int i = 0; i <= 100; ++i)
        expected += obj(std::to_string(i * 10) + ".00",
                        std::to_string(i / 10) + "." + std::to_string(i % 10) + "0");
    expectRuns({{{"row"}, expected}});
}

// Fifty objects leave 49 gaps of 1000 / 49 = 20.408..., added up one by one. A position above the
// end is not placed, so 49 lines are expected, and the last stands 48 gaps along, at 979.59 with a
// side of 9.80.
TEST(CommandLine, FixNumberLeavesOutAnEndThatTheSumsPass)
{
    // The 50th position sums to 1000.0000000000007, above Dist To.
    const Outcome run = runVondrel({"row", "--number", "50"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 49);
    EXPECT_TRUE(run.out.ends_with(obj("979.59", "9.80")));
}

// The order of conversion is shown by taking away one bad value after another: the message must
// name the first bad field that is left, not the first one typed. The interval 0.0009765625 is
// 1/1024, so 1000 of distance would take 1024000 gaps and 1024001 objects. One object leaves no
// gap to divide by, hence the division by zero, while 0 is refused with a message of its own.
TEST(CommandLine, RowErrors)
{
    // clang-format off
    expectRuns({
        {{"row", "--from", "abc"}, {}, failure("--from: 'abc' is not a valid floating point value."), 1},
        {{"row", "--from", ""}, {}, failure("--from: '' is not a valid floating point value."), 1},
        {{"row", "--number", "5 "}, {}, failure("--number: '5 ' is not a valid integer value."), 1},
        {{"row", "--from", "0,5"}, {}, failure("--from: '0,5' is not a valid floating point value."), 1},
        // The conversions' order: Dist From, Dist To, Interval, Side From, Side To, Angle.
        {{"row", "--angle", "a", "--side-to", "s", "--side-from", "f", "--interval", "i", "--to", "t"},
         {}, failure("--to: 't' is not a valid floating point value."), 1},
        {{"row", "--angle", "a", "--side-to", "s", "--side-from", "f"},
         {}, failure("--side-from: 'f' is not a valid floating point value."), 1},
        {{"row", "--angle", "a", "--side-to", "s"}, {}, failure("--side-to: 's' is not a valid floating point value."), 1},
        {{"row", "--angle", "a"}, {}, failure("--angle: 'a' is not a valid floating point value."), 1},
        {{"row", "--interval", "", "--to", "0"}, {}, failure("--interval: '' is not a valid floating point value."), 1},
        {{"row", "--number", "2.5"}, {}, failure("--number: '2.5' is not a valid integer value."), 1},
        {{"row", "--number", "1"}, {}, failure("Floating point division by zero."), 1},
        {{"row", "--number", "0"}, {}, failure("Number of objects must be above 1."), 1},
        {{"row", "--from", "1e400"}, {}, failure("Floating point overflow."), 1},
        {{"row", "--interval", "0"}, {}, failure("Interval must be above 0."), 1},
        {{"row", "--interval", "-10"}, {}, failure("Interval must be above 0."), 1},
        {{"row", "--interval", "0.0009765625"}, {},
         failure("This row would place about 1024001 objects, more than the 1000000 one Make may "
                 "place; raise Interval or shorten the row."), 1},
        {{"row", "--displace", "2.5"}, {}, failure("--displace: '2.5' is not a valid integer value."), 1},
        {{"row", "--displace", "$10", "--from", "30", "--to", "20"}, ""}, // no object, no Width
        {{"row", "--separator", ",", "--to", "1000.5"},
         {}, failure("--to: '1000.5' is not a valid floating point value."), 1},
    });
    // clang-format on
}

// At an interval of 100 the row to 1000 would have 11 positions. Ten lines are expected along with
// the error, so the overflow strikes at the eleventh, and the final CR LF shows that the tenth was
// written whole.
TEST(CommandLine, LinesBeforeAnOverflowAreWrittenFirst)
{
    const Outcome run =
        runVondrel({"row", "--interval", "100", "--side-from", "1.7e308", "--side-to", "1.79e308"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, failure("Floating point overflow."));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 10);
    EXPECT_TRUE(run.out.starts_with(obj("0.00", "1.7E308")));
    EXPECT_TRUE(run.out.ends_with("\r\n"));
}

// The cases run with the temporary folder as working folder and name their files relative to it.
// That keeps the expected messages free of its path, since the program repeats a file name as it
// was given.
class CommandLineFiles : public TempFolderTest {};

// The first line of a list holds the count, and a blank may end the number (" 1 name") while a
// letter straight after it is refused ("3names"). Seed 12345 with two names: 12345 * 134775813 + 1
// is 1655067934 modulo 2^32, and twice that is below 2^32, so index 0 gives "pine".
TEST_F(CommandLineFiles, NamesFromAnObjectsListFile)
{
    write(pathOf("trees.qvl"), "2\r\npine\r\nyoung birch\r\n");
    write(pathOf("one.qvl"), " 1 name\r\nold\xE9 oak  \r\n"); // Windows-1252 é, blanks kept
    write(pathOf("short.qvl"), "3\r\nfir\r\n");               // names past the end are empty
    write(pathOf("empty.qvl"), "");
    write(pathOf("bad.qvl"), "3names\r\npine\r\n");
    // 51 fits into 8 bits and meets the limit of 50 unchanged, whereas the 257 below counts as 1
    // and passes.
    write(pathOf("big.qvl"), "51\r\n");
    write(pathOf("wrapped.qvl"), "257\r\nelm\r\n"); // its low 8 bits: 1
    // One name more than the list holds, with nothing else wrong on the command line, so the
    // refusal can only come from their number.
    std::vector<std::string> tooMany{"row"};
    for (int i = 0; i < 51; ++i)
        tooMany.insert(tooMany.end(), {"--name", "n" + std::to_string(i)});
    // clang-format off
    expectRuns({
        {{"row", "--to", "30", "--list", "trees.qvl", "--seed", "12345"},
         joined({obj("0.00", "0.00", "pine"), obj("10.00", "3.33", "pine"),
                 obj("20.00", "6.67", "pine"), obj("30.00", "10.00", "young birch")})},
        {{"row", "--to", "10", "--list", "one.qvl"},
         joined({obj("0.00", "0.00", "old\xC3\xA9 oak  "), obj("10.00", "10.00", "old\xC3\xA9 oak  ")})},
        {{"row", "--to", "10", "--list", "short.qvl", "--seed", "1"},
         joined({obj("0.00", "0.00", "fir"), obj("10.00", "10.00", "")})},
        {{"row", "--to", "10", "--list", "empty.qvl"}, joined({obj("0.00", "0.00"), obj("10.00", "10.00")})},
        {{"row", "--to", "10", "--list", "wrapped.qvl"},
         joined({obj("0.00", "0.00", "elm"), obj("10.00", "10.00", "elm")})},
        {{"row", "--list", "bad.qvl"}, {}, failure("bad.qvl: Invalid numeric input."), 1},
        {{"row", "--list", "big.qvl"}, {}, failure("big.qvl: Count 51 is above 50, the most the objects list holds."), 1},
        {{"row", "--list", "missing.qvl"}, {}, failure("missing.qvl: File not found."), 1},
        {{"row", "--list", "nofolder/trees.qvl"}, {}, failure("nofolder/trees.qvl: Invalid filename."), 1},
        {{"row", "--list", "."}, {}, failure(".: File access denied."), 1},
        // The list is read before the fields are converted, as it is filled before "Make".
        {{"row", "--list", "bad.qvl", "--from", "x"}, {}, failure("bad.qvl: Invalid numeric input."), 1},
        {tooMany, {}, failure("--name: 51 names are more than the 50 the objects list holds."), 1},
    }, folder.string());
    // clang-format on
}

TEST_F(CommandLineFiles, OutputFile)
{
    // The file gets the same bytes as standard output would, CR LF included, and standard output
    // itself stays empty.
    expectRuns({{{"row", "--to", "10", "--output", "row.txt"}, ""}}, folder.string());
    EXPECT_EQ(read(pathOf("row.txt")), joined({obj("0.00", "0.00"), obj("10.00", "10.00")}));

    // A row that fails on its fields leaves an existing file alone; one that fails after some
    // lines writes them.
    write(pathOf("kept.txt"), "kept");
    expectRuns(
        {{{"row", "--from", "x", "--output", "kept.txt"},
          "",
          failure("--from: 'x' is not a valid floating point value."),
          1},
         {{"row", "--interval", "100", "--side-from", "1.7e308", "--side-to", "1.79e308", "--lf",
           "--output", "overflow.txt"},
          "",
          failure("Floating point overflow."),
          1},
         {{"row", "--from", "30", "--to", "20", "--output", "empty.txt"}, ""},
         // A folder on the path that does not exist, as for the files read.
         {{"row", "--output", "nofolder/row.txt"}, "", noFolderFailure("nofolder/row.txt"), 1},
         {{"row", "--output", "."}, "", failure(".: File access denied."), 1}},
        folder.string());
    // The bad field is found before the output file is opened for writing, so the earlier content
    // survives. In the overflow case lines exist already when the error comes, and they are kept.
    EXPECT_EQ(read(pathOf("kept.txt")), "kept");
    const std::string overflow = read(pathOf("overflow.txt"));
    EXPECT_EQ(std::count(overflow.begin(), overflow.end(), '\n'), 10);
    // With --lf no carriage return may remain anywhere, not even in the lines written just before
    // the error.
    EXPECT_EQ(overflow.find('\r'), std::string::npos);
    // A row without objects still makes its file. Existence is checked apart from the content, so
    // that a missing file cannot pass for an empty one.
    EXPECT_TRUE(std::filesystem::exists(pathOf("empty.txt")));
    EXPECT_EQ(read(pathOf("empty.txt")), "");
}

TEST_F(CommandLineFiles, Walls)
{
    // Four records that show what decides the last field: the first and the fourth have it set to
    // 131072, the second has 0 in its fifth field and keeps its 0, and the third keeps its value
    // but has it written anew as a number, so 007 becomes 7.
    const std::string walls = "1,a,b,2049,3,c,d,e,f,g,0\r\n"
                              "1,a,b,2049,0,c,d,e,f,g,0\r\n"
                              "1,a,b,2050,3,c,d,e,f,g,007\r\n"
                              "2,x,y,2056,1,c,d,e,f,g, 0\r\n";
    const std::string cleared = "1,a,b,2049,3,c,d,e,f,g,131072\r\n"
                                "1,a,b,2049,0,c,d,e,f,g,0\r\n"
                                "1,a,b,2050,3,c,d,e,f,g,7\r\n"
                                "2,x,y,2056,1,c,d,e,f,g,131072\r\n";
    std::filesystem::create_directory(folder / "level");
    write(pathOf("level/walls.txt"), walls);
    write(pathOf("broken.txt"), "1,a,b,2049,3,c,d,e,f,g,0\r\n1,a,b,x,3,c,d,e,f,g,0\r\n");
    // The second line has 4 commas where a record needs 10; the message must give both figures and
    // the line's number.
    write(pathOf("short.txt"), "1,a,b,2049,3,c,d,e,f,g,0\r\n1,2,3,4,5\r\n");
    // clang-format off
    expectRuns({
        {{"walls", "level/walls.txt"}, ""},
        {{"walls", "level/walls.txt", "--output", "mine.txt"}, ""},
        {{"walls", "--output=broken2.txt", "broken.txt"}, "", failure("broken.txt: 'x' is not a valid integer value."), 1},
        {{"walls", "short.txt", "--output", "short2.txt"}, "",
         failure("short.txt: Line 2: a wall record needs 10 commas, this one has 4."), 1},
        {{"walls", "missing.txt"}, "", failure("missing.txt: File not found."), 1},
        {{"walls", "level/walls.txt", "--output", "level/walls.txt"}, "", failure("level/walls.txt: File access denied."), 1},
    }, folder.string());
    // clang-format on
    // Beside the wall file, not in the working folder.
    EXPECT_EQ(read(pathOf("level/wall2.txt")), cleared);
    EXPECT_FALSE(std::filesystem::exists(pathOf("wall2.txt")));
    EXPECT_EQ(read(pathOf("mine.txt")), cleared);
    // The input must come through unchanged, also after the last case, which names it as its own
    // output and is refused.
    EXPECT_EQ(read(pathOf("level/walls.txt")), walls);
    // The good record before the failing one has been written, as with a row that overflows, and
    // nothing of the failing record follows it.
    EXPECT_EQ(read(pathOf("broken2.txt")), "1,a,b,2049,3,c,d,e,f,g,131072\r\n");
}

// Mistakes in the command line end with status 2 and the usage text, and standard output stays
// empty. 4294967296 is 2^32, one above the highest seed. A "-1" after --seed is taken as its value
// and not as an unknown option, so the message speaks of the range. An unknown option is reported
// even beside -h, and options of row are unknown when no command is given.
TEST(CommandLine, UsageErrors)
{
    // clang-format off
    expectRuns({
        {{"row", "--foo"}, {}, usage("Unknown option 'foo'.", "row"), 2},
        {{"row", "-x"}, {}, usage("Unknown option 'x'.", "row"), 2},
        {{"row", "--from"}, {}, usage("Missing value after '--from'.", "row"), 2},
        {{"row", "--interval", "5", "--number", "5"}, {},
         usage("Options --interval and --number exclude each other.", "row"), 2},
        {{"row", "--name", "pine", "--list", "trees.qvl"}, {},
         usage("Options --name and --list exclude each other.", "row"), 2},
        {{"row", "extra"}, {}, usage("Unexpected argument 'extra'.", "row"), 2},
        {{"row", "--seed", "-1"}, {}, usage("The seed must be a whole number from 0 to 4294967295, not '-1'.", "row"), 2},
        {{"row", "--seed", "4294967296"}, {},
         usage("The seed must be a whole number from 0 to 4294967295, not '4294967296'.", "row"), 2},
        {{"row", "--seed", " 5"}, {}, usage("The seed must be a whole number from 0 to 4294967295, not ' 5'.", "row"), 2},
        {{"row", "--seed", ""}, {}, usage("The seed must be a whole number from 0 to 4294967295, not ''.", "row"), 2},
        {{"row", "--separator", ""}, {}, usage("The separator must be one character, not ''.", "row"), 2},
        {{"row", "--separator", ".,"}, {}, usage("The separator must be one character, not '.,'.", "row"), 2},
        {{"walls"}, {}, usage("Missing the wall FILE.", "walls"), 2},
        {{"walls", "a.txt", "b.txt"}, {}, usage("Unexpected argument 'b.txt'.", "walls"), 2},
        {{"walls", "a.txt", "--output"}, {}, usage("Missing value after '--output'.", "walls"), 2},
        {{"walls", "a.txt", "--lf"}, {}, usage("Unknown option 'lf'.", "walls"), 2},
        {{"-h", "-x"}, {}, usage("Unknown option 'x'.", ""), 2},
        {{"-v", "--to", "5"}, {}, usage("Unknown option 'to'.", ""), 2},
        // Usage is checked before anything runs: a bad value further on is not reached.
        {{"row", "--from", "x", "--foo"}, {}, usage("Unknown option 'foo'.", "row"), 2},
    });
    // clang-format on
}

TEST(CommandLine, SeedRange)
{
    // The highest seed is taken, and a seed only replaces the clock: the same seed, the same row.
    const std::vector<std::string> row{"row", "--displace", "2", "--seed", "4294967295"};
    const Outcome first = runVondrel(row);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, runVondrel(row).out);
    // The distance 1000 at the default interval of 10 gives 100 gaps and so 101 lines. Displacing
    // the objects must not change their number.
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 101);
}

TEST(CommandLine, HelpAndVersion)
{
    // GNU's layout: the name and version alone on the first line, then the terms.
    const std::string version = "vondrel " + std::string(kVersion) +
                                "\nCopyright (C) 2026 Quelvane.\n"
                                "All rights reserved. No licence to copy, modify or distribute "
                                "this program\nhas been granted yet.\n\n"
                                "Written by the Vondrel developers.\n";
    expectRuns({{{"--version"}, version},
                {{"-v"}, version},
                {{"row", "--version"}, version},
                {{"walls", "--version"}, version}});
    // Help asked for in four ways, with and without a command, by the long and the short option:
    // each must succeed, write to standard output and leave standard error empty.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"row", "--help"}, {"walls", "-h"}}) {
        const Outcome run = runVondrel(arguments);
        SCOPED_TRACE(arguments.size() > 1 ? arguments[0] : "vondrel");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("Usage: vondrel")) << run.out;
        std::size_t start = 0;
        // Walks from one line feed to the next. end - start is the line's length in bytes without
        // its line feed, and 80 is the most that is allowed.
        for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_LE(end - start, 80u) << run.out.substr(start, end - start);
    }
    // Each command's help lists each of its options.
    const std::string rowHelp = runVondrel({"row", "--help"}).out;
    // The options are looked up together with their value's placeholder, so a help text that lists
    // "--from" but forgets TEXT fails as well.
    for (const char* option :
         {"--from TEXT", "--to TEXT", "--side-from TEXT", "--side-to TEXT", "--interval TEXT",
          "--number TEXT", "--displace TEXT", "--angle TEXT", "--name TEXT", "--list FILE",
          "--seed N", "--separator C", "--lf", "--output FILE", "--help", "--version"})
        EXPECT_NE(rowHelp.find(option), std::string::npos) << option;
    EXPECT_NE(runVondrel({"walls", "--help"}).out.find("--output OUT"), std::string::npos);
    // Help wins over what else the command line asks for, as long as it parses.
    EXPECT_EQ(runVondrel({"row", "--from", "x", "--help"}).status, 0);
}

TEST(CommandLine, WriteErrorsOnStandardOutputFail)
{
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"--version"}, {"row"}}) {
        // The folder is given only to reach the last parameter, which sends standard output to
        // /dev/full. Error 28 in the message is the system's number for a full device. Help and
        // version must report it too and not end with status 0.
        const Outcome run = runVondrel(arguments, ".", true);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, failure("standard output: I/O error 28. No space left on device"));
    }
}

TEST_F(CommandLineFiles, StandardStreams)
{
    write(pathOf("walls.txt"), "1,a,b,2049,3,c,d,e,f,g,0\r\n1,a,b,x,3,c,d,e,f,g,0\r\n");
    const std::string row = joined({obj("0.00", "0.00", "pine"), obj("10.00", "10.00", "pine")});
    // clang-format off
    expectRuns({
        {{"row", "--to", "10", "--name", "pine", "--output", "-"}, row},
        // The line before the failing one is written, then the error names the file.
        {{"walls", "walls.txt", "--output", "-"}, "1,a,b,2049,3,c,d,e,f,g,131072\r\n",
         failure("walls.txt: 'x' is not a valid integer value."), 1},
    }, folder.string());
    // clang-format on
    EXPECT_FALSE(std::filesystem::exists(pathOf("-")));
    EXPECT_FALSE(std::filesystem::exists(pathOf("wall2.txt")));

    // The list from a pipe: the regular-file rule is for named files only, the line bound holds.
    Outcome run = runVondrel({"row", "--to", "10", "--list", "/dev/stdin"}, folder.string());
    EXPECT_EQ(run.err, failure("/dev/stdin: File access denied."));
    // Writes the input to a file first and then feeds that file through a pipe. The run takes
    // place in the default folder and not in the temporary one, which is why the list is given as
    // "-" and not by a name.
    const auto throughPipe = [&](const std::string& input) {
        write(pathOf("input"), input);
        return runVondrelWithInput({"row", "--to", "10", "--list", "-"}, pathOf("input"));
    };
    run = throughPipe("1\r\npine\r\n");
    EXPECT_EQ(run.out, row);
    EXPECT_EQ(run.status, 0);
    // 70000 characters exceed the 65536 a line may have. The bound has to hold for a pipe, whose
    // length cannot be known beforehand, and the message speaks of standard input in place of a
    // file name.
    run = throughPipe("1\r\n" + std::string(70000, 'n') + "\r\n");
    EXPECT_EQ(run.err, failure("standard input: Line 2 of the objects list file is longer than "
                               "65536 bytes."));
    EXPECT_EQ(run.status, 1);
}

TEST_F(CommandLineFiles, WallsThroughAPipeAsIntoAFile)
{
    // Megabytes of records in long runs that go out unchanged, then a line that fails: into a
    // file the runs may be copied file to file, through a pipe they cannot; the same bytes come
    // out either way, up to the failing line.
    std::string walls;
    std::string cleared;
    // One record in 5000 needs changing, 40 in all, with 4999 untouched ones after each. The
    // running number at the end makes the records differ, so a run copied from the wrong place
    // would show.
    for (int i = 0; i < 200'000; ++i) {
        const std::string record = "2,a,b,7,3,c,d,e,f,g," + std::to_string(i);
        walls += (i % 5000 == 0 ? "1,a,b,2049,3,c,d,e,f,g,0" : record) + "\r\n";
        cleared += (i % 5000 == 0 ? "1,a,b,2049,3,c,d,e,f,g,131072" : record) + "\r\n";
    }
    write(pathOf("big.txt"), walls + "1,2,3,4,5\r\n" + walls);
    const std::string message =
        failure("big.txt: Line 200001: a wall record needs 10 commas, this one has 4.");
    const Outcome piped = runVondrel({"walls", "big.txt", "--output", "-"}, folder.string());
    EXPECT_EQ(piped.err, message);
    EXPECT_EQ(piped.status, 1);
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure,
    // megabytes of them; the two sizes are enough to start from.
    EXPECT_TRUE(piped.out == cleared)
        << "through the pipe: " << piped.out.size() << " bytes of " << cleared.size();
    const Outcome filed = runVondrel({"walls", "big.txt", "--output", "big2.txt"}, folder.string());
    EXPECT_EQ(filed.err, message);
    EXPECT_EQ(filed.status, 1);
    EXPECT_TRUE(read(pathOf("big2.txt")) == cleared);
}

// Without a carriage return the whole file counts as one line. In lf.txt the record's last field
// then runs from the tenth comma to the end of the file, which is why the message quotes the
// second record too. The file that does have CR LF gets no warning, although a name in it holds a
// line feed.
TEST_F(CommandLineFiles, LineFeedsAloneAreReadByTheRulesWithAWarning)
{
    write(pathOf("lf.qvl"), "2\npine\noak\n");
    write(pathOf("crlf.qvl"), "1\r\npine\nfir\r\n"); // a line feed inside a name is a character
    write(pathOf("lf.txt"), "1,a,b,2049,3,c,d,e,f,g,0\n1,a,b,2049,3,c,d,e,f,g,0\n");
    const std::string listWarning = "vondrel: lf.qvl: warning: line feeds without a carriage "
                                    "return: an objects list file needs CR LF line ends\n";
    // clang-format off
    expectRuns({
        // The count's line runs to the end of the file, so every name is empty.
        {{"row", "--to", "10", "--list", "lf.qvl"}, joined({obj("0.00", "0.00"), obj("10.00", "10.00")}),
         listWarning},
        {{"row", "--to", "10", "--list", "crlf.qvl"}, row("pine\nfir")},
        {{"walls", "lf.txt"}, "",
         "vondrel: lf.txt: warning: line feeds without a carriage return: a wall file needs CR LF "
         "line ends\n" + failure("lf.txt: '0\n1,a,b,2049,3,c,d,e,f,g,0\n' is not a valid integer value."), 1},
    }, folder.string());
    // clang-format on
}

// The byte E9 alone is not valid UTF-8, so the whole name is converted: E9 comes out as C3 A9 and
// 80 as E2 82 AC. The next test gives the same name in UTF-8 already, and there the bytes must
// pass unchanged.
TEST(CommandLine, NamesInBytesThatAreNotUtf8)
{
    // Read as Windows-1252, as in a list file. (A Windows command line is UTF-16 and cannot
    // carry such bytes.)
    expectRuns(
        {{{"row", "--to", "10", "--name", "old\xE9 \x80"}, row("old\xC3\xA9 \xE2\x82\xAC")}});
}

// Both forms of giving a value are covered, "--name=" and a separate argument. A carriage return
// or line feed in a name is refused as a usage error, also in the second of two names, although a
// list file may bring in a line feed, as crlf.qvl above does.
TEST(CommandLine, NamesGivenOnTheCommandLine)
{
    // clang-format off
    expectRuns({
        {{"row", "--to", "10", "--name=caf\xC3\xA9"}, row("caf\xC3\xA9")},
        {{"row", "--to", "10", "--name", "old\xC3\xA9 \xE2\x82\xAC"}, row("old\xC3\xA9 \xE2\x82\xAC")},
        // A value that looks like the option is another option's value.
        {{"row", "--to", "10", "--output", "-", "--name", "--name"}, row("--name")},
        {{"row", "--name", "a\rb"}, {}, usage("--name: a name cannot hold a carriage return or a line feed.", "row"), 2},
        {{"row", "--name", "pine", "--name", "a\n"}, {}, usage("--name: a name cannot hold a carriage return or a line feed.", "row"), 2},
    });
    // clang-format on
}

TEST(CommandLine, LongTextsAreQuotedInPart)
{
    // 200 characters is the most that is quoted whole, so this text must come back without a mark.
    const std::string exact(200, 'x');
    // The cut falls after 200 characters, not bytes: 199 times x and the two-byte é are kept, "yz"
    // gives way to an ellipsis. Counting bytes would split the é and leave invalid UTF-8 in the
    // message.
    const std::string longer = std::string(199, 'x') + "\xC3\xA9yz"; // 202 characters
    // clang-format off
    expectRuns({
        {{"row", "--from", exact}, {}, failure("--from: '" + exact + "' is not a valid floating point value."), 1},
        {{"row", "--from", longer}, {},
         failure("--from: '" + std::string(199, 'x') + "\xC3\xA9\xE2\x80\xA6' is not a valid floating point value."), 1},
    });
    // clang-format on
}

} // namespace
} // namespace vondrel

namespace vondrel {
namespace {

// Along a path and over an area: the lines, the errors before any line and the usage errors.
TEST(CommandLine, PathPlacesAlongThePath)
{
    // An L of two sides of 10, so 20 long. Interval 6 places at 0, 6, 12 and 18, leaving 2 over;
    // with --fit the three gaps stretch to 20 / 3 = 6.67. Closed, the way back adds 14.14, and
    // four objects stand 34.14 / 4 = 8.54 apart. The angle -30 added to the headings 0 and 90
    // gives 330 and 60, so a negative sum is turned into the range from 0 up.
    const std::vector<std::string> l = {"path", "--point", "0:0",  "--point",
                                        "10:0", "--point", "10:10"};
    const auto with = [&l](std::initializer_list<std::string> more) {
        std::vector<std::string> arguments = l;
        arguments.insert(arguments.end(), more);
        return arguments;
    };
    // clang-format off
    expectRuns({
        // On the corner the next segment's heading.
        {with({"--interval", "5", "--angle-along", "--name", "post"}),
         joined({obj("0.00", "0.00", "post"), obj("5.00", "0.00", "post", "0.00"),
                 obj("10.00", "0.00", "post", "90.00"), obj("10.00", "5.00", "post", "90.00"),
                 obj("10.00", "10.00", "post", "90.00")})},
        // A last gap shorter than the interval stays empty; --fit closes it.
        {with({"--interval", "6"}), joined({obj("0.00", "0.00"), obj("6.00", "0.00"), obj("10.00", "2.00"),
                                          obj("10.00", "8.00")}), kNoNames},
        {with({"--interval", "6", "--fit"}),
         joined({obj("0.00", "0.00"), obj("6.67", "0.00"), obj("10.00", "3.33"), obj("10.00", "10.00")}), kNoNames},
        {with({"--number", "2", "--offset", "4", "--angle", "-30", "--angle-along"}),
         joined({obj("4.00", "0.00", "", "330.00"), obj("10.00", "10.00", "", "60.00")}), kNoNames},
        // Closed: around and back, the start not taken twice.
        {with({"--number", "4", "--closed", "--lf"}),
         "obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \nobj 3 8.54 0.00 0.01 0.00 0.0 0.0 0.0 \n"
         "obj 3 10.00 7.07 0.01 0.00 0.0 0.0 0.0 \nobj 3 6.04 6.04 0.01 0.00 0.0 0.0 0.0 \n", kNoNames},
        {{"path", "--point", "0,5:0", "--point", "1,5:0", "--interval", "0,5", "--separator", ","},
         joined({obj("0,50", "0,00", "", "0,00"), obj("1,00", "0,00", "", "0,00"), obj("1,50", "0,00", "", "0,00")}), kNoNames},
    });
    // clang-format on
    const Outcome first =
        runVondrel(with({"--interval", "1", "--angle-random", "0:360", "--seed", "9"}));
    const Outcome again =
        runVondrel(with({"--interval", "1", "--angle-random", "0:360", "--seed", "9"}));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, again.out);
    // Two empty outputs would be equal as well; this makes sure that lines were written.
    EXPECT_NE(first.out.find(" 0.01 "), std::string::npos);
}

// Bad values and shapes that cannot be filled end with status 1, wrong combinations of options
// with status 2. The four-point outline crosses itself because the side from 0:0 to 9:9 meets the
// one from 9:0 to 0:9 at 4.5:4.5. A minimum distance is not an option of path, nor --angle-along
// one of scatter, and each command must refuse the other's.
TEST(CommandLine, PathAndScatterErrors)
{
    // 2000000 of length at interval 1 gives as many gaps and one object more. Unlike the row's
    // message, this one groups its digits.
    const std::string tooMany = "This path would place about 2,000,001 objects, more than the "
                                "1,000,000 one command may place.";
    // clang-format off
    expectRuns({
        {{"path", "--point", "0:0", "--interval", "1"}, {}, failure("A path needs at least 2 points."), 1},
        {{"path", "--point", "3:3", "--point", "3:3", "--interval", "1"}, {},
         failure("The path has a length of 0."), 1},
        {{"path", "--point", "0:0", "--point", "1:0", "--interval", "0"}, {},
         failure("Interval must be above 0."), 1},
        {{"path", "--point", "0:0", "--point", "1:0", "--number", "0"}, {},
         failure("Number of objects must be above 0."), 1},
        {{"path", "--point", "0:0", "--point", "1:0", "--number", "1.5"}, {},
         failure("--number: '1.5' is not a valid integer value."), 1},
        {{"path", "--point", "x:0", "--point", "1:0", "--interval", "1"}, {},
         failure("--point: 'x' is not a valid floating point value."), 1},
        {{"path", "--point", "5", "--point", "1:0", "--interval", "1"}, {},
         failure("--point: '5' is not a point X:Y."), 1},
        {{"path", "--point", "0:0", "--point", "2000000:0", "--interval", "1"}, {}, failure(tooMany), 1},
        {{"scatter", "--point", "0:0", "--point", "1:0", "--min-distance", "1"}, {},
         failure("An area needs at least 3 points."), 1},
        {{"scatter", "--point", "0:0", "--point", "9:9", "--point", "9:0", "--point", "0:9",
          "--min-distance", "1"}, {}, failure("The area's outline crosses itself."), 1},
        {{"scatter", "--point", "0:0", "--point", "9:0", "--point", "0:9", "--min-distance", "-1"}, {},
         failure("Minimum distance must be above 0."), 1},
        {{"scatter", "--point", "0:0", "--point", "5000:0", "--point", "0:5000", "--min-distance", "1"}, {},
         failure("This area would place more than 1,000,000 objects, the most one command may place."), 1},
        {{"path", "--point", "0:0", "--point", "1:0"}, {},
         usage("Missing the spacing: give --interval TEXT or --number TEXT.", "path"), 2},
        {{"path", "--point", "0:0", "--point", "1:0", "--interval", "1", "--number", "2"}, {},
         usage("Options --interval and --number exclude each other.", "path"), 2},
        {{"path", "--point", "0:0", "--point", "1:0", "--number", "2", "--fit"}, {},
         usage("Options --fit and --number exclude each other.", "path"), 2},
        {{"path", "--interval", "1"}, {},
         usage("Missing the points: give --point X:Y or --points FILE.", "path"), 2},
        {{"path", "--point", "0:0", "--points", "p.txt", "--interval", "1"}, {},
         usage("Options --point and --points exclude each other.", "path"), 2},
        {{"path", "--point", "0:0", "--point", "1:0", "--interval", "1", "--min-distance", "1"}, {},
         usage("Unknown option 'min-distance'.", "path"), 2},
        {{"scatter", "--point", "0:0", "--point", "9:0", "--point", "0:9"}, {},
         usage("Missing the minimum distance: give --min-distance TEXT.", "scatter"), 2},
        {{"scatter", "--point", "0:0", "--point", "9:0", "--point", "0:9", "--min-distance", "1",
          "--angle-along"}, {}, usage("Unknown option 'angle-along'.", "scatter"), 2},
    });
    // clang-format on
}

TEST_F(CommandLineFiles, PointsFilesAndScatter)
{
    // In a points file "#" starts a comment, on a line of its own or after a point.
    write(pathOf("road.txt"), "# a road\n0 0\n10.5 0   # the bend\n");
    write(pathOf("bad.txt"), "0 0\n1\n");
    // An empty line ends one ring and begins the next: here a square of 40 with a hole from 10 to
    // 30 inside it. A path takes one ring only and refuses this file.
    write(pathOf("field.txt"), "0 0\n40 0\n40 40\n0 40\n\n10 10\n30 10\n30 30\n10 30\n");
    // clang-format off
    expectRuns({
        {{"path", "--points", "road.txt", "--number", "2"}, joined({obj("0.00", "0.00"), obj("10.50", "0.00")}), kNoNames},
        {{"path", "--points", "bad.txt", "--number", "2"}, {},
         failure("bad.txt: Line 2 of the points file: a point needs X and Y."), 1},
        {{"path", "--points", "missing.txt", "--number", "2"}, {}, failure("missing.txt: File not found."), 1},
        {{"path", "--points", ".", "--number", "2"}, {}, failure(".: File access denied."), 1},
        // Names and output as for the row, each error naming its file.
        {{"path", "--points", "road.txt", "--number", "2", "--list", "missing.qvl"}, {},
         failure("missing.qvl: File not found."), 1},
        {{"path", "--points", "road.txt", "--number", "2", "--output", "nofolder/out.txt"}, {},
         noFolderFailure("nofolder/out.txt"), 1},
        {{"path", "--points", "field.txt", "--number", "2"}, {},
         failure("A path is one ring of points; the points file holds 2."), 1},
        {{"path", "--point", "0:0", "--point", "2000000:0", "--interval", "1", "--output", "out.txt"}, {},
         failure("This path would place about 2,000,001 objects, more than the 1,000,000 one command may place."), 1},
    }, folder.string());
    // clang-format on
    EXPECT_FALSE(std::filesystem::exists(folder / "out.txt")) << "a refused path writes nothing";

    // The hole stays empty, the same seed gives the same bytes, --count chooses from the whole
    // scatter and says so when fewer fit.
    const std::vector<std::string> field = {
        "scatter", "--points", "field.txt", "--min-distance", "3", "--seed", "11", "--name", "oak"};
    const Outcome first = runVondrel(field, folder.string());
    const Outcome again = runVondrel(field, folder.string());
    // Stops the test on a failed run, because the loop below would find nothing to check and the
    // later comparisons would only add noise.
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, again.out);
    std::size_t lines = 0;
    // Each "obj 3 " found marks one line, and at + 6 is just behind it, where X begins. The ++at
    // keeps the search from finding the same place again.
    for (std::size_t at = 0; (at = first.out.find("obj 3 ", at)) != std::string::npos; ++at) {
        ++lines;
        const double x = std::stod(first.out.substr(at + 6));
        // Starts at the blank after X; stod skips it and reads Y.
        const double y = std::stod(first.out.substr(first.out.find(' ', at + 6)));
        // The comparison is strict because an object on the hole's edge is allowed, and two
        // decimals can also round a near one onto it.
        EXPECT_FALSE(x > 10 && x < 30 && y > 10 && y < 30) << x << ", " << y;
    }
    EXPECT_GT(lines, 50u);
    std::vector<std::string> counted = field;
    counted.insert(counted.end(), {"--count", "5"});
    const Outcome five = runVondrel(counted, folder.string());
    EXPECT_EQ(std::count(five.out.begin(), five.out.end(), '\n'), 5);
    EXPECT_EQ(five.err, "");
    // The last argument is the value of --count, so this changes 5 into far more than the field
    // can hold.
    counted.back() = "100000";
    const Outcome all = runVondrel(counted, folder.string());
    EXPECT_EQ(all.status, 0);
    // Asking for too many must return the whole scatter, byte for byte as without --count, and
    // count as a success; the shortfall appears on standard error only.
    EXPECT_EQ(all.out, first.out);
    EXPECT_EQ(all.err,
              "vondrel: --count: Only " + std::to_string(lines) + " of 100000 objects fit.\n");
}

// Faults a new user met in the commands that write lines.
TEST(CommandLine, ComputedAnglesStayBelowAWholeTurnAsWritten)
{
    // The heading of this path is 359.99999943 degrees: two decimals would make it 360.00.
    expectRuns(
        {{{"path", "--point", "0:0", "--point", "10:-0.0001", "--interval", "5", "--angle-along",
           "--name", "p"},
          joined({obj("0.00", "0.00", "p"), obj("5.00", "0.00", "p"), obj("10.00", "0.00", "p")})},
         {{"path", "--point", "0:0", "--point", "10:0", "--number", "2", "--angle-random",
           "359.999:359.9999", "--name", "p"},
          joined({obj("0.00", "0.00", "p"), obj("10.00", "0.00", "p")})},
         // An angle as typed is written as typed, as the row writes it.
         {{"path", "--point", "0:0", "--point", "10:0", "--number", "1", "--angle", "359.999",
           "--name", "p"},
          obj("0.00", "0.00", "p", "360.00")}});
}

TEST_F(CommandLineFiles, WarningsAboutTheNames)
{
    write(pathOf("lf.qvl"), "1\npine\n");
    const std::string lineEnds = "vondrel: lf.qvl: warning: line feeds without a carriage "
                                 "return: an objects list file needs CR LF line ends\n";
    const std::string& noNames = kNoNames;
    const std::vector<std::string> path = {"path", "--point",  "0:0", "--point",
                                           "10:0", "--number", "1"};
    // The triangle's sides are much shorter than the minimum distance of 5, so there is room for
    // one object only. No seed is given, so its place may differ from run to run.
    const std::vector<std::string> area = {
        "scatter", "--point", "0:0", "--point", "1:0", "--point", "0:1", "--min-distance", "5"};
    // The first parameter is a copy, so path and area themselves stay as they are for the next
    // case.
    const auto with = [](std::vector<std::string> arguments,
                         std::initializer_list<std::string> more) {
        arguments.insert(arguments.end(), more);
        return arguments;
    };
    // clang-format off
    expectRuns({
        // The count's line runs to the end of the file: one name, empty.
        {with(path, {"--list", "lf.qvl"}), obj("0.00", "0.00"), lineEnds},
        {path, obj("0.00", "0.00"), noNames},
        {with(path, {"--name", "pine"}), obj("0.00", "0.00", "pine")},
        // The row writes what "Make" writes, and says nothing of an empty list.
        {{"row", "--to", "10"}, row("")},
    }, folder.string());
    // clang-format on
    for (const std::string& warning : {lineEnds, noNames}) {
        // The expected warning picks the arguments: without any name the area is run as it is, for
        // the line ends the list is added. The output is not compared, as its place is random.
        const Outcome run = runVondrel(warning == noNames ? area : with(area, {"--list", "lf.qvl"}),
                                       folder.string());
        EXPECT_EQ(run.err, warning);
        EXPECT_EQ(run.status, 0);
    }
}

TEST_F(CommandLineFiles, PointsFilesAsUsersWriteThem)
{
    // Line feeds alone, a byte-order mark, and a file larger than the bound of one line.
    std::string many = "\xEF\xBB\xBF"
                       "0 0\n";
    // Goes just past 16 MiB, 4 bytes at a time. The repeated point 5:0 adds no length, so the path
    // still runs from 0 to 10 and two objects stand at its ends.
    while (many.size() <= (std::size_t{16} << 20))
        many += "5 0\n";
    many += "10 0\n";
    write(pathOf("many.txt"), many);
    write(pathOf("bom.txt"), "\xEF\xBB\xBF"
                             "0 0\r\n4 0\r\n");
    // Blanks count towards a line's length: 5000 of them and "1 0" make 5003 bytes, above the 4096
    // allowed, although the point itself would be valid.
    write(pathOf("long.txt"), "0 0\n" + std::string(5000, ' ') + "1 0\n");
    // Each number fits a double by itself, but the step from 1.7e308 to -1.7e308 does not. The
    // error has to name the line at which the sum fails, the third, as in huge.txt.
    write(pathOf("overflow.txt"), "0 0\n1.7e308 0\n-1.7e308 0\n");
    write(pathOf("huge.txt"), "0 0\n1e308 0\n1e308 1e308\n0 1e308\n");
    // Two ways for a hole to leave the area: this one begins inside and runs out past 40, the next
    // one has its first corner outside at -5. The message counts rings from 1, so the hole is ring
    // 2.
    write(pathOf("hole.txt"), "0 0\n40 0\n40 40\n0 40\n\n30 30\n50 30\n50 50\n");
    write(pathOf("crossing.txt"), "0 0\n40 0\n40 40\n0 40\n\n-5 10\n20 10\n20 20\n");
    write(pathOf("input"), "0 0\n4 0\n");
    // clang-format off
    expectRuns({
        {{"path", "--points", "many.txt", "--number", "2", "--name", "p"},
         joined({obj("0.00", "0.00", "p"), obj("10.00", "0.00", "p")})},
        {{"path", "--points", "bom.txt", "--number", "2", "--name", "p"},
         joined({obj("0.00", "0.00", "p"), obj("4.00", "0.00", "p")})},
        {{"path", "--points", "long.txt", "--number", "2"}, {},
         failure("long.txt: Line 2 of the points file is longer than 4096 bytes."), 1},
        {{"path", "--points", "overflow.txt", "--number", "2"}, {},
         failure("overflow.txt: Line 3 of the points file: Floating point overflow."), 1},
        {{"scatter", "--points", "huge.txt", "--min-distance", "2"}, {},
         failure("huge.txt: Line 3 of the points file: Floating point overflow."), 1},
        {{"scatter", "--points", "hole.txt", "--min-distance", "3"}, {},
         failure("hole.txt: The points file's ring 2 (a hole) is not inside the area."), 1},
        {{"scatter", "--points", "crossing.txt", "--min-distance", "3"}, {},
         failure("crossing.txt: The points file's ring 2 (a hole) is not inside the area."), 1},
    }, folder.string());
    // clang-format on
    const Outcome run = runVondrelWithInput(
        {"path", "--points", "-", "--number", "2", "--name", "p"}, pathOf("input"));
    EXPECT_EQ(run.out, joined({obj("0.00", "0.00", "p"), obj("4.00", "0.00", "p")}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST_F(CommandLineFiles, FileNamesReachTheSystemByteForByte)
{
    // The bytes E9 and FF do not form valid UTF-8. A name, unlike an object's name, must not be
    // converted: the file would not be found, and the output would appear under another name. The
    // message for a missing file has to repeat the same bytes.
    const std::string points = "n\xE9\xFF.txt";
    const std::string list = "l\xE9\xFF.qvl";
    const std::string output = "o\xE9\xFF.txt";
    write(pathOf(points), "0 0\n4 0\n");
    write(pathOf(list), "1\r\npine\r\n");
    expectRuns(
        {{{"path", "--points", points, "--number", "2", "--list", list, "--output", output}, ""},
         {{"path", "--points", "x" + points, "--number", "2"},
          {},
          failure("x" + points + ": File not found."),
          1}},
        folder.string());
    EXPECT_EQ(read(pathOf(output)),
              joined({obj("0.00", "0.00", "pine"), obj("4.00", "0.00", "pine")}));
}

TEST_F(CommandLineFiles, MessagesNameTheirSubjectAndCause)
{
    // A named pipe has a name in the folder like a file but is not a regular one, which is what
    // the last two cases need.
    ASSERT_EQ(mkfifo(pathOf("pipe").c_str(), 0600), 0);
    // A path of one object with a name given, so that no warning about empty names mixes with the
    // message under test.
    const std::vector<std::string> line = {"path",     "--point", "0:0",    "--point", "1:0",
                                           "--number", "1",       "--name", "p"};
    const auto with = [&line](std::initializer_list<std::string> more) {
        std::vector<std::string> arguments = line;
        arguments.insert(arguments.end(), more);
        return arguments;
    };
    // clang-format off
    expectRuns({
        {{"scatter", "--point", "0:0", "--point", "9:0", "--point", "0:9", "--min-distance", "1",
          "--count", "0"}, {}, failure("--count: Number of objects must be above 0."), 1},
        {{"scatter", "--point", "0:0", "--point", "5:0", "--point", "10:0", "--min-distance", "1"}, {},
         failure("The area has no size."), 1},
        {{"path", "--point", "0:0", "--point", "1e303:0", "--interval", "1"}, {},
         failure("This path would place more than 1,000,000 objects, the most one command may place."), 1},
    }, folder.string());
    // clang-format on
    // A pipe would hold the command until someone reads it. Windows has no named pipes in its
    // file system.
    if (testingWindowsBuild())
        return;
    expectRuns({{with({"--output", "pipe"}),
                 {},
                 failure("pipe: File access denied (not a regular file)"),
                 1},
                {{"row", "--output", "pipe"},
                 {},
                 failure("pipe: File access denied (not a regular file)"),
                 1}},
               folder.string());
}

// A near miss gets a suggestion, a word unlike any command gets none, and both are usage errors
// with status 2 under the general usage text.
TEST_F(CommandLineFiles, AMistypedCommandIsNoWindow)
{
    // A file whose name has no extension, so that the word alone looks just like a command; only
    // its presence in the working folder makes the difference.
    write(pathOf("trees"), "1\r\npine\r\n");
    // clang-format off
    expectRuns({
        {{"rwo"}, {}, usage("'rwo' is not a vondrel command (did you mean 'row'?)", ""), 2},
        {{"scater", "--point", "0:0"}, {}, usage("'scater' is not a vondrel command (did you mean 'scatter'?)", ""), 2},
        {{"forest"}, {}, usage("'forest' is not a vondrel command", ""), 2},
    }, folder.string());
    // clang-format on
    // A word that names a file is the window's to open: here, with no display, it says so. On
    // Windows there is always a display, and the window would open.
    if (testingWindowsBuild())
        return;
    const Outcome run = runVondrel({"trees"}, folder.string());
    EXPECT_EQ(run.status, 1);
    // Only the beginning is compared, so the rest of the line may name what the system gives as
    // the cause.
    EXPECT_TRUE(run.err.starts_with("vondrel: cannot open the window: no display")) << run.err;
}

/// Placement lines read back: each object's place and name.
struct LineObject {
    double x;
    double y;
    std::string name;
};

// Meant for lines with a full stop as decimal separator, as the stream reads the numbers. The name
// is taken to the end of the line and not as a word, since it may hold blanks or be empty.
std::vector<LineObject> objectsOfLines(const std::string& lines)
{
    std::vector<LineObject> objects;
    std::istringstream text(lines);
    for (std::string line; std::getline(text, line);) {
        std::istringstream fields(line);
        std::string obj, three, height, angle, a, b, c;
        LineObject object{};
        fields >> obj >> three >> object.x >> object.y >> height >> angle >> a >> b >> c;
        // Drops the single blank before the name. Skipping more would lose blanks that belong to
        // the name itself.
        fields.get();
        std::getline(fields, object.name);
        // getline splits at the line feed alone, so the carriage return of a CR LF is still on the
        // name.
        if (!object.name.empty() && object.name.back() == '\r')
            object.name.pop_back();
        objects.push_back(object);
    }
    return objects;
}

TEST_F(CommandLineFiles, PathAndScatterKeepClear)
{
    write(pathOf("scene.txt"), "obj 3 50.00 0.00 0.01 0.00 0.0 0.0 0.0 well\r\n"
                               "obj 3 20.00 20.00 0.01 0.00 0.0 0.0 0.0 house\r\n");
    // The first line makes this ring an area to keep out of. road.txt, which has no such line, is
    // treated as a path and needs a width, as the error case further down shows.
    write(pathOf("pond.txt"), "# vondrel area\n0 0\n10 0\n10 10\n0 10\n");
    write(pathOf("road.txt"), "0 30\n100 30\n");
    // The well keeps 6 around it, the posts 1: the posts at 45 to 55 are left out, and the
    // others keep their places and names.
    const std::vector<std::string> path = {
        "path",   "--point",     "0:0",    "--point", "100:0",     "--interval",
        "5",      "--name",      "post",   "--avoid", "scene.txt", "--footprint",
        "well=6", "--footprint", "post=1", "--seed",  "1"};
    const Outcome posts = runVondrel(path, folder.string());
    EXPECT_EQ(posts.status, 0) << posts.err;
    EXPECT_EQ(posts.err, "vondrel: warning: 3 of 21 objects were left out: they would stand too "
                         "close to what is there.\n");
    std::string expected;
    // The distance required is the sum of both footprints, 6 + 1 = 7. The posts at 45 and 55 are 5
    // from the well and go, as does the one at 50; those at 40 and 60 are 10 away and stay. That
    // leaves 18 of the 21.
    for (int x = 0; x <= 100; x += 5)
        if (x < 45 || x > 55)
            expected += obj(std::to_string(x) + ".00", "0.00", "post");
    EXPECT_EQ(posts.out, expected);

    // A forest of two kinds, the oaks twice as often, off the pond, the road and the house.
    const std::vector<std::string> forest = {
        "scatter",  "--point",    "0:0",      "--point",          "100:0",     "--point",
        "100:60",   "--point",    "0:60",     "--min-distance",   "4",         "--name",
        "oak",      "--name",     "bush",     "--footprint",      "oak=3",     "--footprint",
        "bush=1",   "--weight",   "oak=2",    "--avoid",          "scene.txt", "--keep-out",
        "pond.txt", "--keep-out", "road.txt", "--keep-out-width", "6",         "--seed",
        "3"};
    const Outcome trees = runVondrel(forest, folder.string());
    ASSERT_EQ(trees.status, 0) << trees.err;
    EXPECT_EQ(trees.err, "");
    EXPECT_EQ(runVondrel(forest, folder.string()).out, trees.out);
    const std::vector<LineObject> objects = objectsOfLines(trees.out);
    // The checks in the loop prove something only if there are objects to check, hence a lower
    // bound that also stops the test.
    ASSERT_GT(objects.size(), 100u);
    for (const LineObject& o : objects) {
        // The footprints given on the command line for the two kinds: 3 for an oak, 1 for a bush.
        const double footprint = o.name == "oak" ? 3 : 1;
        SCOPED_TRACE(o.name + " " + std::to_string(o.x) + " " + std::to_string(o.y));
        EXPECT_FALSE(o.x <= 10 && o.y <= 10);                            // the pond
        // The road lies at Y 30 along the whole area, so the distance to it is the difference in
        // Y. Half the width of 6 and the footprint must be free: 6 for an oak, 4 for a bush.
        // Rounding to two decimals can shift a coordinate by up to 0.005.
        EXPECT_GE(std::abs(o.y - 30), 3 + footprint - 0.005);            // the road
        // The house has no footprint of its own and counts with half the minimum distance, so an
        // oak keeps 2 + 3 = 5. Both coordinates are rounded here, which together can take off
        // about 0.007, so the allowance is larger.
        EXPECT_GE(std::hypot(o.x - 20, o.y - 20), 2 + footprint - 0.01); // the house: half of 4
    }

    // clang-format off
    expectRuns({
        {{"path", "--point", "0:0", "--point", "9:0", "--number", "2", "--footprint", "post"}, {},
         failure("--footprint: 'post' is not NAME=VALUE."), 1},
        {{"path", "--point", "0:0", "--point", "9:0", "--number", "2", "--weight", "post=-1"}, {},
         failure("--weight: The weight of 'post' must not be below 0."), 1},
        {{"path", "--point", "0:0", "--point", "9:0", "--number", "2", "--footprint", "a=1",
          "--footprint", "a=2"}, {}, failure("--footprint: 'a' is given twice."), 1},
        {{"path", "--point", "0:0", "--point", "9:0", "--number", "2", "--keep-out", "road.txt"}, {},
         failure("road.txt: A keep-out path needs a width above 0."), 1},
        {{"path", "--point", "0:0", "--point", "9:0", "--number", "2", "--avoid", "missing.txt"}, {},
         failure("missing.txt: File not found."), 1},
        {{"scatter", "--point", "0:0", "--point", "9:0", "--point", "0:9", "--min-distance", "1",
          "--keep-out", "road.txt", "--keep-out-width", "x"}, {},
         failure("--keep-out-width: 'x' is not a valid floating point value."), 1},
    }, folder.string());
    // clang-format on
}

TEST_F(CommandLineFiles, PlanPlacesEveryShapeInOrder)
{
    write(pathOf("scene.txt"), "obj 3 50.00 0.00 0.01 0.00 0.0 0.0 0.0 well\r\n");
    // The first shape repeats the posts beside the well from the test above, now as a plan, so the
    // same 3 of 21 must be left out. The second has no label and has to be named by its number.
    write(pathOf("village.json"), R"({
  "vondrel-plan": 1,
  "scenes": ["scene.txt"],
  "names": [{"name": "well", "footprint": 6}, {"name": "post", "footprint": 1}],
  "shapes": [
    {"label": "posts", "kind": "path", "points": [[0, 0], [100, 0]],
     "settings": {"interval": 5}, "names": ["post"], "seed": 1},
    {"kind": "area", "rings": [[[0, 10], [40, 10], [40, 40], [0, 40]]],
     "settings": {"min-distance": 6}, "names": ["oak"], "seed": 2}
  ]
}
)");
    const Outcome plan = runVondrel({"plan", "village.json"}, folder.string());
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.err, "vondrel: Shape 1 (posts): 3 of 21 objects were left out: they would "
                        "stand too close to what is there.\n");
    const std::vector<LineObject> objects = objectsOfLines(plan.out);
    // More than the 18 posts alone could give, so the second shape has placed its oaks as well.
    ASSERT_GT(objects.size(), 25u);
    // The first and the last object show that the shapes are written in the plan's order and not
    // mixed.
    EXPECT_EQ(objects.front().name, "post");
    EXPECT_EQ(objects.back().name, "oak");
    // The same bytes again, others with an offset, one line per shape with --list-shapes.
    EXPECT_EQ(runVondrel({"plan", "village.json"}, folder.string()).out, plan.out);
    EXPECT_NE(runVondrel({"plan", "village.json", "--seed-offset", "1"}, folder.string()).out,
              plan.out);
    const Outcome list = runVondrel({"plan", "village.json", "--list-shapes"}, folder.string());
    // One line per shape with label, kind, objects placed and objects left out, parted by tabs. 21
    // posts less 3 are 18, and the oaks are whatever else the plan's output held, so the listing
    // has to agree with the real run.
    EXPECT_EQ(list.out, "posts\tpath\t18\t3\r\nShape 2\tarea\t" +
                            std::to_string(objects.size() - 18) + "\t0\r\n");
    EXPECT_EQ(list.status, 0);

    write(pathOf("bad.json"), R"({"vondrel-plan": 1, "shapes": [{"kind": "path",
      "points": [[0, 0], [1, 0]], "settings": {"interval": 0}, "names": ["a"]}]})");
    // Stands where the failing plan should write, so that a file emptied too early is noticed at
    // the end of the test.
    write(pathOf("out.txt"), "kept");
    // clang-format off
    expectRuns({
        {{"plan", "bad.json", "--output", "out.txt"}, {},
         failure("bad.json: Shape 1: Interval must be above 0."), 1},
        {{"plan", "missing.json"}, {}, failure("missing.json: File not found."), 1},
        {{"plan"}, {}, usage("Missing the plan FILE.", "plan"), 2},
        {{"plan", "village.json", "--seed-offset", "-1"}, {},
         usage("The seed offset must be a whole number from 0 to 4294967295, not '-1'.", "plan"), 2},
    }, folder.string());
    // clang-format on
    EXPECT_EQ(read(pathOf("out.txt")), "kept") << "a plan that fails leaves the output alone";
}

} // namespace
} // namespace vondrel
