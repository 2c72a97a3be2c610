#include <gtest/gtest.h>

#include <thread>

namespace vondrel {
namespace {

/// Whether a long double step keeps 64 bits. The type may have them while the x87 unit is set to
/// round every step to 53, as Windows starts its threads: the check is made at run time.
bool stepsKeepSixtyFourBits()
{
    volatile long double one = 1.0L;
    volatile long double lastPlace = 0x1p-63L;
    return one + lastPlace != one;
}

TEST(ExtendedPrecision, HoldsOnTheMainThreadAndOnOthers)
{
    EXPECT_TRUE(stepsKeepSixtyFourBits());
    bool onAnother = false;
    std::thread([&onAnother] { onAnother = stepsKeepSixtyFourBits(); }).join();
    EXPECT_TRUE(onAnother);
}

} // namespace
} // namespace vondrel
