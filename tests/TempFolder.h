#pragma once
// A fixture with a fresh folder for each test, removed afterwards: ctest runs tests side by side,
// so no two may share one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vondrel {

/// A path as the core takes it: UTF-8, whatever the system's own narrow encoding is.
inline std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

/// The path that a UTF-8 text names.
inline std::filesystem::path fromUtf8(const std::string& text)
{
    return std::u8string(text.begin(), text.end());
}

class TempFolderTest : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("vondrel-" + std::string(testInfo()->test_suite_name()) + "-" + testInfo()->name());

    void SetUp() override
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    /// The path of a file in the folder; name and path in UTF-8.
    std::string pathOf(const std::string& name) const { return utf8(folder / fromUtf8(name)); }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(fromUtf8(path), std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path)
    {
        std::ostringstream bytes;
        bytes << std::ifstream(fromUtf8(path), std::ios::binary).rdbuf();
        return bytes.str();
    }

private:
    static const testing::TestInfo* testInfo()
    {
        return testing::UnitTest::GetInstance()->current_test_info();
    }
};

} // namespace vondrel
